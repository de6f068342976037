// SPDX-License-Identifier: GPL-3.0-or-later
// The pre-test read from a pattern: what it finds, and that it never turns
// away a text the engine matches.

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/rules/required_text.h"
#include "core/rules/rule_engine.h"

namespace vask {
namespace {

std::u32string Points(std::u16string_view text) {
  std::u32string points;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < text.size()) {
      points += 0x10000 + ((unit - 0xD800) << 10) + (text[++i] - 0xDC00);
    } else {
      points += unit;
    }
  }
  return points;
}

struct FoundCase {
  std::u16string pattern;
  std::u32string required;
  bool ignore_case;
};

TEST(FindRequiredText, FindsTheLongestPlainRunOrNothing) {
  const std::vector<FoundCase> cases = {
      {u"\\.JPG$", U".JPG", false},
      {u"^DSC(\\d+)", U"DSC", false},
      {u"(\\d{4})-(\\d{2})", U"-", false},
      {u"__+", U"_", false},           // a quantified character is not required
      {u"abc?de{2}x*", U"ab", false},  // the first of two longest runs
      {u"写真\\d", U"写真", false},
      {u"[ab]cd[^]x]e[[:alpha:]]f", U"cd", false},  // sets, "]" first in a set, named classes
      {u"x(a|b)yz", U"yz", false},                  // an alternative inside a group
      {u"\\(1\\)", U"(1)", false},
      {u"(?i)Draft12", U"draft12", true},
      {u"\\s+", U"", false},
      {u"a|bcd", U"", false},       // an alternative at the top
      {u"(?i)ＪＰＧ", U"", false},  // case outside ASCII
      {u"ab(?i)cd", U"", false},    // options that change what follows
      {u"\\Qa.b\\E", U"", false},
      {u"ab(*ACCEPT)cd", U"", false},  // a verb that may end the match early
      {u"\\x41BC", U"", false},        // an escape with an argument
      {u"\\<word", U"", false},        // escaped punctuation that is an assertion
      {u"ab{2", U"", false},
      {u"a{b|c}d", U"", false},  // a brace the engine reads as a plain character
      {u"[|]ab", U"", false},
  };
  for (const FoundCase& c : cases) {
    const RequiredText found = FindRequiredText(Points(c.pattern));
    EXPECT_EQ(found.Points, c.required) << ::testing::PrintToString(c.pattern);
    EXPECT_EQ(found.IgnoreCase, c.ignore_case) << ::testing::PrintToString(c.pattern);
  }
}

TEST(MayContainMatch, IgnoresAsciiCaseAndSearchesAnyTextOutsideAscii) {
  const RequiredText draft = FindRequiredText(U"(?i)draft");
  EXPECT_TRUE(MayContainMatch(U"my DRAFT.md", draft));
  EXPECT_FALSE(MayContainMatch(U"my draught.md", draft));
  EXPECT_TRUE(MayContainMatch(U"my draught é.md", draft));  // the engine decides
  const RequiredText jpg = FindRequiredText(U"\\.JPG$");
  EXPECT_TRUE(MayContainMatch(U"a.JPG", jpg));
  EXPECT_FALSE(MayContainMatch(U"a.jpg", jpg));
}

// Random patterns of pieces the reading must follow or give up on, against
// the engine: a text the pre-test turns away holds no match.
TEST(MayContainMatch, NeverTurnsAwayATextTheEngineMatches) {
  const std::vector<std::u16string> pieces = {
      u"a",    u"b",    u"A",    u"k",         u"s",     u"ab",        u" ",     u"é",   u"写",   u"\\.", u".",
      u"*",    u"+",    u"?",    u"{2}",       u"{0,1}", u"+?",        u"(",     u")",   u"(?:",  u"(?=", u"(?!",
      u"(?<=", u"[ab]", u"[^a]", u"[]a]",      u"|",     u"^",         u"$",     u"\\d", u"\\b",  u"\\K", u"\\w",
      u"]",    u"}",    u"(?i:", u"\\Q",       u"\\E",   u"(*ACCEPT)", u"\\x61", u"\\<", u"(?i)", u"\\)", u"{",
      u"{b}",  u",",    u"[",    u"[:alpha:]", u"\\]",   u"{ 2}",      u"2"};
  // Single characters of the syntax, picked as often as all the pieces, so that
  // they meet in the orders that change what a pattern means.
  const std::vector<std::u16string> syntax = {u"a", u"b", u"{", u"}", u"|", u"(", u")", u"[", u"]", u"2", u","};
  const std::vector<std::u32string> name_pieces = {U"a",      U"b", U"A", U"B",  U"ab", U"K", U"\u212A",
                                                   U"\u017F", U"S", U"é", U"写", U" ",  U".", U"(",
                                                   U")",      U"1", U"{", U"}",  U"|",  U","};
  std::mt19937 random(5);
  auto pick = [&](const auto& items) {
    return items[std::uniform_int_distribution<std::size_t>(0, items.size() - 1)(random)];
  };
  int pretested = 0;
  for (int round = 0; round < 30000; ++round) {
    std::u16string pattern = std::uniform_int_distribution(0, 3)(random) == 0 ? u"(?i)" : u"";
    for (int n = std::uniform_int_distribution(1, 8)(random); n > 0; --n) {
      pattern += std::uniform_int_distribution(0, 1)(random) ? pick(pieces) : pick(syntax);
    }
    boost::u32regex rule;
    try {
      rule = CompilePattern(pattern);
    } catch (const std::runtime_error&) {
      continue;
    }
    const RequiredText required = FindRequiredText(Points(pattern));
    for (int i = 0; i < 20; ++i) {
      std::u32string name;
      for (int n = std::uniform_int_distribution(1, 5)(random); n > 0; --n) name += pick(name_pieces);
      if (MayContainMatch(name, required)) continue;
      ++pretested;
      EXPECT_FALSE(boost::u32regex_search(name.begin(), name.end(), rule)) << ::testing::PrintToString(pattern);
    }
  }
  EXPECT_GT(pretested, 1000);  // the pre-test did turn texts away
}

}  // namespace
}  // namespace vask
