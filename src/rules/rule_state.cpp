#include "rules/rule_state.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "platform/codepage.h"

namespace vask {
namespace {

const auto kSyntax = boost::regex_constants::normal | boost::regex_constants::no_empty_expressions;
const auto kReplace = boost::regex_constants::match_default | boost::regex_constants::format_default;

// Boost's UTF-16 iterators report a lone surrogate as std::out_of_range; the
// rules treat it as one more engine error.
[[noreturn]] void RethrowAsEngineError(const std::out_of_range& error) { throw std::runtime_error(error.what()); }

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

// The engine bounds the work of a match by the length of its text only when
// it can measure that length in one step, as on an array; through UTF-16
// iterators it allows a hundred million steps, seconds for one name. So the
// text is matched as an array of code points.
std::u16string ApplyRule(const std::u16string& text, const boost::u32regex& rule, const std::u16string& format) {
  using FromUtf16 = boost::u16_to_u32_iterator<std::u16string::const_iterator, UChar32>;
  try {
    const std::vector<UChar32> points(FromUtf16(text.begin(), text.begin(), text.end()),
                                      FromUtf16(text.end(), text.begin(), text.end()));
    std::vector<UChar32> replaced;
    boost::u32regex_replace(std::back_inserter(replaced), points.data(), points.data() + points.size(), rule,
                            format.c_str(), kReplace);
    std::u16string result;
    std::copy(replaced.begin(), replaced.end(), boost::utf16_output_iterator(std::back_inserter(result)));
    return result;
  } catch (const std::out_of_range& error) {
    RethrowAsEngineError(error);
  }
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
  std::u16string current = original;
  for (int slot = 0; slot < ValidRuleCount; ++slot) {
    try {
      current = ApplyRule(current, CompiledRules[slot], CompiledFormats[slot]);
    } catch (const std::runtime_error&) {
      // The rule leaves this name as it was; the later rules still apply.
    }
  }
  return current == original ? name : codepage::ToAnsi(current);
}

}  // namespace vask
