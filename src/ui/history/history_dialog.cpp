// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/history/history_dialog.h"

#include <QBoxLayout>
#include <QDateTime>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLocale>
#include <QPushButton>
#include <QStandardItemModel>

#include "ui/kit/qt_text.h"
#include "ui/kit/report_view.h"

namespace vask {
namespace {

// Builds a table of past rename and undo batches and lets the user pick one to undo. The
// constructor creates the controls, lays them out and fills the rows, in that order, as each step
// uses what the one before made. Fill keeps numbers_ in step with the model's rows, so that
// UndoButtonClick can turn the selected row back into a batch number. The undo itself is not run
// here: the choice only waits in chosen_ for the caller.
QString TimeText(std::int64_t written_ns) {
  const QDateTime time = QDateTime::fromMSecsSinceEpoch(written_ns / 1'000'000);
  return QLocale().toString(time, QLocale::ShortFormat);
}

QString KindText(const HistoryEntry& entry) {
  if (entry.Kind == BatchLog::Kind::Rename) return THistoryDialog::tr("リネーム");
  // Undoes may hold no number, so it is tested before it is dereferenced; an undo of batch 12
  // reads "12 を元に戻す".
  if (!entry.Undoes) return THistoryDialog::tr("元に戻す");
  return THistoryDialog::tr("%1 を元に戻す").arg(*entry.Undoes);
}

QString EndText(HistoryEntry::End end) {
  switch (end) {
    case HistoryEntry::End::Ended: return THistoryDialog::tr("完了");
    case HistoryEntry::End::Stopped: return THistoryDialog::tr("中止");
    case HistoryEntry::End::BrokenOff: return THistoryDialog::tr("中断");
    case HistoryEntry::End::Running: return THistoryDialog::tr("実行中");
  }
  return {};
}

QStandardItem* Cell(const QString& text) {
  auto* item = new QStandardItem(text);
  item->setEditable(false);
  return item;
}

}  // namespace

THistoryDialog::THistoryDialog(const std::vector<HistoryEntry>& entries, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("HistoryDialog"));
  setWindowTitle(tr("リネームの履歴"));
  BuildControls();
  LayOutControls();
  Fill(entries);
}

void THistoryDialog::BuildControls() {
  // EndColumn is 6, the last of Column, which gives 7 columns; the labels here and the cells in
  // Fill must keep that order.
  model_ = new QStandardItemModel(0, EndColumn + 1, this);
  model_->setHorizontalHeaderLabels(
      {tr("番号"), tr("日時"), tr("フォルダ"), tr("種類"), tr("リネーム数"), tr("有効"), tr("終わり方")});
  ListView1 = new ReportView(this);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  ListView1->setAccessibleName(tr("リネームの履歴"));
  ListView1->setModel(model_);
  MakeSingleRowList(ListView1);
  ListView1->horizontalHeader()->setSectionResizeMode(FolderColumn, QHeaderView::Stretch);
  ListView1->setMinimumSize(640, 240);
  // The selection model comes with setModel, so this connection has to follow it.
  connect(ListView1->selectionModel(), &QItemSelectionModel::selectionChanged, this, &THistoryDialog::FollowSelection);

  UndoButton = new QPushButton(tr("元に戻す(&U)"), this);
  UndoButton->setObjectName(QStringLiteral("UndoButton"));
  // Keeps Enter in the list from pressing the button as the dialog's default.
  UndoButton->setAutoDefault(false);
  connect(UndoButton, &QPushButton::clicked, this, &THistoryDialog::UndoButtonClick);
  CloseButton = new QPushButton(tr("閉じる"), this);
  CloseButton->setObjectName(QStringLiteral("CloseButton"));
  CloseButton->setAutoDefault(false);
  // Rejecting leaves chosen_ empty, so ChosenBatch gives nullopt.
  connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
}

void THistoryDialog::LayOutControls() {
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(UndoButton);
  buttons->addWidget(CloseButton);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(ListView1);
  layout->addLayout(buttons);
}

void THistoryDialog::Fill(const std::vector<HistoryEntry>& entries) {
  for (const HistoryEntry& entry : entries) {
    // Row i of the model belongs to numbers_[i]; sorting or removing rows in the model alone would
    // make the undo button name another batch.
    numbers_.push_back(entry.Number);
    model_->appendRow({Cell(QString::number(entry.Number)), Cell(TimeText(entry.WrittenNs)), Cell(Wide(entry.Folder)),
                       Cell(KindText(entry)), Cell(QString::number(entry.Made)), Cell(QString::number(entry.InEffect)),
                       Cell(EndText(entry.How))});
  }
  ListView1->resizeColumnsToContents();
  ListView1->horizontalHeader()->setSectionResizeMode(FolderColumn, QHeaderView::Stretch);
  if (!entries.empty()) ListView1->selectRow(0);
  ListView1->setFocus();
  // With no entries nothing gets selected and no signal comes, so this call is what turns the undo
  // button off.
  FollowSelection();
}

void THistoryDialog::FollowSelection() { UndoButton->setEnabled(ListView1->selectionModel()->hasSelection()); }

void THistoryDialog::UndoButtonClick() {
  const QModelIndexList rows = ListView1->selectionModel()->selectedRows();
  if (rows.isEmpty()) return;
  chosen_ = numbers_[static_cast<std::size_t>(rows.front().row())];
  accept();
}

}  // namespace vask
