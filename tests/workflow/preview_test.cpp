// SPDX-License-Identifier: GPL-3.0-or-later
// The table editor's preview: the rules as the editor stands, a typed rule
// included, and the rows a scan would list with their predictions, the
// folder left as it was.

#include "core/workflow/preview.h"

#include <gtest/gtest.h>

#include "core/workflow/prediction.h"
#include "support/rule_rows.h"
#include "support/temp_dir.h"

namespace vask {
namespace {

using testing::TempDir;

std::vector<std::u16string> Befores(const RuleState& rules) {
  std::vector<std::u16string> befores;
  for (const RuleRow& row : rules.RuleTexts()) befores.push_back(StripLineFeeds(row[0]));
  return befores;
}

// The typed rule takes the place of the selected one, or comes after the
// last; an empty before text, or a full table, leaves the table's rules.
TEST(Preview, TheTypedRuleStandsWhereTheEditorWouldPutIt) {
  RuleState table;
  testing::FillRuleRows(table, {{u"a", u"b"}, {u"c", u"d"}});
  EXPECT_EQ(Befores(PreviewRules(table, u"x", u"y", 0)), (std::vector<std::u16string>{u"x", u"c"}));
  EXPECT_EQ(Befores(PreviewRules(table, u"x", u"y", -1)), (std::vector<std::u16string>{u"a", u"c", u"x"}));
  EXPECT_EQ(Befores(PreviewRules(table, u"", u"y", -1)), (std::vector<std::u16string>{u"a", u"c"}));
  EXPECT_EQ(PreviewRules(table, u"x", u"y", -1).ValidRuleCount(), 3);
  EXPECT_EQ(Befores(table), (std::vector<std::u16string>{u"a", u"c"}));  // the table itself is unchanged

  RuleState full;
  for (int i = 0; i < RuleState::kMaxRows; ++i) full.AppendRule(u"r", u"s");
  EXPECT_EQ(PreviewRules(full, u"x", u"y", -1).RuleCount(), RuleState::kMaxRows);
}

// The rows are the scan's, with a clash predicted, and nothing is renamed.
TEST(Preview, ListsTheScansRowsWithTheirPredictionsAndRenamesNothing) {
  TempDir dir;
  for (const char* name : {"a1.txt", "a2.txt", "b2.txt", "c.txt"}) dir.CreateFile(name);
  RuleState rules = PreviewRules(RuleState(), u"a", u"b", -1);
  std::unique_ptr<CandidateList> rows = PreviewFolder(dir.Path(), rules, {}, {});
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->Size(), 2u);
  EXPECT_EQ(std::string_view(rows->Row(0).OldName), "a1.txt");
  EXPECT_EQ(std::string_view(rows->Row(0).NewName), "b1.txt");
  EXPECT_FALSE(IsPredictedFailure(rows->Predicted(0)));
  EXPECT_EQ(rows->Predicted(1).Result, RowResult::NameTaken);  // b2.txt is there
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"a1.txt", "a2.txt", "b2.txt", "c.txt"}));

  std::stop_source stop;
  stop.request_stop();
  EXPECT_FALSE(PreviewFolder(dir.Path(), rules, {}, {.Stop = stop.get_token(), .Progress = {}}));
  EXPECT_FALSE(PreviewFolder(dir / "gone", rules, {}, {}));
}

}  // namespace
}  // namespace vask
