// SPDX-License-Identifier: GPL-3.0-or-later
// The rules engine on any before text, after text and name: the input is
// UTF-16LE units, split at its first two line feeds as a table file splits
// its texts (the name keeps any further line feeds). Each is cut to what the
// program hands the engine: a table line of 2046 units, a file name of 255
// units (no file system takes a longer name). The pattern check and
// the compilation agree, a rule either fails with the engine's error or
// gives Unicode text of at most kMaxResultLength code points, and the
// pre-test read from the pattern turns away only names the engine does not match.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/platform/utf16.h"
#include "core/rules/compiled_rules.h"
#include "core/rules/required_text.h"
#include "core/rules/rule_engine.h"
#include "core/rules/rule_state.h"
#include "core/rules/table_file.h"
#include "require.h"

namespace {

using vask::fuzz::Require;

constexpr std::size_t kFileName = 255;

std::u16string Units(const std::uint8_t* data, std::size_t size) {
  std::u16string units;
  for (std::size_t i = 0; i + 1 < size; i += 2) units.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));
  return units;
}

// The text up to the next line feed, which `rest` then starts after; all of
// `rest` when it holds none.
std::u16string_view TakeLine(std::u16string_view& rest) {
  std::size_t end = rest.find(u'\n');
  std::u16string_view line = rest.substr(0, end);
  rest = end == std::u16string_view::npos ? std::u16string_view() : rest.substr(end + 1);
  return line;
}

// The code points of a text, and whether they are Unicode text: no lone
// surrogate, which no name or result holds.
struct CodePoints {
  explicit CodePoints(std::u16string_view text) : unicode(vask::utf16::Decode(text, points)) {}
  std::u32string points;
  bool unicode;
};

// True when the pre-test turns `name` away, as the program does without
// searching it; the engine then finds no match in it either.
bool TurnedAwayByPretest(const std::u16string& pattern, const boost::u32regex& rule, const std::u16string& name) {
  const CodePoints text(name);
  if (!text.unicode) return false;
  if (vask::MayContainMatch(text.points, vask::FindRequiredText(CodePoints(pattern).points))) return false;
  try {
    Require(!boost::u32regex_search(text.points.begin(), text.points.end(), rule),
            "the pre-test turns away only names the engine does not match");
  } catch (const std::runtime_error&) {
    // The engine gave up: it found no match either.
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::u16string input = Units(data, size);
  std::u16string_view rest = input;
  const std::u16string pattern(TakeLine(rest).substr(0, vask::kMaxRuleTextLength));
  const std::u16string format(TakeLine(rest).substr(0, vask::kMaxRuleTextLength));
  const std::u16string name(rest.substr(0, kFileName));

  const bool rejected = !vask::CheckPattern(pattern).empty();
  boost::u32regex rule;
  try {
    rule = vask::CompilePattern(pattern);
  } catch (const std::runtime_error&) {
    Require(rejected, "the pattern check reports every pattern the compilation rejects");
    return 0;
  }
  Require(!rejected, "the pattern check reports only patterns the compilation rejects");

  // One engine search for each input: a name turned away is not replaced.
  if (TurnedAwayByPretest(pattern, rule, name)) return 0;
  try {
    const CodePoints result(vask::ApplyRule(name, rule, format));
    Require(result.unicode && result.points.size() <= vask::kMaxResultLength,
            "a result is Unicode text of at most 4096 code points");
  } catch (const std::runtime_error&) {
    // The engine gave up, or the result would be too long: the rule is skipped.
  }
  // The format's tokens, as the first row of a scan gives them: their values
  // are plain text to the engine, under the same bounds.
  try {
    const vask::AfterText after(format);
    if (!after.HasTokens()) return 0;
    const CodePoints result(vask::ApplyRule(name, rule, after.Expand({.Number = 0, .Dates = nullptr})));
    Require(result.unicode && result.points.size() <= vask::kMaxResultLength,
            "a result with tokens is Unicode text of at most 4096 code points");
  } catch (const std::runtime_error&) {
    // A malformed token, or the engine gave up.
  }
  return 0;
}
