// SPDX-License-Identifier: GPL-3.0-or-later
// Comments in a pattern: the engine never meets one it would loop on, and a
// pattern means the same with its comments made harmless.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/rules/compiled_rules.h"
#include "core/rules/pattern_syntax.h"
#include "core/rules/rule_engine.h"
#include "core/rules/rule_state.h"
#include "core/rules/table_file.h"
#include "support/table_file_bytes.h"
#include "support/temp_dir.h"

namespace vask {
namespace {

std::u32string Points(std::u16string_view text) { return std::u32string(text.begin(), text.end()); }

// Runs `work` on a thread of its own and waits at most five seconds for it:
// false when it has not finished by then. The thread owns all it uses, so a
// compilation that never ends is left behind without harm to later tests.
bool FinishesInTime(std::function<void()> work) {
  auto done = std::make_shared<std::promise<void>>();
  std::future<void> finished = done->get_future();
  std::thread([work = std::move(work), done] {
    work();
    done->set_value();
  }).detach();
  return finished.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
}

TEST(PatternComments, ATableWithACommentAfterAPossessiveQuantifierLoads) {
  testing::TempDir dir;
  const std::string path =
      dir.CreateFile("table.vsk", testing::TableFileBytes({{u"\\d++(?#n)_old", u""}, {u"a++(?#c)b", u"x"}}));
  auto rules = std::make_shared<RuleState>();
  ASSERT_EQ(ReadRuleTableFile(path, *rules).Status, TableStatus::Read);
  ASSERT_TRUE(FinishesInTime([rules] { rules->CompileRules(); })) << "the compilation does not end";
  EXPECT_EQ(rules->ValidRuleCount(), 2);
  EXPECT_EQ(rules->TransformName("report2024_old.txt"), "report.txt");  // as "\d++_old"
  EXPECT_EQ(rules->TransformName("aab.txt"), "x.txt");
}

TEST(PatternComments, NoCommentThatTheEngineLoopsOnReachesIt) {
  // A possessive quantifier of every kind, in the extended mode too,
  // comments in a row, nested, and unclosed, and escapes longer than two code
  // points and names the engine reads up to ")", whose "[" opens no set.
  const std::vector<std::u16string> patterns = {
      u"a*+(?#c)b",
      u"a?+(?#c)b",
      u"a{2}+(?#c)b",
      u"a+?+(?#c)b",
      u"(a)++(?#x)b",
      u"(?x)a++ (?#c) b",
      u"a++(?#1)(?#2)b",
      u"a++(?#a(?#b)c)d",
      u"a++(?#c)\\d",
      u"(?x:a++ (?#c)) b",
      u"(?x)#[\r a++(?#c)b]",
      u"a++(?#c",
      u"\\c[a*+(?#c)b]",
      u"\\N{[}a*+(?#c)b]",
      u"($d\\c[\u0082*+(?#R)\u00e9x2",
      u"(?&n|N{[}(d)++(?#n\uFFFD?(?0)\uFFFD",
  };
  for (const std::u16string& pattern : patterns) {
    EXPECT_TRUE(FinishesInTime([pattern] { CheckPattern(pattern); })) << "hangs: " << testing::Utf16le(pattern);
  }
}

struct RewriteCase {
  std::u16string pattern;
  std::u16string rewritten;
};

TEST(WithoutComments, ReplacesOnlyRealComments) {
  const std::vector<RewriteCase> cases = {
      {u"a++(?#c)b", u"a++\\Q\\Eb"},
      {u"\\1(?#c)0", u"\\1\\Q\\E0"},  // the two sides do not join
      {u"a(?#1)(?#2)b", u"a\\Q\\Eb"},
      {u"a(?#c)+", u"a(?#c)+"},  // a quantifier after it: the engine reads it well
      {u"a++(?#c)+", u"a++(?#c)+"},
      {u"[(?#c)]", u"[(?#c)]"},  // in a set, a quotation or after an escape it is text
      {u"[]a(?#c)]", u"[]a(?#c)]"},
      {u"\\Q(?#c)\\E(?#d)x", u"\\Q(?#c)\\E\\Q\\Ex"},
      {u"\\(?#c)", u"\\(?#c)"},
      {u"\\c[(?#c)]", u"\\c[\\Q\\E]"},  // "\c[" is one character, "\N{[}" one "["
      {u"\\N{[}(?#c)]", u"\\N{[}\\Q\\E]"},
      {u"[\\c](?#c)]", u"[\\c](?#c)]"},
      {u"[\\N{]}(?#c)]", u"[\\N{]}(?#c)]"},
      {u"(?x)a #(?#c)", u"(?x)a #(?#c)"},  // an extended mode comment runs to the line's end
      {u"(?x)a #z\r(?#c)b", u"(?x)a #z\r\\Q\\Eb"},
      {u"(?x:a)#(?#c)", u"(?x:a)#\\Q\\E"},  // the mode ends with its group
      {u"(?x)(?-x)#(?#c)", u"(?x)(?-x)#\\Q\\E"},
      {u"((?x))#(?#c)", u"((?x))#\\Q\\E"},
      {u"(*ACCEPT)(?#c)", u"(*ACCEPT)\\Q\\E"},
  };
  for (const RewriteCase& c : cases) {
    EXPECT_EQ(WithoutComments(Points(c.pattern)), Points(c.rewritten)) << testing::Utf16le(c.pattern);
  }
}

// A pattern with comments gives what the engine gives for it, or for it
// without its comments where the engine cannot finish compiling it.
TEST(WithoutComments, KeepsWhatThePatternMeans) {
  struct Case {
    std::u16string pattern;
    std::u16string reference;  // compiled by the engine as it is
  };
  const std::vector<Case> cases = {
      {u"a++(?#c)b", u"a++b"},     {u"(\\d)\\1(?#c)0", u"(\\d)\\1(?#c)0"},
      {u"x(?#c)+", u"x+"},         {u"(?#c)(a)", u"(a)"},
      {u"(?i)A(?#c)B", u"(?i)AB"}, {u"a{1(?#c),2}", u"a{1(?#c),2}"},
      {u"(?x) a (?#c) b", u"ab"},  {u"a(?#c", u"a"},
  };
  const std::vector<std::u16string> names = {u"aab", u"ab", u"AB", u"x", u"xxx", u"110", u"111", u"a{1,2}", u"a"};
  for (const Case& c : cases) {
    const boost::u32regex reference = boost::make_u32regex(c.reference.c_str());
    for (const std::u16string& name : names) {
      EXPECT_EQ(ApplyRuleTexts(name, c.pattern, u"<$&>"), ApplyRule(name, reference, u"<$&>"))
          << testing::Utf16le(c.pattern) << " on " << testing::Utf16le(name);
    }
  }
}

// A "(?#" after a possessive quantifier that the rewrite leaves, as text of a
// set or a quotation by its reading, is refused: the engine might read it as
// a comment. Anywhere else "(?#" stays as the engine reads it.
TEST(PatternComments, RefusesACommentAfterAPossessiveQuantifierLeftInPlace) {
  for (const std::u16string pattern : {u"[a++(?#c)b]", u"\\Qa*+ (?#c)b\\E", u"[x{2}+(?#c)]"}) {
    EXPECT_FALSE(CheckPattern(pattern).empty()) << testing::Utf16le(pattern);
  }
  for (const std::u16string pattern : {u"[+(?#c)]", u"a++(?#c)b", u"a+(?#c)b", u"\\++(?#c)b"}) {
    EXPECT_EQ(CheckPattern(pattern), u"") << testing::Utf16le(pattern);
  }
}

TEST(WithoutComments, KeepsAnErrorAnError) {
  for (const std::u16string pattern : {u"a+(?#c)+", u"a++(?#c)?", u"((?#c)?:x)", u"(?#c)*"}) {
    EXPECT_FALSE(CheckPattern(pattern).empty()) << testing::Utf16le(pattern);
  }
}

}  // namespace
}  // namespace vask
