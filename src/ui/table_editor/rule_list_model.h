// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rule table as the table editor's list shows it: row i is rule i, with
// columns "置換前", "置換後" and "エラー". The texts are read from the rule
// table itself; the list keeps only the error text of each row. Every edit of
// the editor goes through here, so the rows always mirror the table.

#include <QAbstractTableModel>

#include <string>
#include <string_view>
#include <vector>

#include "core/app/renamer.h"
#include "core/rules/rule_state.h"

namespace vask {

class RuleListModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { BeforeColumn = 0, AfterColumn = 1, ErrorColumn = 2, ColumnCount = 3 };

  // The rules of `renamer`, changed only through its commands.
  explicit RuleListModel(Renamer& renamer, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // Empties the list.
  void Clear();
  // Rebuilds every row from the table; each error is the pattern check of
  // the before text as stored.
  void Refresh();
  // Appends a typed rule; its error is the check of the before text as stored.
  // Nothing when the table is full or the owner refuses it.
  void AppendRule(std::u16string_view before, std::u16string_view after);
  // Replaces rule `row` by a typed rule; its error is the check of the text as typed.
  void ChangeRule(int row, std::u16string_view before, std::u16string_view after);
  void RemoveRule(int row);
  // Exchanges two rows, error texts included.
  void SwapRules(int a, int b);
  // Sets the error text of `row` from the check of `pattern` and of its after text.
  void CheckRow(int row, std::u16string_view pattern);

  const std::u16string& Error(int row) const { return errors_[static_cast<std::size_t>(row)]; }

 private:
  void RowChanged(int row);

  Renamer& renamer_;
  const RuleState& rules_;
  std::vector<std::u16string> errors_;  // one per row
};

}  // namespace vask
