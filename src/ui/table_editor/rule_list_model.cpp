// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/table_editor/rule_list_model.h"

#include <utility>

namespace vask {
namespace {

// A stored text as the list draws it: without the line feed that ends it,
// never as a box or a line break. Other control characters show as the
// escapes that match them in a pattern ("\r", "\t", "\x01").
QString ListText(std::u16string_view stored) {
  QString text;
  text.reserve(static_cast<qsizetype>(stored.size()));
  for (char16_t unit : stored) {
    if (unit == u'\n') continue;
    if (unit == u'\r') {
      text += QStringLiteral("\\r");
    } else if (unit == u'\t') {
      text += QStringLiteral("\\t");
    } else if (unit < 0x20) {
      text += QStringLiteral("\\x%1").arg(static_cast<int>(unit), 2, 16, QChar(u'0'));
    } else {
      text += QChar(unit);
    }
  }
  return text;
}

}  // namespace

RuleListModel::RuleListModel(Renamer& renamer, QObject* parent)
    : QAbstractTableModel(parent), renamer_(renamer), rules_(renamer.Rules()) {}

int RuleListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(errors_.size());
}

int RuleListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant RuleListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) return {};
  const RuleRow& texts = rules_.Row(index.row());
  switch (index.column()) {
    case BeforeColumn: return ListText(texts[0]);
    case AfterColumn: return ListText(texts[1]);
    case ErrorColumn: return QString::fromStdU16String(Error(index.row()));
    default: return {};
  }
}

QVariant RuleListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case BeforeColumn: return tr("置換前");
    case AfterColumn: return tr("置換後");
    case ErrorColumn: return tr("エラー");
    default: return {};
  }
}

void RuleListModel::Clear() {
  beginResetModel();
  errors_.clear();
  endResetModel();
}

void RuleListModel::Refresh() {
  beginResetModel();
  errors_.clear();
  for (const RuleRow& row : rules_.RuleTexts()) errors_.push_back(CheckRuleTexts(row[0], row[1]));
  endResetModel();
}

void RuleListModel::AppendRule(std::u16string_view before, std::u16string_view after) {
  // The list's rows are its error texts, so the rule may go in first.
  if (!renamer_.AppendRule(before, after)) return;
  const int row = static_cast<int>(errors_.size());
  beginInsertRows({}, row, row);
  errors_.push_back(CheckRuleTexts(rules_.Row(row)[0], rules_.Row(row)[1]));
  endInsertRows();
}

void RuleListModel::ChangeRule(int row, std::u16string_view before, std::u16string_view after) {
  if (renamer_.Busy()) return;  // refused; the rows stay in step with the rules
  renamer_.ChangeRule(row, before, after);
  CheckRow(row, StripLineFeeds(before));
}

void RuleListModel::RemoveRule(int row) {
  if (renamer_.Busy()) return;
  beginRemoveRows({}, row, row);
  renamer_.RemoveRule(row);
  errors_.erase(errors_.begin() + row);
  endRemoveRows();
}

void RuleListModel::SwapRules(int a, int b) {
  if (renamer_.Busy()) return;
  renamer_.SwapRules(a, b);
  std::swap(errors_[static_cast<std::size_t>(a)], errors_[static_cast<std::size_t>(b)]);
  RowChanged(a);
  RowChanged(b);
}

void RuleListModel::CheckRow(int row, std::u16string_view pattern) {
  errors_[static_cast<std::size_t>(row)] = CheckRuleTexts(pattern, rules_.Row(row)[1]);
  RowChanged(row);
}

void RuleListModel::RowChanged(int row) { Q_EMIT dataChanged(index(row, 0), index(row, ColumnCount - 1)); }

}  // namespace vask
