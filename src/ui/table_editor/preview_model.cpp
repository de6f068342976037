// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/table_editor/preview_model.h"

#include <QBrush>
#include <QColor>
#include <QCoreApplication>

#include <algorithm>
#include <utility>

#include "core/workflow/prediction.h"
#include "core/workflow/preview.h"
#include "ui/kit/qt_text.h"
#include "ui/rows/row_appearance.h"

namespace vask {
namespace {

QBrush Brush(Rgb color) { return QBrush(QColor(color.Red, color.Green, color.Blue)); }

}  // namespace

std::shared_ptr<const CandidateList> PreviewModel::SetRows(std::shared_ptr<const CandidateList> rows) {
  beginResetModel();
  std::swap(rows_, rows);
  endResetModel();
  return rows;
}

int PreviewModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() || !rows_) return 0;
  return static_cast<int>(std::min(rows_->Size(), kPreviewRows));
}

int PreviewModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant PreviewModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || !rows_) return {};
  const auto i = static_cast<std::size_t>(index.row());
  const CandidateRow& row = rows_->Row(i);
  const RowPrediction& prediction = rows_->Predicted(i);
  const bool fails = IsPredictedFailure(prediction);
  switch (role) {
    case Qt::DisplayRole:
      if (index.column() == NewNameColumn) return VisibleName(row.NewName);
      if (index.column() == OldNameColumn) return VisibleName(row.OldName);
      return fails ? Wide(ResultText(prediction.Result)) : QString();
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole: return fails ? QVariant(Wide(PredictionTip(*rows_, i))) : QVariant();
    case Qt::BackgroundRole:
    case Qt::ForegroundRole: {
      if (!fails) return {};  // the theme's colours
      const Rgb background = RowBackground(row.Status, prediction);
      return Brush(role == Qt::BackgroundRole ? background : ReadableTextOn(background));
    }
    default: return {};
  }
}

QVariant PreviewModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    // The main list's titles for the same columns.
    case NewNameColumn: return QCoreApplication::translate("vask::CandidateModel", "変更後");
    case OldNameColumn: return QCoreApplication::translate("vask::CandidateModel", "変更前");
    case ResultColumn: return tr("予想される結果");
  }
  return {};
}

}  // namespace vask
