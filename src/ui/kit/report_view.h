// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A table view drawn as the desktop draws a list in report view.

class QTableView;

namespace vask {

// Grid lines, one line a row at one fixed height (so long lists need no
// measuring) that follows the view's font, no row numbers, column titles
// aligned left.
void MakeReportView(QTableView* view);

}  // namespace vask
