#include "rules/rule_state.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

#include <unicode/utf16.h>

#include "platform/codepage.h"
#include "platform/utf8.h"

namespace vask {
namespace {

const auto kSyntax = boost::regex_constants::normal | boost::regex_constants::no_empty_expressions;
const auto kReplace = boost::regex_constants::match_default | boost::regex_constants::format_default;

// Boost's UTF-16 iterators report a lone surrogate as std::out_of_range; the
// rules treat it as one more engine error.
[[noreturn]] void RethrowAsEngineError(const std::out_of_range& error) { throw std::runtime_error(error.what()); }

using Points = std::u32string;
using PointIterator = Points::const_iterator;

// What a thread reuses from one name to the next, so that the rules run
// without allocating: the text, the result being built, the format and the
// match.
struct Workspace {
  Points text;
  Points result;
  Points format;
  boost::match_results<PointIterator> match;
};

Workspace& ThreadWorkspace() {
  thread_local Workspace workspace;
  return workspace;
}

// Replaces `points` by the code points of `text`. The rules match over code
// points rather than UTF-16 units: the engine then bounds its work by the
// length of the name (random-access text) instead of by its fixed, far larger
// general limit.
void ToCodePoints(std::u16string_view text, Points& points) {
  points.clear();
  for (std::size_t i = 0; i < text.size();) {
    UChar32 point;
    U16_NEXT(text.data(), i, text.size(), point);
    if (U_IS_SURROGATE(point)) throw std::runtime_error("lone surrogate in the text");
    points.push_back(static_cast<char32_t>(point));
  }
}

std::u16string ToUnits(std::u32string_view points) {
  std::u16string units;
  units.reserve(points.size());
  for (char32_t point : points) {
    if (point > 0xFFFF) {
      units.push_back(static_cast<char16_t>(U16_LEAD(point)));
      units.push_back(static_cast<char16_t>(U16_TRAIL(point)));
    } else {
      units.push_back(static_cast<char16_t>(point));
    }
  }
  return units;
}

// A format may name a surrogate or a number past Unicode, which no name can hold.
bool IsUnicodeText(std::u32string_view points) {
  return std::none_of(points.begin(), points.end(),
                      [](char32_t point) { return U_IS_SURROGATE(point) || point > 0x10FFFF; });
}

// No file name is that long, and chained rules that double a name would
// otherwise grow it without bound.
void CheckResult(const Points& result) {
  if (result.size() > kMaxResultLength) throw std::runtime_error("the result of the rule is too long");
  if (!IsUnicodeText(result)) throw std::runtime_error("the result of the rule is not Unicode text");
}

// The format as the engine reads it: its code points up to its first U+0000.
void FormatPoints(const std::u16string& format, Points& points) {
  ToCodePoints(std::u16string_view(format.c_str()), points);
}

// Puts in `work.result` the text with every match of `rule` replaced by
// `format`, match by match as the engine's own replace walks them: each search
// starts where the last match ended, and after an empty match the next one
// may not be empty at the same place. False, with nothing built, when the
// rule does not match: such a rule costs one search.
bool ReplaceMatches(const Points& text, const boost::u32regex& rule, const std::u16string& format, Workspace& work) {
  auto& match = work.match;
  const PointIterator begin = text.begin();
  const PointIterator end = text.end();
  if (!boost::regex_search(begin, end, match, rule, kReplace)) return false;
  FormatPoints(format, work.format);
  Points& result = work.result;
  result.clear();
  PointIterator copied = begin;
  for (bool found = true; found;) {
    result.append(match.prefix().first, match.prefix().second);
    match.format(std::back_inserter(result), work.format, kReplace, rule);
    copied = match[0].second;
    auto flags = kReplace;
    if (match.length() == 0) flags |= boost::regex_constants::match_not_initial_null;
    found = boost::regex_search(copied, end, match, rule, flags, begin);
  }
  result.append(copied, end);
  CheckResult(result);
  return true;
}

// The name as code points, in `points`; false when the code page cannot hold
// it (it would not convert back to the same bytes) or no rule can read it.
bool NameToCodePoints(const std::string& name, Points& points) {
  if (codepage::IsUtf8()) return utf8::Decode(name, points);
  const std::u16string units = codepage::ToWide(name);
  if (codepage::ToAnsi(units) != name) return false;
  try {
    ToCodePoints(units, points);
  } catch (const std::runtime_error&) {
    return false;
  }
  return true;
}

std::string CodePointsToName(const Points& points) {
  if (!codepage::IsUtf8()) return codepage::ToAnsi(ToUnits(points));
  std::string name;
  utf8::Encode(points, name);
  return name;
}

}  // namespace

std::u16string StripLineFeeds(std::u16string_view text) {
  std::u16string stripped;
  stripped.reserve(text.size());
  std::copy_if(text.begin(), text.end(), std::back_inserter(stripped), [](char16_t unit) { return unit != u'\n'; });
  return stripped;
}

boost::u32regex CompilePattern(std::u16string_view pattern) {
  try {
    return boost::make_u32regex(pattern.begin(), pattern.end(), kSyntax);
  } catch (const std::out_of_range& error) {
    RethrowAsEngineError(error);
  }
}

std::u16string ApplyRule(const std::u16string& text, const boost::u32regex& rule, const std::u16string& format) {
  Workspace& work = ThreadWorkspace();
  ToCodePoints(text, work.text);
  if (ReplaceMatches(work.text, rule, format, work)) return ToUnits(work.result);
  // The text comes back as it is, held to the same checks as a result.
  FormatPoints(format, work.format);
  CheckResult(work.text);
  return text;
}

std::u16string CheckPattern(std::u16string_view pattern) {
  try {
    CompilePattern(pattern);
    return {};
  } catch (const std::runtime_error& error) {
    return codepage::ToWide(error.what());
  }
}

void RuleState::CompileRules() {
  int slot = 0;
  for (int row = 0; row < RuleCount; ++row) {
    try {
      CompiledRules[slot] = CompilePattern(StripLineFeeds(RuleTexts[row][0]));
      CompiledFormats[slot] = StripLineFeeds(RuleTexts[row][1]);
      ++slot;
    } catch (const std::runtime_error&) {
      // The row is left out; the scan counts it as invalid.
    }
  }
  ValidRuleCount = slot;
}

std::string RuleState::TransformName(const std::string& name) const {
  Workspace& work = ThreadWorkspace();
  if (!NameToCodePoints(name, work.text)) return name;
  bool changed = false;
  for (int slot = 0; slot < ValidRuleCount; ++slot) {
    try {
      if (!ReplaceMatches(work.text, CompiledRules[slot], CompiledFormats[slot], work)) continue;
      work.text.swap(work.result);
      changed = true;
    } catch (const std::runtime_error&) {
      // The rule leaves this name as it was; the later rules still apply.
    }
  }
  // A name the code page holds converts back to its own bytes, so a name the
  // rules changed and changed back comes out as it went in.
  return changed ? CodePointsToName(work.text) : name;
}

}  // namespace vask
