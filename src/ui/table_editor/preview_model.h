// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rows of the table editor's preview: the first rows a scan would list
// under the rules as the editor stands, a predicted failure in amber with
// its reason.

#include <QAbstractTableModel>

#include <memory>

#include "core/workflow/candidate_list.h"

namespace vask {

class PreviewModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { NewNameColumn, OldNameColumn, ResultColumn, ColumnCount };

  using QAbstractTableModel::QAbstractTableModel;

  // Shows the first kPreviewRows of `rows`; null shows none. Returns the
  // rows shown until now.
  std::shared_ptr<const CandidateList> SetRows(std::shared_ptr<const CandidateList> rows);
  // How many rows the rules change in all.
  std::size_t Matched() const { return rows_ ? rows_->Size() : 0; }
  // How many of them the next rename is expected to fail on.
  std::size_t PredictedFailures() const { return rows_ ? rows_->PredictedFailures() : 0; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  std::shared_ptr<const CandidateList> rows_;
};

}  // namespace vask
