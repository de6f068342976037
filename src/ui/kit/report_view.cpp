// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/report_view.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>

namespace vask {
namespace {

// One line of the view's font, with room around it.
void FitRowsToFont(QTableView* view) {
  view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
}

// Keeps the rows one line high when the font changes while the view is shown.
class RowHeightFollower : public QObject {
 public:
  explicit RowHeightFollower(QTableView* view) : QObject(view), view_(view) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FontChange) FitRowsToFont(view_);
    return QObject::eventFilter(watched, event);
  }

 private:
  QTableView* view_;
};

// The keys that move the current row.
bool IsMovingKey(int key) {
  switch (key) {
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right: return true;
    default: return false;
  }
}

}  // namespace

void MakeReportView(QTableView* view) {
  view->setShowGrid(true);
  view->setWordWrap(false);
  view->setCornerButtonEnabled(false);
  view->verticalHeader()->hide();
  view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  FitRowsToFont(view);
  view->installEventFilter(new RowHeightFollower(view));
  view->horizontalHeader()->setHighlightSections(false);
  view->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void MakeSingleRowList(QTableView* view) {
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setTabKeyNavigation(false);
  MakeReportView(view);
}

// Home and End reach the first and the last row, as Ctrl+Home and Ctrl+End
// do in a table, rather than the ends of the current row.
QModelIndex ReportView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  if (action == MoveHome || action == MoveEnd) modifiers |= Qt::ControlModifier;
  return QTableView::moveCursor(action, modifiers);
}

void ReportView::keyPressEvent(QKeyEvent* event) {
  QTableView::keyPressEvent(event);
  const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
  if (IsMovingKey(event->key()) && modifiers == Qt::NoModifier) SelectCurrentRow();
}

// The table moves the selection only when the current cell changes: a key
// that stays on the current row selects that row here.
void ReportView::SelectCurrentRow() {
  const QModelIndex current = currentIndex();
  if (!current.isValid() || selectionModel()->isRowSelected(current.row(), current.parent())) return;
  selectionModel()->setCurrentIndex(current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

}  // namespace vask
