// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A table view drawn as the desktop draws a list in report view, whose keys
// move between rows as that list's do.

#include <QTableView>

namespace vask {

// Grid lines, one line a row at one fixed height (so long lists need no
// measuring) that follows the view's font, no row numbers, column titles
// aligned left.
void MakeReportView(QTableView* view);

// A report view of whole rows, one chosen at a time, never edited in place,
// that Tab leaves for the next control.
void MakeSingleRowList(QTableView* view);

// A list of whole rows: Home, End, PageUp, PageDown and the arrows move the
// current row and select it, also when the row they reach is the current
// one (as after the list took the focus, its first row current but not
// selected). With Ctrl or Shift they keep the table's own meaning.
class ReportView : public QTableView {
  Q_OBJECT

 public:
  using QTableView::QTableView;

 protected:
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void SelectCurrentRow();
};

}  // namespace vask
