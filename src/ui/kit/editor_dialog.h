// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An editor shown modally over the main window: centred on the screen and
// filled afresh each time it is shown, and closed only by its buttons or its
// close box (Escape does not throw the editing away). It opens at its
// designed size, or as much of it as the screen's free area holds, and the
// person may resize it.

#include <QDialog>

#include <initializer_list>
#include <vector>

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

  // Names the controls that give way when the screen is too small for the
  // designed size: the lists, the entry boxes, a tall button beside a list.
  // The editor opens at its designed size where the screen has room; the
  // person may resize it.
  void LetControlsGiveWay(std::initializer_list<QWidget*> give_way);

  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void LowerLeastSizes();
  void FitToScreen();

  std::vector<QWidget*> give_way_;
  bool shown_before_ = false;
};

}  // namespace vask
