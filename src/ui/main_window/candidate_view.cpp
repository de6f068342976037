// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main_window/candidate_view.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace vask {

void RowColorsDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);  // the text takes the row's text colour
  const QVariant background = index.data(Qt::BackgroundRole);
  if (background.canConvert<QBrush>()) option->palette.setBrush(QPalette::Base, background.value<QBrush>());
}

void CandidateView::keyPressEvent(QKeyEvent* event) {
  if (OnKeyDown && OnKeyDown(event)) return;
  if (SelectCurrentRowFirst(event)) return;
  QTableView::keyPressEvent(event);
}

// The view makes the first row current, unselected, when it takes the focus;
// its Down would then skip that row. With nothing selected the first Down
// selects the current row, or the first row when none is current.
bool CandidateView::SelectCurrentRowFirst(QKeyEvent* event) {
  if (event->key() != Qt::Key_Down || event->modifiers() != Qt::NoModifier) return false;
  if (!model() || model()->rowCount() == 0 || selectionModel()->hasSelection()) return false;
  const QModelIndex current = currentIndex().isValid() ? currentIndex() : model()->index(0, 0);
  selectionModel()->setCurrentIndex(current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  return true;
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
