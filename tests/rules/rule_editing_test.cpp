// SPDX-License-Identifier: GPL-3.0-or-later
// The rule edits of the table editor and its test run, on the rule table itself.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "core/rules/rule_editing.h"
#include "core/rules/table_file.h"
#include "support/gtest_reporter.h"
#include "support/rule_rows.h"

namespace vask {
namespace {

using testing::GTestInteraction;
using Rows = testing::RuleRows;

// A rule table as the table file gives it: every text ends in a line feed.
RuleState Table(const Rows& rows) {
  RuleState rules;
  testing::FillRuleRows(rules, rows);
  return rules;
}

// Gives count rules whose before texts differ only in length: rx, rxx, rxxx and so on. No two are
// equal, so a filler rule never sets off the duplicate check.
RuleState TableOf(int count) {
  RuleState rules;
  for (int i = 0; i < count; ++i) rules.AppendRule(u"r" + std::u16string(i + 1, u'x'), u"y");
  return rules;
}

// Reads the whole table back so that one comparison covers count, order and texts. The line feeds
// stay on, so the expected rows have to spell them out.
Rows Stored(const RuleState& rules) {
  Rows rows;
  for (const auto& [before, after] : rules.RuleTexts()) rows.emplace_back(before, after);
  return rows;
}

struct AddCase {
  const char* what;
  int rules_before;  // rules r..., plus the rule abc -> x
  std::u16string before, after;
  AddRefusal expected;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case by its name
// instead of dumping its bytes.
void PrintTo(const AddCase& c, std::ostream* out) { *out << c.what; }

class CheckNewRuleTest : public ::testing::TestWithParam<AddCase> {};

TEST_P(CheckNewRuleTest, RefusesInOrder) {
  const AddCase& c = GetParam();
  RuleState rules = TableOf(c.rules_before);
  // Comes on top of the filler: 126 filler rules make 127, so the new one is the 128th and fits,
  // while 127 make a full table of 128. It is also the rule that the duplicate cases run into.
  rules.AppendRule(u"abc", u"x");
  EXPECT_EQ(CheckNewRule(rules, c.before, c.after), c.expected);
}

// Cases named "goes before" break two rules at once and expect the refusal that ranks first: full
// before empty, empty before same, too long before same, same before duplicate. Lengths and
// emptiness are judged without line feeds, so a lone line feed is empty and 2046 units plus a line
// feed still fit. Texts are compared exactly, so case and a trailing blank make them different.
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckNewRuleTest,
    ::testing::Values(AddCase{"the 128th rule", 126, u"new", u"x", AddRefusal::None},
                      AddCase{"a 129th rule", 127, u"new", u"x", AddRefusal::TableFull},
                      AddCase{"full goes before empty", 127, u"", u"", AddRefusal::TableFull},
                      AddCase{"empty before", 0, u"", u"x", AddRefusal::EmptyBefore},
                      AddCase{"empty goes before same", 0, u"", u"", AddRefusal::EmptyBefore},
                      AddCase{"only a pasted line feed", 0, u"\n", u"x", AddRefusal::EmptyBefore},
                      AddCase{"a before text a table line holds", 0, std::u16string(2046, u'b'), u"x",
                              AddRefusal::None},
                      AddCase{"a before text too long", 0, std::u16string(2047, u'b'), u"x", AddRefusal::TooLong},
                      AddCase{"an after text too long", 0, u"new", std::u16string(2047, u'b'), AddRefusal::TooLong},
                      AddCase{"line feeds do not count", 0, std::u16string(2046, u'b') + u'\n', u"x", AddRefusal::None},
                      AddCase{"too long goes before same", 0, std::u16string(2047, u'b'), std::u16string(2047, u'b'),
                              AddRefusal::TooLong},
                      AddCase{"same texts", 0, u"def", u"def", AddRefusal::SameTexts},
                      AddCase{"same goes before duplicate", 0, u"abc", u"abc", AddRefusal::SameTexts},
                      AddCase{"other case is not the same", 0, u"def", u"DEF", AddRefusal::None},
                      AddCase{"duplicate", 0, u"abc", u"y", AddRefusal::DuplicateBefore},
                      AddCase{"other case is no duplicate", 0, u"ABC", u"y", AddRefusal::None},
                      AddCase{"trailing blank is no duplicate", 0, u"abc ", u"y", AddRefusal::None},
                      AddCase{"an after text equal to a before text", 0, u"new", u"abc", AddRefusal::None}));

TEST(CheckChangedRule, RefusesOnlyATextLongerThanATableLine) {
  const std::u16string longest(kMaxRuleTextLength, u'b');
  // Both texts are the same once the line feed is dropped, and that is accepted here, though
  // CheckNewRule would refuse it as SameTexts. The next line shows the same for an empty before
  // text.
  EXPECT_EQ(CheckChangedRule(longest + u"\n", longest), AddRefusal::None);
  EXPECT_EQ(CheckChangedRule(u"", u""), AddRefusal::None);
  EXPECT_EQ(CheckChangedRule(std::u16string(3000, u'a'), u"z"), AddRefusal::TooLong);
  EXPECT_EQ(CheckChangedRule(u"a", longest + u"b"), AddRefusal::TooLong);
}

// A table file may bring 129 rules; the editor adds none to it.
TEST(CheckNewRule, RefusesWithATableFileOf129Rules) {
  // One more than the 128 rules at which the editor stops, so a check for exactly 128 would let
  // another rule in.
  RuleState rules = TableOf(RuleState::kMaxRows);
  EXPECT_EQ(CheckNewRule(rules, u"new", u"x"), AddRefusal::TableFull);
}

TEST(ReportAddRefusal, WarnsWithTheCaptionOfEachRefusal) {
  GTestInteraction ui;
  ui.ExpectMessageBox(u"登録できる数は最大で128個です。", u"上限", Buttons::Ok, Icon::Warning, Answer::Ok,
                      Owner::TableEditor)
      .ExpectMessageBox(u"置換前と置換後の文字列は2046文字までです。", u"上限", Buttons::Ok, Icon::Warning, Answer::Ok,
                        Owner::TableEditor)
      .ExpectMessageBox(u"置換前と置換後の文字列が一緒です。", u"同一", Buttons::Ok, Icon::Warning, Answer::Ok,
                        Owner::TableEditor)
      .ExpectMessageBox(u"置換前の文字列が既に登録されています。", u"重複", Buttons::Ok, Icon::Warning, Answer::Ok,
                        Owner::TableEditor);
  // All six values are passed but only four boxes are listed above: None and EmptyBefore show
  // nothing. The order here matches the order of the boxes.
  for (AddRefusal refusal : {AddRefusal::None, AddRefusal::TableFull, AddRefusal::EmptyBefore, AddRefusal::TooLong,
                             AddRefusal::SameTexts, AddRefusal::DuplicateBefore}) {
    ReportAddRefusal(refusal, ui);
  }
}

TEST(ConfirmRemoveRule, OnlyOkRemoves) {
  GTestInteraction ui;
  ui.ExpectMessageBox(u"この正規表現を削除しますか？", u"確認", Buttons::OkCancel, Icon::Warning, Answer::Ok,
                      Owner::TableEditor)
      .ExpectMessageBox(u"この正規表現を削除しますか？", u"確認", Buttons::OkCancel, Icon::Warning, Answer::Cancel,
                        Owner::TableEditor);
  EXPECT_TRUE(ConfirmRemoveRule(ui));
  EXPECT_FALSE(ConfirmRemoveRule(ui));
}

TEST(AppendRule, StoresEachTextWithOneLineFeed) {
  RuleState rules = Table({{u"a", u"b"}});
  rules.AppendRule(u"(x)", u"");
  // A pasted line feed would split the table file's line and shift every later rule.
  rules.AppendRule(u"ab\ncd", u"e\nf\n");
  // An empty after text is stored as a lone line feed, so it still takes up a line of its own in
  // the table file.
  EXPECT_EQ(Stored(rules), (Rows{{u"a\n", u"b\n"}, {u"(x)\n", u"\n"}, {u"abcd\n", u"ef\n"}}));
}

TEST(ChangeRule, StoresWhateverWasTyped) {
  RuleState rules = Table({{u"a", u"b"}, {u"c", u"d"}});
  // The new before text repeats that of rule 0 and equals its own after text. ChangeRule stores it
  // all the same, since those checks belong to adding a rule.
  rules.ChangeRule(1, u"a", u"a");
  EXPECT_EQ(Stored(rules), (Rows{{u"a\n", u"b\n"}, {u"a\n", u"a\n"}}));
  rules.ChangeRule(0, u"", u"x");
  EXPECT_EQ(Stored(rules), (Rows{{u"\n", u"x\n"}, {u"a\n", u"a\n"}}));
}

TEST(RemoveRule, MovesTheLaterRulesUpInOrder) {
  RuleState rules = Table({{u"1", u"a"}, {u"2", u"b"}, {u"3", u"c"}});
  rules.RemoveRule(1);
  EXPECT_EQ(Stored(rules), (Rows{{u"1\n", u"a\n"}, {u"3\n", u"c\n"}}));
  // The same index again: after the first removal the former third rule sits at 1.
  rules.RemoveRule(1);
  EXPECT_EQ(Stored(rules), (Rows{{u"1\n", u"a\n"}}));
  rules.RemoveRule(0);
  EXPECT_EQ(rules.RuleCount(), 0);
}

TEST(SwapRules, ExchangesTheStoredTexts) {
  RuleState rules = Table({{u"1", u"a"}, {u"2\r", u"b"}});
  rules.SwapRules(0, 1);
  // The carriage return moves along with its text, since the swap exchanges texts as stored and
  // tidies nothing.
  EXPECT_EQ(Stored(rules), (Rows{{u"2\r\n", u"b\n"}, {u"1\n", u"a\n"}}));
}

struct TestRunCase {
  const char* what;
  Rows rules;
  std::u16string sample, expected;
};

void PrintTo(const TestRunCase& c, std::ostream* out) { *out << c.what; }

class RunTableTestTest : public ::testing::TestWithParam<TestRunCase> {};

TEST_P(RunTableTestTest, RunsEveryRuleInOrder) {
  const TestRunCase& c = GetParam();
  // Table ends each text in a line feed, yet "a" has to match in samples without one, so the line
  // feed must not count as part of the pattern or the replacement.
  EXPECT_EQ(RunTableTest(Table(c.rules), c.sample), c.expected);
}

TEST(RunTableTest, FollowsLeavingExtensionsOut) {
  RuleState rules = Table({{u"t", u"T"}});
  rules.LeaveExtensionsOut(true);
  // Only the name before the extension is changed: both letters t in "test" become T. With the
  // extension included the result would be "TesT.TxT".
  EXPECT_EQ(RunTableTest(rules, u"test.txt"), u"TesT.txt");
}

std::u16string WithLoneSurrogate() {
  std::u16string text = u"a";
  text += char16_t{0xD800};
  return text;
}

// Each rule works on the result of the one before, so a becomes b and then c. A rule that cannot
// run is passed over and the later ones still apply: (x+x+)+y on thirty x without a y backtracks
// until the engine gives up, then x -> z changes all thirty. In "report_old.doc" the group holds
// "report", which leaves "report.doc". The decomposed sample is か plus a combining mark: it
// matches the composed が, but comes back in its typed form when no rule changes it.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunTableTestTest,
    ::testing::Values(
        TestRunCase{"empty table", {}, u"a b.txt", u"a b.txt"},
        TestRunCase{"chained", {{u"a", u"b"}, {u"b", u"c"}}, u"a", u"c"},
        TestRunCase{"bad pattern skipped", {{u"(", u"x"}, {u"a", u"b"}}, u"aa", u"bb"},
        TestRunCase{"blank before text skipped", {{u"", u"x"}, {u"a", u"b"}}, u"a", u"b"},
        TestRunCase{"engine gives up on one rule",
                    {{u"(x+x+)+y", u"q"}, {u"x", u"z"}},
                    std::u16string(30, u'x'),
                    std::u16string(30, u'z')},
        TestRunCase{"group", {{u"(.*)_old", u"$1"}}, u"report_old.doc", u"report.doc"},
        TestRunCase{"deletion", {{u"a", u""}}, u"banana", u"bnn"},
        TestRunCase{"case-sensitive", {{u"JPG", u"jpg"}}, u"a.Jpg", u"a.Jpg"},
        TestRunCase{"characters outside any code page", {{u"a", u"b"}}, u"é😀a", u"é😀b"},
        TestRunCase{"a lone surrogate skips every rule", {{u"a", u"b"}}, WithLoneSurrogate(), WithLoneSurrogate()},
        TestRunCase{"decomposed sample matches", {{u"が", u"ga"}}, u"か\u3099.txt", u"ga.txt"},
        TestRunCase{"decomposed sample no rule changes comes back as typed",
                    {{u"q", u"z"}},
                    u"か\u3099.txt",
                    u"か\u3099.txt"}));

}  // namespace
}  // namespace vask
