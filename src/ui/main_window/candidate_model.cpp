// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main_window/candidate_model.h"

#include <QApplication>
#include <QBrush>
#include <QColor>
#include <QStyle>

#include <optional>
#include <system_error>

#include "core/platform/codepage.h"
#include "core/rules/after_tokens.h"
#include "core/workflow/date_tip.h"
#include "core/workflow/prediction.h"
#include "ui/kit/qt_text.h"

namespace vask {
namespace {

// Presents the renamer's candidate rows to Qt's views and hands check marks and typed names back
// to it. Cells are read straight from the renamer's own list, so no row is copied here. Edits
// leave through setData, while changes of the list arrive through the observer calls and become
// model resets or dataChanged. The end of a reset and a change of rows both queue a later look at
// the predictions, which compares them with the failures last told to the view and announces only
// the rows that differ.
QBrush Brush(Rgb color) { return QBrush(QColor(color.Red, color.Green, color.Blue)); }

// The whole result of a row, which its narrow column may cut, and for a
// failed rename the system's reason, in the system's language.
QString ResultTip(const CandidateRow& row) {
  QString tip = Wide(ResultText(row.Result));
  if (row.Status == RowStatus::Failed && row.Result == RowResult::NameInvalid) {
    const std::u16string missing = NameMissingValue(row.NewName);
    if (!missing.empty()) tip += u'\n' + Wide(missing);
  }
  // A code of zero means there is no system error to explain, so the result text stands alone.
  if (row.Status == RowStatus::Failed && row.RenameError != 0) {
    // The system's message comes as bytes in the locale's encoding, hence the local 8-bit
    // decoding.
    tip += u'\n' + QString::fromLocal8Bit(std::system_category().message(row.RenameError));
  }
  return tip;
}

}  // namespace

// Keeps references to the renamer and its list, so the renamer must outlive the model; the
// destructor still calls it.
CandidateModel::CandidateModel(Renamer& renamer, QObject* parent)
    : QAbstractTableModel(parent), renamer_(renamer), list_(renamer.Candidates()) {
  renamer_.WatchCandidates(this);
}

// Ends the watch, so that the renamer doesn't call a destroyed model.
CandidateModel::~CandidateModel() { renamer_.WatchCandidates(nullptr); }

int CandidateModel::rowCount(const QModelIndex& parent) const {
  // A table's cells have no children, so a valid parent has no rows; Qt asks for this of flat
  // models.
  return parent.isValid() ? 0 : static_cast<int>(list_.Size());
}

int CandidateModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant CandidateModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const CandidateRow& row = list_.Row(static_cast<std::size_t>(index.row()));
  switch (role) {
    case Qt::DisplayRole:
      if (index.column() == NewNameColumn) return VisibleName(row.NewName);
      if (index.column() == OldNameColumn) return VisibleName(row.OldName);
      return Wide(ResultText(row.Result));
    // The editor gets the name without VisibleName, so that nothing done for display ends up in
    // the edited name.
    case Qt::EditRole:
      if (index.column() == NewNameColumn) return Wide(row.NewName);
      if (index.column() == OldNameColumn) return Wide(row.OldName);
      return Wide(ResultText(row.Result));
    case Qt::DecorationRole:
      // A folder's row is marked beside its name, and told as one to a screen reader.
      if (index.column() != OldNameColumn || !row.IsFolder) return {};
      return QApplication::style()->standardIcon(QStyle::SP_DirIcon);
    case Qt::AccessibleTextRole:
      if (index.column() != OldNameColumn || !row.IsFolder) return {};
      return tr("フォルダ: %1").arg(VisibleName(row.OldName));
    case Qt::CheckStateRole:
      if (index.column() != NewNameColumn) return {};
      return row.Checked ? Qt::Checked : Qt::Unchecked;
    case Qt::ToolTipRole: {
      // The result is told on its own column alone. The other cells, and this one while the result
      // is None, give the prediction and date tip.
      if (index.column() == ResultColumn && row.Result != RowResult::None) return ResultTip(row);
      const QString tip = PendingTip(index.row());
      return tip.isEmpty() ? QVariant() : QVariant(tip);
    }
    case Qt::AccessibleDescriptionRole: {
      const QString tip = RowTip(index.row());
      return tip.isEmpty() ? QVariant() : QVariant(tip);
    }
    case Qt::BackgroundRole:
    case Qt::ForegroundRole: {
      // A row with nothing to tell takes the theme's colours.
      const auto i = static_cast<std::size_t>(index.row());
      // Both colours are decided together: either the row sets background and text, or the theme
      // sets both, so neither is ever paired with a foreign one.
      if (row.Status == RowStatus::Pending && !IsPredictedFailure(list_.Predicted(i))) return {};
      return Brush(role == Qt::BackgroundRole ? Background(i) : ReadableTextOn(Background(i)));
    }
    default: return {};
  }
}

QString CandidateModel::RowTip(int row) const {
  const CandidateRow& r = list_.Row(static_cast<std::size_t>(row));
  if (r.Result != RowResult::None) return ResultTip(r);
  return PendingTip(row);
}

QString CandidateModel::PendingTip(int row) const {
  const auto i = static_cast<std::size_t>(row);
  const std::u16string prediction = PredictionTip(list_, i);
  const std::u16string date = DateTakenTip(renamer_.Rules(), list_, i);
  // The line break goes in only between two texts; when either is empty, the sum is simply the
  // other one, or nothing.
  return Wide(prediction.empty() || date.empty() ? prediction + date : prediction + u"\n" + date);
}

QVariant CandidateModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case NewNameColumn: return tr("変更後");
    case OldNameColumn: return tr("変更前");
    case ResultColumn: return tr("結果");
  }
  return {};
}

Qt::ItemFlags CandidateModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags flags = QAbstractTableModel::flags(index);
  if (index.column() == NewNameColumn) flags |= Qt::ItemIsUserCheckable | Qt::ItemIsEditable;
  return flags;
}

bool CandidateModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || index.column() != NewNameColumn) return false;
  auto row = static_cast<std::size_t>(index.row());
  if (role == Qt::CheckStateRole) {
    // The renamer's answer is passed on, so a refusal reaches the view as false. No dataChanged is
    // sent here; that is the part of RowsChanged.
    return renamer_.SetChecked(row, value.value<Qt::CheckState>() == Qt::Checked);
  }
  if (role == Qt::EditRole) return renamer_.SetNewName(row, codepage::ToAnsi(value.toString().toStdU16String()));
  return false;
}

// Must come before the list changes, and RowsReset after it: Qt needs the two reset calls paired
// around the change.
void CandidateModel::RowsAboutToBeReset() { beginResetModel(); }

void CandidateModel::RowsReset() {
  endResetModel();
  shown_failures_.clear();  // the view draws every row afresh
  SchedulePredictionRefresh();
}

void CandidateModel::RowsChanged(std::size_t first, std::size_t last) {
  // The last row is included in the range, as dataChanged expects.
  Q_EMIT dataChanged(index(static_cast<int>(first), 0), index(static_cast<int>(last), ColumnCount - 1));
  SchedulePredictionRefresh();
}

Rgb CandidateModel::Background(std::size_t i) const { return RowBackground(list_.Row(i).Status, list_.Predicted(i)); }

// A change of one row can change the prediction of any other row; the
// predictions are looked at once the change is handled.
void CandidateModel::SchedulePredictionRefresh() {
  // One queued call serves every change made before it runs: a hundred RowsChanged calls within
  // one event lead to one refresh.
  if (refresh_scheduled_) return;
  refresh_scheduled_ = true;
  QMetaObject::invokeMethod(this, &CandidateModel::RefreshPredictions, Qt::QueuedConnection);
}

// Tells the view of each run of rows whose predicted failure changed, and
// only of those: a row being edited in place keeps what is typed.
void CandidateModel::RefreshPredictions() {
  // Cleared before any signal goes out, so that a change made by a receiver can queue a new
  // refresh.
  refresh_scheduled_ = false;
  const std::size_t count = list_.Size();
  // After a reset the record is empty, so its size differs from that of a filled list. This pass
  // then only records the failures and announces no rows.
  const bool shown = shown_failures_.size() == count;
  shown_failures_.resize(count);
  std::optional<std::size_t> run;
  // Goes one step past the last row, where nothing counts as changed, to close a run that reaches
  // the end. With changes in rows 2, 3 and 5 of six, step 4 announces 2 to 3 and step 6 announces
  // 5.
  for (std::size_t i = 0; i <= count; ++i) {
    bool changed = false;
    if (i < count) {
      const bool fails = IsPredictedFailure(list_.Predicted(i));
      changed = shown && fails != shown_failures_[i];
      shown_failures_[i] = fails;
    }
    if (changed && !run) run = i;
    if (!changed && run) {
      // Names only the roles that draw on the prediction; names, results and check marks are the
      // same as before.
      Q_EMIT dataChanged(index(static_cast<int>(*run), 0), index(static_cast<int>(i - 1), ColumnCount - 1),
                         {Qt::BackgroundRole, Qt::ForegroundRole, Qt::ToolTipRole, Qt::AccessibleDescriptionRole});
      run.reset();
    }
  }
  // Sent even when no row was announced: only failing or not is compared, and a prediction may
  // have changed in another way.
  Q_EMIT PredictionsChanged();
}

}  // namespace vask
