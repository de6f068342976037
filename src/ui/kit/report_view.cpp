// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/report_view.h"

#include <QEvent>
#include <QHeaderView>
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

}  // namespace vask
