#pragma once
// An editor shown modally over the main window: centred on the screen and
// filled afresh each time it is shown, and closed only by its buttons or its
// close box (Escape does not throw the editing away).

#include <QDialog>

class QPushButton;

namespace vask {

class EditorDialog : public QDialog {
  Q_OBJECT

 public:
  using QDialog::QDialog;

  // Fills the controls from the program's state; runs on every showing.
  virtual void FormShow() = 0;

 protected:
  // A push button named `name`, of the `designed` size at the designed font
  // and larger where its caption needs it.
  QPushButton* AddButton(const char* name, const QString& caption, QSize designed);

  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace vask
