// Compilation of the rule table and transformation of file names.

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/codepage.h"
#include "rules/rule_engine.h"
#include "rules/rule_state.h"
#include "support/rule_rows.h"

namespace vask {
namespace {

using Rules = testing::RuleRows;

// A rule table as the table file gives it, compiled.
RuleState CompiledTable(const Rules& rules) {
  RuleState state;
  testing::SetRuleRows(state, rules);
  return state;
}

// Selects a code page for one test and goes back to UTF-8 afterwards.
class CodePageTest : public ::testing::Test {
 protected:
  void TearDown() override { codepage::SetCodePage("UTF-8"); }
  void Select(const std::string& name) { ASSERT_TRUE(codepage::SetCodePage(name)) << name; }
};

struct TransformCase {
  const char* what;
  Rules rules;
  int valid_rules;
  std::string name;
  std::string expected;
};

void PrintTo(const TransformCase& c, std::ostream* out) { *out << c.what; }

class TransformTest : public ::testing::TestWithParam<TransformCase> {};

TEST_P(TransformTest, TransformsName) {
  const TransformCase& c = GetParam();
  RuleState state = CompiledTable(c.rules);
  EXPECT_EQ(state.ValidRuleCount(), c.valid_rules);
  EXPECT_EQ(state.TransformName(c.name), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, TransformTest,
    ::testing::Values(
        TransformCase{"chained", {{u"a", u"b"}, {u"b", u"c"}}, 2, "a.txt", "c.txt"},
        TransformCase{"later rule undoes an earlier one", {{u"a", u"b"}, {u"b", u"a"}}, 2, "ab.txt", "aa.txt"},
        TransformCase{"bad rule takes no slot", {{u"(", u"x"}, {u"a", u"b"}}, 1, "aa.txt", "bb.txt"},
        TransformCase{"bad rule between good ones", {{u"a", u"b"}, {u"[", u"x"}, {u"t", u"T"}}, 2, "a.txt", "b.TxT"},
        TransformCase{"group", {{u"(.*)_old", u"$1"}}, 1, "report_old.doc", "report.doc"},
        TransformCase{"whole match", {{u"^", u"new_"}}, 1, "a", "new_a"},
        TransformCase{"deletion", {{u"a", u""}}, 1, "banana", "bnn"},
        TransformCase{"case-sensitive", {{u"JPG", u"jpg"}}, 1, "a.Jpg", "a.Jpg"},
        TransformCase{"case-insensitive on request", {{u"(?i)\\.jpg$", u".jpeg"}}, 1, "a.JpG", "a.jpeg"},
        TransformCase{"extension", {{u"jpeg", u"jpg"}}, 1, "x.jpeg", "x.jpg"},
        TransformCase{"no match", {{u"q", u"z"}}, 1, "a.txt", "a.txt"},
        TransformCase{"empty pattern rejected", {{u"", u"x"}}, 0, "a.txt", "a.txt"},
        TransformCase{"before text ending in CR", {{u"a\r", u"b"}}, 1, "a.txt", "a.txt"},
        TransformCase{"before text ending in CR matches a CR", {{u"a\r", u"b"}}, 1, "a\r.txt", "b.txt"},
        TransformCase{
            "Japanese word characters", {{u"写真_(\\w+)", u"photo_$1"}}, 1, "写真_旅行.jpg", "photo_旅行.jpg"},
        TransformCase{"Japanese case folding", {{u"(?i)ｊｐｇ", u"jpg"}}, 1, "写真.ＪＰＧ", "写真.jpg"},
        TransformCase{"format up to its first NUL", {{u"a", std::u16string(u"x\0y", 3)}}, 1, "a", "x"},
        // A format naming a surrogate or no character at all cannot be written
        // as UTF-16: the rule is skipped like any engine error.
        TransformCase{"format makes a lone surrogate", {{u"a", u"\\x{D800}"}, {u"b", u"c"}}, 2, "ab", "ac"},
        TransformCase{"format beyond Unicode", {{u"a", u"\\x{110000}"}}, 1, "a", "a"},
        TransformCase{"invalid UTF-8 left alone", {{u"a", u"b"}}, 1, "a\xff.txt", "a\xff.txt"},
        // Names written decomposed (か and the combining voiced mark U+3099, as
        // some systems write が) are matched in composed form.
        TransformCase{"decomposed name matches", {{u"が", u"ga"}}, 1, "か\u3099っこう.txt", "gaっこう.txt"},
        TransformCase{"decomposed Latin name matches", {{u"é", u"e"}}, 1, "cafe\u0301.txt", "cafe.txt"},
        TransformCase{
            "decomposed name no rule changes keeps its bytes", {{u"q", u"z"}}, 1, "か\u3099.txt", "か\u3099.txt"},
        TransformCase{"changed name is written composed", {{u"\\.txt$", u".md"}}, 1, "か\u3099.txt", "が.md"}));

TEST(CompileRules, ReportsOnlyValidRules) {
  RuleState state = CompiledTable({{u"(", u"x"}, {u"", u"y"}, {u"*", u"z"}});
  EXPECT_EQ(state.RuleCount(), 3);
  EXPECT_EQ(state.ValidRuleCount(), 0);
}

// The table never holds more rows than a table file yields, and a row not in
// use is never reached.
TEST(RuleState, KeepsItsBounds) {
  RuleState state;
  for (int i = 0; i < RuleState::kMaxRows; ++i) ASSERT_TRUE(state.AppendRule(u"a", u"b"));
  EXPECT_FALSE(state.AppendRule(u"one", u"more"));
  EXPECT_EQ(state.RuleCount(), RuleState::kMaxRows);
  EXPECT_THROW(state.ChangeRule(RuleState::kMaxRows, u"x", u"y"), std::out_of_range);
  EXPECT_THROW(state.RemoveRule(-1), std::out_of_range);
  state.Clear();
  EXPECT_EQ(state.RuleCount(), 0);
  EXPECT_EQ(state.TransformName("a"), "a");
}

// The engine would read past the end of a set that ends in a lone backslash.
TEST(CompilePattern, RefusesAPatternEndingInALoneBackslash) {
  for (std::u16string_view pattern : {u"[\\", u"(?i)[\\", u"a\\", u"a\\\\\\"}) {
    EXPECT_THROW(CompilePattern(pattern), std::runtime_error);
  }
  EXPECT_NO_THROW(CompilePattern(u"a\\\\"));
}

// The engine's parser looks one place past the end of a pattern that stops
// inside a set range or a group reference; each is refused, and the
// sanitizer build checks nothing is read outside the pattern.
TEST(CompilePattern, RefusesAPatternStoppingInsideARangeOrReference) {
  for (std::u16string_view pattern : {u"[a-z", u"[a-\\d", u"[a-\\E", u"(?8", u"(?1", u"x(?12", u"(?+1", u"(?R"}) {
    SCOPED_TRACE(std::string(pattern.begin(), pattern.end()));
    EXPECT_THROW(CompilePattern(pattern), std::runtime_error);
  }
}

TEST(CompileRules, RecompilingReplacesTheSlots) {
  RuleState state = CompiledTable({{u"a", u"b"}, {u"c", u"d"}});
  state.ChangeRule(0, u"(", u"b");
  state.CompileRules();
  EXPECT_EQ(state.ValidRuleCount(), 1);
  EXPECT_EQ(state.TransformName("ac"), "ad");
}

// A match the engine gives up on (too complex) skips that rule for that name
// only; the rules after it still apply.
TEST(EngineLimit, SkipsTheRuleAndGoesOn) {
  RuleState state = CompiledTable({{u"(x+x+)+y", u"q"}, {u"x", u"z"}});
  std::u16string name(30, u'x');
  EXPECT_THROW(ApplyRuleTexts(name, u"(x+x+)+y", u"q"), std::runtime_error);
  EXPECT_EQ(state.TransformName(std::string(30, 'x') + ".dat"), std::string(30, 'z') + ".dat");
}

// Rules that double the name, chained, would grow it without bound: a result
// past the limit skips the rule for that name.
TEST(EngineLimit, AResultPastTheLimitSkipsTheRule) {
  std::vector<std::pair<std::u16string, std::u16string>> doubling(20, {u"^.*$", u"$&$&"});
  RuleState state = CompiledTable(doubling);
  std::string name = "abcdefgh";  // 8 << 9 = 4096 still fits, 8 << 10 does not
  std::string expected;
  for (int i = 0; i < 512; ++i) expected += name;
  EXPECT_EQ(state.TransformName(name), expected);
  EXPECT_THROW(ApplyRule(std::u16string(kMaxResultLength, u'a'), CompilePattern(u"a"), u"aa"), std::runtime_error);
}

TEST(StripLineFeeds, RemovesEveryLineFeedAndNothingElse) {
  EXPECT_EQ(StripLineFeeds(u"\na\r\nb\n"), u"a\rb");
  EXPECT_EQ(StripLineFeeds(u""), u"");
}

TEST(CheckPattern, GivesTheEngineErrorText) {
  EXPECT_EQ(CheckPattern(u"a(b)\n"), u"");
  EXPECT_NE(CheckPattern(u"("), u"");
  EXPECT_NE(CheckPattern(u""), u"");
}

// A lone surrogate (possible in a sample typed into the table editor) is an
// engine error, never a crash.
TEST(LoneSurrogate, IsAnEngineError) {
  std::u16string lone = u"a";
  lone += char16_t{0xD800};
  lone += u"b";
  boost::u32regex rule = CompilePattern(u"a");
  EXPECT_THROW(ApplyRule(lone, rule, u"b"), std::runtime_error);
  EXPECT_THROW(ApplyRule(u"a", rule, lone), std::runtime_error);
  EXPECT_THROW(CompilePattern(lone), std::runtime_error);
  EXPECT_NE(CheckPattern(lone), u"");
}

using ShiftJisTest = CodePageTest;

TEST_F(ShiftJisTest, TransformsInTheCodePage) {
  Select("windows-932");
  RuleState state = CompiledTable({{u"写真", u"画像"}, {u"a", u"한"}});
  std::string name = codepage::ToAnsi(u"写真a.txt");
  ASSERT_EQ(name.size(), 9u);  // two bytes a kanji
  // A character the code page lacks becomes its substitution character.
  EXPECT_EQ(state.TransformName(name), codepage::ToAnsi(u"画像?.txt"));
}

TEST_F(ShiftJisTest, LeavesANameTheCodePageCannotHold) {
  Select("windows-932");
  RuleState state = CompiledTable({{u"a", u"b"}, {u"\\x{FFFD}", u"_"}});
  for (std::string name : {std::string("a\x81.txt"), std::string("a\xa0\xfd.txt"), std::string("a\x82")}) {
    ASSERT_FALSE(codepage::RoundTrips(name));
    EXPECT_EQ(state.TransformName(name), name);
  }
}

}  // namespace
}  // namespace vask
