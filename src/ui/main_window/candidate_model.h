// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The candidate list as a Qt table model: columns "変更後", "変更前", "結果",
// the check box on the first column, the row colours by the row's state and
// its predicted failure (the theme's colours for a row with neither), the
// whole result with its reason as the tooltip of the "結果" cell, and the
// predicted failure as the tooltip of the others. The row's tip is also each
// cell's accessible description, for a screen reader.

#include <QAbstractTableModel>

#include <vector>

#include "core/app/renamer.h"
#include "core/workflow/candidate_list.h"
#include "ui/rows/row_appearance.h"

namespace vask {

class CandidateModel : public QAbstractTableModel, public CandidateListObserver {
  Q_OBJECT

 public:
  enum Column { NewNameColumn = 0, OldNameColumn = 1, ResultColumn = 2, ColumnCount = 3 };

  // The rows of `renamer`, changed only through its commands.
  explicit CandidateModel(Renamer& renamer, QObject* parent = nullptr);
  ~CandidateModel() override;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // The check box, and the new name typed in place (taken unchanged); false
  // when the owner refuses them while work runs.
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

  // What a row has to tell beyond its cells: the whole result with the
  // system's reason once renamed, else why it is expected to fail and, for a
  // name given the date of a photo without one, which date stood in; empty
  // when nothing. Also each cell's accessible description.
  QString RowTip(int row) const;

  void RowsAboutToBeReset() override;
  void RowsReset() override;
  void RowsChanged(std::size_t first, std::size_t last) override;

 Q_SIGNALS:
  // The predictions may have changed: sent once the event that changed the
  // rows is handled, so a batch of many changes is followed once.
  void PredictionsChanged();

 private:
  // RowTip of a row not yet renamed.
  QString PendingTip(int row) const;
  // The background of row i: its status, or a warning when predicted to fail.
  Rgb Background(std::size_t i) const;
  void SchedulePredictionRefresh();
  void RefreshPredictions();

  Renamer& renamer_;
  const CandidateList& list_;
  bool refresh_scheduled_ = false;
  std::vector<bool> shown_failures_;  // by row: predicted to fail, as the view was last told
};

}  // namespace vask
