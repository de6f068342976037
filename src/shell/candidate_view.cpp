#include "shell/candidate_view.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace vask {

void CandidateView::keyPressEvent(QKeyEvent* event) {
  if (OnKeyDown && OnKeyDown(event)) return;
  QTableView::keyPressEvent(event);
}

void CandidateView::keyReleaseEvent(QKeyEvent* event) {
  QTableView::keyReleaseEvent(event);
  if (OnKeyUp) OnKeyUp(event);
}

void CandidateView::mousePressEvent(QMouseEvent* event) {
  QTableView::mousePressEvent(event);
  if (OnMouseDown) OnMouseDown(event);
}

void CandidateView::mouseDoubleClickEvent(QMouseEvent* event) {
  QTableView::mouseDoubleClickEvent(event);
  if (OnDblClick) OnDblClick();
}

}  // namespace vask
