// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main_window/candidate_view.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace vask {

// Draws cells in their row's colours and passes the table's keys and mouse buttons to hooks set by
// its owner. A key press is offered to its hook first, which can keep it from the table; the other
// hooks run after the table has handled the event.
void RowColorsDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);  // the text takes the row's text colour
  const QVariant background = index.data(Qt::BackgroundRole);
  // A row without colours of its own gives an empty variant, and the theme's base stays.
  if (background.canConvert<QBrush>()) option->palette.setBrush(QPalette::Base, background.value<QBrush>());
}

void CandidateView::keyPressEvent(QKeyEvent* event) {
  if (OnKeyDown && OnKeyDown(event)) return;
  ReportView::keyPressEvent(event);
}

void CandidateView::keyReleaseEvent(QKeyEvent* event) {
  ReportView::keyReleaseEvent(event);
  if (OnKeyUp) OnKeyUp(event);
}

void CandidateView::mousePressEvent(QMouseEvent* event) {
  ReportView::mousePressEvent(event);
  if (OnMouseDown) OnMouseDown(event);
}

void CandidateView::mouseDoubleClickEvent(QMouseEvent* event) {
  ReportView::mouseDoubleClickEvent(event);
  if (OnDblClick) OnDblClick();
}

}  // namespace vask
