// The rules engine on any before text, after text and name: the input is
// UTF-16LE units, split at its first two line feeds as a table file splits
// its texts (the name keeps any further line feeds). Each is cut to what the
// program hands the engine: a table line of 2046 units, a file name of 255
// units (no file system takes a longer name). The pattern check and
// the compilation agree, and a rule either fails with the engine's error or
// gives Unicode text of at most kMaxResultLength code points.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include <unicode/utf16.h>

#include "require.h"
#include "rules/rule_engine.h"
#include "rules/rule_state.h"
#include "rules/table_file.h"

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

// The number of code points of well-formed UTF-16, or kMaxResultLength + 1
// for text that holds a lone surrogate.
std::size_t CodePoints(std::u16string_view text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++count) {
    UChar32 point;
    U16_NEXT(text.data(), i, text.size(), point);
    if (U_IS_SURROGATE(point)) return vask::kMaxResultLength + 1;
  }
  return count;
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

  try {
    const std::u16string result = vask::ApplyRule(name, rule, format);
    Require(CodePoints(result) <= vask::kMaxResultLength, "a result is Unicode text of at most 4096 code points");
  } catch (const std::runtime_error&) {
    // The engine gave up, or the result would be too long: the rule is skipped.
  }
  return 0;
}
