#include "rules/rule_state.h"

#include <utility>

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <vector>

#include <unicode/normalizer2.h>
#include <unicode/utf16.h>

#include "platform/codepage.h"
#include "rules/rule_engine.h"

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

namespace {

// True when `pattern` ends in a backslash that escapes nothing. The engine
// reads past the end of such a pattern inside a set ("[\\"), so it is refused
// here, as the engine refuses it elsewhere.
bool EndsInLoneBackslash(std::u16string_view pattern) {
  const std::size_t last = pattern.find_last_not_of(u'\\');
  const std::size_t backslashes = pattern.size() - (last == std::u16string_view::npos ? 0 : last + 1);
  return backslashes % 2 == 1;
}

}  // namespace

boost::u32regex CompilePattern(std::u16string_view pattern) {
  if (EndsInLoneBackslash(pattern)) throw std::runtime_error("the pattern ends in a lone backslash");
  // The engine's parser looks at the element just past the end of a pattern
  // that stops inside a group or set ("(?8", "[[:"); a U+0000 kept there
  // gives it a character that closes nothing, so it reports the pattern as
  // unterminated instead of reading outside the text.
  const std::u32string points = ToCodePoints(pattern);
  std::vector<UChar32> padded(points.begin(), points.end());
  padded.push_back(0);
  // Through const pointers the engine parses this buffer in place; any other
  // iterator makes it copy the pattern without the U+0000.
  const UChar32* first = padded.data();
  boost::u32regex rule;
  rule.assign(first, first + points.size(), kSyntax);
  return rule;
}

std::u16string ApplyRule(const std::u16string& text, const boost::u32regex& rule, const std::u16string& format) {
  return ToUnits(Replace(ToCodePoints(text), rule, format));
}

std::u16string StoredRuleText(std::u16string_view typed) { return StripLineFeeds(typed) + u'\n'; }

std::u16string ApplyRuleTexts(const std::u16string& text, std::u16string_view before, std::u16string_view after) {
  return ApplyRule(text, CompilePattern(StripLineFeeds(before)), StripLineFeeds(after));
}

std::u16string CheckPattern(std::u16string_view pattern) {
  try {
    CompilePattern(pattern);
    return {};
  } catch (const std::runtime_error& error) {
    return codepage::ToWide(error.what());
  }
}

// The valid rules, compiled, packed in table order.
struct RuleState::Compiled {
  std::vector<boost::u32regex> Rules;
  std::vector<std::u16string> Formats;
};

RuleState::RuleState() = default;
RuleState::~RuleState() = default;
RuleState::RuleState(const RuleState& other) = default;
RuleState& RuleState::operator=(const RuleState& other) = default;
RuleState::RuleState(RuleState&&) noexcept = default;
RuleState& RuleState::operator=(RuleState&&) noexcept = default;

int RuleState::ValidRuleCount() const { return compiled_ ? static_cast<int>(compiled_->Rules.size()) : 0; }

void RuleState::Clear() {
  rows_.clear();
  compiled_.reset();
}

bool RuleState::AppendStoredRow(RuleRow row) {
  if (RuleCount() >= kMaxRows) return false;
  rows_.push_back(std::move(row));
  return true;
}

bool RuleState::AppendRule(std::u16string_view before, std::u16string_view after) {
  return AppendStoredRow({StoredRuleText(before), StoredRuleText(after)});
}

void RuleState::ChangeRule(int row, std::u16string_view before, std::u16string_view after) {
  rows_[Index(row)] = {StoredRuleText(before), StoredRuleText(after)};
}

void RuleState::RemoveRule(int row) { rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(Index(row))); }

void RuleState::SwapRules(int a, int b) { std::swap(rows_[Index(a)], rows_[Index(b)]); }

std::size_t RuleState::Index(int row) const {
  if (row < 0 || row >= RuleCount()) throw std::out_of_range("no such rule row");
  return static_cast<std::size_t>(row);
}

void RuleState::CompileRules() {
  auto compiled = std::make_shared<Compiled>();
  for (const RuleRow& row : rows_) {
    try {
      compiled->Rules.push_back(CompilePattern(StripLineFeeds(row[0])));
      compiled->Formats.push_back(StripLineFeeds(row[1]));
    } catch (const std::runtime_error&) {
      // The row is left out; the scan counts it as invalid.
    }
  }
  compiled_ = std::move(compiled);
}

std::string RuleState::TransformName(const std::string& name) const {
  if (!compiled_) return name;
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
  for (std::size_t slot = 0; slot < compiled_->Rules.size(); ++slot) {
    try {
      current = Replace(current, compiled_->Rules[slot], compiled_->Formats[slot]);
    } catch (const std::runtime_error&) {
      // The rule leaves this name as it was; the later rules still apply.
    }
  }
  return current == before ? name : codepage::ToAnsi(ToUnits(current));
}

}  // namespace vask
