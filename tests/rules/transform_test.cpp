// SPDX-License-Identifier: GPL-3.0-or-later
// Compilation of the rule table and transformation of file names.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/platform/codepage.h"
#include "core/platform/codepage_select.h"
#include "core/rules/compiled_rules.h"
#include "core/rules/rule_engine.h"
#include "core/rules/rule_state.h"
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
  EXPECT_EQ(state.WithOwnEngine().TransformName(c.name), c.expected) << "compiled again for another thread";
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
        // Only what a rule matches changes: every other character keeps its
        // code points, a compatibility ideograph, the Kelvin and Ohm signs and
        // decomposed sequences included.
        TransformCase{"decomposed name keeps its form outside the match",
                      {{u"\\.txt$", u".md"}},
                      1,
                      "か\u3099.txt",
                      "か\u3099.md"},
        TransformCase{"compatibility ideograph kept", {{u"_old", u""}}, 1, "\uFA10本_old.txt", "\uFA10本.txt"},
        TransformCase{"Kelvin sign kept", {{u"_old", u""}}, 1, "5\u212A_old.txt", "5\u212A.txt"},
        TransformCase{"Ohm sign kept", {{u"_old", u""}}, 1, "1\u2126_old.txt", "1\u2126.txt"},
        TransformCase{"composed match, decomposed rest kept",
                      {{u"が", u"ga"}},
                      1,
                      "か\u3099_\u212A_e\u0301.txt",
                      "ga_\u212A_e\u0301.txt"},
        TransformCase{"a rule on combining marks", {{u"\\x{3099}", u""}}, 1, "か\u3099っこう.txt", "かっこう.txt"},
        TransformCase{"a rule written decomposed", {{u"か\u3099", u"ga"}}, 1, "か\u3099.txt", "ga.txt"}));

// The copy a scan thread uses is compiled from the rules compiled, not from
// rows edited since.
struct NameOnlyCase {
  const char* name;
  const char* expected;
};

// With extensions left out the rules see the name before its last extension,
// leading dots part of the name, and the extension comes back unchanged.
TEST(LeaveExtensionsOut, RulesSeeTheNameWithoutItsLastExtension) {
  RuleState appended = CompiledTable({{u"^(.*)$", u"$1_x"}});
  RuleState dots = CompiledTable({{u"\\.", u"_"}});
  for (RuleState* rules : {&appended, &dots}) rules->LeaveExtensionsOut(true);
  for (const auto& [rules, c] : std::vector<std::pair<RuleState*, NameOnlyCase>>{
           {&appended, {"report.txt", "report_x.txt"}},
           {&appended, {"noext", "noext_x"}},
           {&appended, {".bashrc", ".bashrc_x"}},
           {&appended, {"a.tar.gz", "a.tar_x.gz"}},
           {&appended, {"trailing.", "trailing_x."}},
           {&appended, {"..", ".._x"}},
           {&dots, {"a.b.c.txt", "a_b_c.txt"}},
           {&dots, {".notes.txt", "_notes.txt"}},
           {&dots, {"...", "___"}},
       }) {
    EXPECT_EQ(rules->TransformName(c.name), c.expected) << c.name;
    EXPECT_EQ(rules->WithOwnEngine().TransformName(c.name), c.expected) << c.name << " on another thread";
  }
  // The extension is never the rules' to change.
  RuleState upper = CompiledTable({{u"txt", u"TXT"}});
  upper.LeaveExtensionsOut(true);
  EXPECT_EQ(upper.TransformName("txt.txt"), "TXT.txt");
  EXPECT_EQ(upper.TransformName("a.txt"), "a.txt");
  EXPECT_EQ(upper.TransformText(u"txt.txt"), u"TXT.txt");
  upper.Clear();
  testing::SetRuleRows(upper, {{u"txt", u"TXT"}});
  EXPECT_EQ(upper.TransformName("txt.txt"), "TXT.txt") << "a table read anew keeps the option";
}

TEST(LeaveExtensionsOut, OffByDefault) {
  RuleState rules = CompiledTable({{u"txt", u"TXT"}});
  EXPECT_EQ(rules.TransformName("a.txt"), "a.TXT");
}

TEST(WithOwnEngine, KeepsTheCompiledRulesNotLaterEdits) {
  RuleState state = CompiledTable({{u"a", u"b"}});
  state.ChangeRule(0, u"a", u"c");
  EXPECT_EQ(state.WithOwnEngine().TransformName("a"), "b");
  EXPECT_EQ(RuleState().WithOwnEngine().TransformName("a"), "a");
}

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
  EXPECT_DEATH(state.ChangeRule(RuleState::kMaxRows, u"x", u"y"), "precondition failed");
  EXPECT_DEATH(state.RemoveRule(-1), "precondition failed");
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

// The code points of `units`, surrogate pairs joined.
std::u32string CodePoints(const std::u16string& units) {
  std::u32string points;
  for (std::size_t i = 0; i < units.size(); ++i) {
    char16_t unit = units[i];
    const bool pair =
        unit >= 0xD800 && unit < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000;
    points += pair ? 0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00) : char32_t{unit};
    i += pair;
  }
  return points;
}

std::u16string Units(const std::u32string& points) {
  std::u16string units;
  for (char32_t c : points) {
    if (c < 0x10000) {
      units += static_cast<char16_t>(c);
    } else {
      units += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      units += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
  }
  return units;
}

// `text` after every valid rule of `state`, through the engine's own replace.
std::u16string ReferenceRules(const RuleState& state, const std::u16string& text) {
  std::u32string current = CodePoints(text);
  for (const RuleRow& row : state.RuleTexts()) {
    boost::u32regex rule;
    try {
      rule = CompilePattern(StripLineFeeds(row[0]));
    } catch (const std::runtime_error&) {
      continue;
    }
    const std::u16string format = StripLineFeeds(row[1]);
    std::u32string result;
    try {
      boost::u32regex_replace(std::back_inserter(result), current.begin(), current.end(), rule, format.c_str());
    } catch (const std::exception&) {
      continue;
    }
    const bool unicode = std::none_of(result.begin(), result.end(),
                                      [](char32_t c) { return (c >= 0xD800 && c < 0xE000) || c > 0x10FFFF; });
    if (result.size() <= kMaxResultLength && unicode) current = std::move(result);
  }
  return Units(current);
}

// What TransformName must give, through UTF-16 and the engine's own replace:
// the rules on the name as it is; for a name not in composed form that they
// leave as it is, the rules on its composed form, of which the result must
// have the composed form (TransformName keeps the name's own code points
// where no rule matched, which compose to the same).
void ExpectLikeTheReference(const RuleState& state, const std::string& name) {
  const std::u16string original = codepage::ToWide(name);
  if (codepage::ToAnsi(original) != name) {
    EXPECT_EQ(state.TransformName(name), name);
    return;
  }
  const std::u16string as_is = ReferenceRules(state, original);
  const std::u16string composed = ComposedText(original);
  if (as_is != original || composed == original) {
    EXPECT_EQ(state.TransformName(name), as_is == original ? name : codepage::ToAnsi(as_is));
    return;
  }
  const std::u16string result = ReferenceRules(state, composed);
  const std::string transformed = state.TransformName(name);
  if (result == composed) {
    EXPECT_EQ(transformed, name);
  } else {
    EXPECT_EQ(ComposedText(codepage::ToWide(transformed)), ComposedText(result));
  }
}

// Random names under random tables, against the reference: empty matches,
// look-behind, anchors, every kind of format, rules that give up, results
// that grow too long or leave Unicode, names the code page cannot hold.
class AgainstTheReference : public CodePageTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(AgainstTheReference, RandomNamesAndTables) {
  Select(GetParam());
  const std::vector<std::string> pieces = {"a",
                                           "b",
                                           "A",
                                           "x",
                                           "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx",
                                           " ",
                                           ".",
                                           ".txt",
                                           "1",
                                           "写真",
                                           "ｊｐｇ",
                                           "é",
                                           "\xF0\x9F\x98\x80",
                                           "\xff",
                                           "\x82\xa0",
                                           "e\xCC\x81",
                                           "か\u3099",
                                           "\u3099",
                                           "\uFA10",
                                           "\u212A",
                                           "\u2126",
                                           "\x8e\xca\x90\x5e"};
  const std::vector<std::u16string> patterns = {u"a",
                                                u"^",
                                                u"$",
                                                u"x*",
                                                u"\\b",
                                                u"(?<=a)b",
                                                u"(a)(b)?",
                                                u"(?i)A",
                                                u".",
                                                u"\\w+",
                                                u"^(.*)\\.([^.]*)$",
                                                u"(x+x+)+y",
                                                u"写真",
                                                u"[^a]",
                                                u"\\s",
                                                u"(?=b)",
                                                u"\\d*",
                                                u"(?i)ＪＰＧ",
                                                u"^.",
                                                u"\\b.",
                                                u"(?<=a).",
                                                u"(?<!x)x",
                                                u"\\x{3099}",
                                                u"が",
                                                u"é",
                                                u"\\x{301}"};
  const std::vector<std::u16string> formats = {u"",
                                               u"$&$&",
                                               u"$1",
                                               u"<$`>",
                                               u"[$']",
                                               u"$2-$1",
                                               u"\\u$&",
                                               u"\\x{D800}",
                                               u"写",
                                               u"\\x{1F600}",
                                               u"$&$&$&$&$&$&$&$&$&$&$&$&$&$&$&$&$&$&$&$&$&$&$&$&$&$&$&$&$&$&$&$&$&",
                                               std::u16string(u"z\0y", 3),
                                               std::u16string{u'q', char16_t{0xD800}}};
  std::mt19937 random(11);
  auto pick = [&](const auto& items) {
    return items[std::uniform_int_distribution<std::size_t>(0, items.size() - 1)(random)];
  };
  for (int table = 0; table < 300; ++table) {
    Rules rows;
    for (int n = std::uniform_int_distribution(1, 4)(random); n > 0; --n) {
      rows.push_back({pick(patterns), pick(formats)});
    }
    const RuleState state = CompiledTable(rows);
    for (int i = 0; i < 20; ++i) {
      std::string name;
      for (int n = std::uniform_int_distribution(1, 5)(random); n > 0; --n) name += pick(pieces);
      SCOPED_TRACE(::testing::PrintToString(name));
      ExpectLikeTheReference(state, name);
      if (HasFailure()) return;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(CodePages, AgainstTheReference, ::testing::Values("UTF-8", "windows-932"),
                         [](const auto& info) {
                           return std::string(info.param == std::string("UTF-8") ? "Utf8" : "ShiftJis");
                         });

}  // namespace
}  // namespace vask
