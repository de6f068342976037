#pragma once
// The table that shows the candidate rows. It reports keys and mouse buttons
// to the main window, which decides what they do.

#include <QTableView>

#include <functional>

namespace vask {

class CandidateView : public QTableView {
  Q_OBJECT

 public:
  using QTableView::QTableView;

  std::function<bool(QKeyEvent*)> OnKeyDown;      // true: the key was used up
  std::function<void(QKeyEvent*)> OnKeyUp;
  std::function<void(QMouseEvent*)> OnMouseDown;  // after the view's own handling
  std::function<void()> OnDblClick;               // after the view's own handling

  // True while a new name is being edited in place.
  bool IsEditing() const { return state() == QAbstractItemView::EditingState; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
};

}  // namespace vask
