#include "rules/rule_state.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

#include <unicode/normalizer2.h>
#include <unicode/utf16.h>

#include "platform/codepage.h"

namespace vask {
namespace {

const auto kSyntax = boost::regex_constants::normal | boost::regex_constants::no_empty_expressions;
const auto kReplace = boost::regex_constants::match_default | boost::regex_constants::format_default;

// Boost's UTF-16 iterators report a lone surrogate as std::out_of_range; the
// rules treat it as one more engine error.
[[noreturn]] void RethrowAsEngineError(const std::out_of_range& error) { throw std::runtime_error(error.what()); }

// The code points of `text`. The rules match over code points rather than
// UTF-16 units: the engine then bounds its work by the length of the name
// (random-access text) instead of by its fixed, far larger general limit.
std::u32string ToCodePoints(std::u16string_view text) {
  std::u32string points;
  points.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    UChar32 point;
    U16_NEXT(text.data(), i, text.size(), point);
    if (U_IS_SURROGATE(point)) throw std::runtime_error("lone surrogate in the text");
    points.push_back(static_cast<char32_t>(point));
  }
  return points;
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

// The format is read up to its first U+0000, as UTF-16.
std::u32string Replace(const std::u32string& text, const boost::u32regex& rule, const std::u16string& format) {
  std::u32string result;
  try {
    boost::u32regex_replace(std::back_inserter(result), text.begin(), text.end(), rule, format.c_str(), kReplace);
  } catch (const std::out_of_range& error) {
    RethrowAsEngineError(error);
  }
  // No file name is that long, and chained rules that double a name would
  // otherwise grow it without bound.
  if (result.size() > kMaxResultLength) throw std::runtime_error("the result of the rule is too long");
  if (!IsUnicodeText(result)) throw std::runtime_error("the result of the rule is not Unicode text");
  return result;
}

}  // namespace

std::u16string ComposedText(std::u16string text) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  if (U_FAILURE(status)) return text;
  const icu::UnicodeString source(false, text.data(), static_cast<int32_t>(text.size()));  // read in place
  // Most names are composed already; the quick check reads them once.
  if (nfc->spanQuickCheckYes(source, status) == source.length() || U_FAILURE(status)) return text;
  const icu::UnicodeString composed = nfc->normalize(source, status);
  if (U_FAILURE(status)) return text;
  return std::u16string(composed.getBuffer(), static_cast<std::size_t>(composed.length()));
}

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
  return ToUnits(Replace(ToCodePoints(text), rule, format));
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
  std::u16string original = codepage::ToWide(name);
  // A name the code page cannot hold would come back as other bytes.
  if (codepage::ToAnsi(original) != name) return name;
  original = ComposedText(std::move(original));
  std::u32string current;
  try {
    current = ToCodePoints(original);
  } catch (const std::runtime_error&) {
    return name;  // no rule can read it
  }
  const std::u32string before = current;
  for (int slot = 0; slot < ValidRuleCount; ++slot) {
    try {
      current = Replace(current, CompiledRules[slot], CompiledFormats[slot]);
    } catch (const std::runtime_error&) {
      // The rule leaves this name as it was; the later rules still apply.
    }
  }
  return current == before ? name : codepage::ToAnsi(ToUnits(current));
}

}  // namespace vask
