// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/rules/compiled_rules.h"

#include <utility>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <vector>

#include <unicode/normalizer2.h>
#include <unicode/utf16.h>

#include "core/platform/codepage.h"
#include "core/platform/utf16.h"
#include "core/platform/utf8.h"
#include "core/rules/after_tokens.h"
#include "core/rules/name_extension.h"
#include "core/rules/pattern_syntax.h"
#include "core/rules/required_text.h"
#include "core/rules/rule_engine.h"

namespace vask {
namespace {

const auto kSyntax = boost::regex_constants::normal | boost::regex_constants::no_empty_expressions;
const auto kReplace = boost::regex_constants::match_default | boost::regex_constants::format_default;

using Points = std::u32string;
using PointIterator = Points::const_iterator;

// Where each code point of a text came from: the index of a code point of
// the composed name the rules started from, or kProduced for one a
// replacement wrote.
using Origins = std::vector<std::int32_t>;
constexpr std::int32_t kProduced = -1;

// A normalization segment of a name: its code points as they are in the name
// and in the composed text. Segments compose each on their own.
struct Segment {
  std::size_t Begin = 0;  // in the name
  std::size_t End = 0;
  std::size_t ComposedBegin = 0;  // in the composed text
  std::size_t ComposedEnd = 0;
};

// What a thread reuses from one name to the next, so that the rules run
// without allocating: the name, the text, the result being built, the format
// and the match, and what following the composed form takes.
struct Workspace {
  Points text;
  Points result;
  Points format;
  Points name;
  Points composed;   // the name in composed form, when the rules see it so
  Points extension;  // the extension put back, when extensions are left out
  Origins origins;   // of `text`, when they are followed
  Origins result_origins;
  std::vector<Segment> segments;
  std::u16string expanded;  // a format with its tokens expanded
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
  if (!utf16::Decode(text, points)) throw std::runtime_error("lone surrogate in the text");
}

std::u16string ToUnits(std::u32string_view points) {
  std::u16string units;
  units.reserve(points.size());
  for (char32_t point : points) utf16::Append(point, units);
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

// Puts in `work.result` the text with every match of `rule` replaced by the
// format `format_of(match)` gives (asked for at the first match, and at each
// match when `per_match`), match by match
// as the engine's own replace walks them: each search starts where the last
// match ended, and after an empty match the next one may not be empty at the
// same place. False, with nothing built, when the rule does not match: such a
// rule costs one search.
// When `origins` (those of `text`) is given, `work.result_origins` gets those
// of the result: a copied code point keeps its origin, a written one is kProduced.
template <class FormatOf>
bool ReplaceMatches(const Points& text, const boost::u32regex& rule, const FormatOf& format_of, Workspace& work,
                    const Origins* origins = nullptr, bool per_match = false) {
  auto& match = work.match;
  const PointIterator begin = text.begin();
  const PointIterator end = text.end();
  if (!boost::regex_search(begin, end, match, rule, kReplace)) return false;
  FormatPoints(format_of(match), work.format);
  Points& result = work.result;
  result.clear();
  work.result_origins.clear();
  auto copy = [&](PointIterator first, PointIterator last) {
    result.append(first, last);
    if (origins)
      work.result_origins.insert(work.result_origins.end(), origins->begin() + (first - begin),
                                 origins->begin() + (last - begin));
  };
  PointIterator copied = begin;
  for (bool found = true; found;) {
    copy(match.prefix().first, match.prefix().second);
    match.format(std::back_inserter(result), work.format, kReplace, rule);
    if (origins) work.result_origins.resize(result.size(), kProduced);
    copied = match[0].second;
    auto flags = kReplace;
    if (match.length() == 0) flags |= boost::regex_constants::match_not_initial_null;
    found = boost::regex_search(copied, end, match, rule, flags, begin);
    if (found && per_match) FormatPoints(format_of(match), work.format);
  }
  copy(copied, end);
  CheckResult(result);
  return true;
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

namespace {

// True when `pattern` ends in a backslash that escapes nothing. The engine
// reads past the end of such a pattern inside a set ("[\\"), so it is refused
// here, as the engine refuses it elsewhere.
bool EndsInLoneBackslash(std::u16string_view pattern) {
  const std::size_t last = pattern.find_last_not_of(u'\\');
  const std::size_t backslashes = pattern.size() - (last == std::u16string_view::npos ? 0 : last + 1);
  return backslashes % 2 == 1;
}

// The name as code points, in `points`; false when the code page cannot hold
// it (it would not convert back to the same bytes) or no rule can read it.
bool NameToCodePoints(std::string_view name, Points& points) {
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

// Code points below U+0300 are all in composed form whatever follows them.
constexpr char32_t kFirstUncomposedPoint = 0x300;

// Puts in `work.text` the composed form of `work.name`, composed segment by
// segment, with `work.segments` and the origins of the composed text; false,
// with nothing changed, when the name is in composed form already.
bool ComposeSegments(Workspace& work) {
  const Points& name = work.name;
  if (std::all_of(name.begin(), name.end(), [](char32_t point) { return point < kFirstUncomposedPoint; })) return false;
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  if (U_FAILURE(status)) return false;
  const std::u16string units = ToUnits(name);
  if (ComposedText(units) == units) return false;  // most names: one quick check
  Points composed;
  work.segments.clear();
  for (std::size_t begin = 0; begin < name.size();) {
    std::size_t end = begin + 1;
    while (end < name.size() && !nfc->hasBoundaryBefore(static_cast<UChar32>(name[end]))) ++end;
    Points segment;
    ToCodePoints(ComposedText(ToUnits(std::u32string_view(name).substr(begin, end - begin))), segment);
    work.segments.push_back({begin, end, composed.size(), composed.size() + segment.size()});
    composed += segment;
    begin = end;
  }
  if (composed == name) return false;
  work.composed = std::move(composed);
  work.text = work.composed;
  work.origins.resize(work.text.size());
  for (std::size_t i = 0; i < work.origins.size(); ++i) work.origins[i] = static_cast<std::int32_t>(i);
  return true;
}

// True when `result` holds, from `at`, the whole of `segment` as the rules
// copied it from the composed name.
bool HoldsWholeSegment(const Origins& origins, std::size_t at, const Segment& segment) {
  const std::size_t length = segment.ComposedEnd - segment.ComposedBegin;
  if (at + length > origins.size()) return false;
  for (std::size_t i = 0; i < length; ++i) {
    if (origins[at + i] != static_cast<std::int32_t>(segment.ComposedBegin + i)) return false;
  }
  return true;
}

// Rewrites `work.text`, the rules' result on the composed name, so that each
// segment the rules copied whole comes back in its code points of the name:
// only what the rules matched keeps the composed form.
void RestoreUntouchedSegments(Workspace& work) {
  std::vector<const Segment*> starting_at(work.segments.back().ComposedEnd, nullptr);
  for (const Segment& segment : work.segments) {
    if (segment.ComposedEnd > segment.ComposedBegin) starting_at[segment.ComposedBegin] = &segment;
  }
  Points restored;
  for (std::size_t at = 0; at < work.text.size();) {
    const std::int32_t origin = work.origins[at];
    const Segment* segment = origin == kProduced ? nullptr : starting_at[static_cast<std::size_t>(origin)];
    if (segment && HoldsWholeSegment(work.origins, at, *segment)) {
      restored.append(work.name, segment->Begin, segment->End - segment->Begin);
      at += segment->ComposedEnd - segment->ComposedBegin;
    } else {
      restored.push_back(work.text[at++]);
    }
  }
  work.text = std::move(restored);
}

// The code points of a before text as the engine is given them, its
// comments made harmless; throws for one the engine must not be given.
Points PatternPoints(std::u16string_view pattern) {
  if (EndsInLoneBackslash(pattern)) throw std::runtime_error("the pattern ends in a lone backslash");
  Points points;
  ToCodePoints(pattern, points);
  Points rewritten = WithoutComments(points);
  if (MayLoopTheEngine(rewritten)) throw std::runtime_error("a comment right after a possessive quantifier");
  return rewritten;
}

// Compiles the code points of a before text, as CompilePattern does.
boost::u32regex CompilePoints(const Points& points) {
  // The engine's parser looks at the element just past the end of a pattern
  // that stops inside a group reference or a range ("(?8", "[a-z"); a U+0000
  // kept there gives it a character that closes nothing, so it reports the
  // pattern as unterminated instead of reading outside the text.
  std::vector<UChar32> padded(points.begin(), points.end());
  padded.push_back(0);
  // Through const pointers the engine parses this buffer in place; any other
  // iterator makes it copy the pattern without the U+0000.
  const UChar32* first = padded.data();
  boost::u32regex rule;
  rule.assign(first, first + points.size(), kSyntax);
  return rule;
}

}  // namespace

boost::u32regex CompilePattern(std::u16string_view pattern) { return CompilePoints(PatternPoints(pattern)); }

std::u16string ApplyRule(const std::u16string& text, const boost::u32regex& rule, const std::u16string& format) {
  Workspace& work = ThreadWorkspace();
  ToCodePoints(text, work.text);
  const auto format_of = [&](const auto&) -> const std::u16string& { return format; };
  if (ReplaceMatches(work.text, rule, format_of, work)) return ToUnits(work.result);
  // The text comes back as it is, held to the same checks as a result.
  FormatPoints(format, work.format);
  CheckResult(work.text);
  return text;
}

std::u16string ApplyRuleTexts(const std::u16string& text, std::u16string_view before, std::u16string_view after,
                              const TokenValues& values) {
  const boost::u32regex rule = CompilePattern(StripLineFeeds(before));
  return ApplyRule(text, rule, AfterText(StripLineFeeds(after)).Expand(values));
}

std::u16string CheckPattern(std::u16string_view pattern) {
  try {
    CompilePattern(pattern);
    return {};
  } catch (const std::runtime_error& error) {
    return codepage::ToWide(error.what());
  }
}

namespace {

// Runs every rule on `work.text`, its tokens standing for `values`,
// following the origins of its code points when asked.
void Apply(const std::vector<CompiledRules::Rule>& rules, Workspace& work, const TokenValues& values,
           bool follow_origins) {
  TokenValues rule_values = values;
  for (std::size_t index = 0; index < rules.size(); ++index) {
    const CompiledRules::Rule& rule = rules[index];
    if (!MayContainMatch(work.text, rule.Required)) continue;
    rule_values.Rule = static_cast<int>(index);
    // A format with tokens is expanded only for a name the rule matches,
    // and for each match when a token reads it.
    const auto format_of = [&](const boost::match_results<PointIterator>& match) -> const std::u16string& {
      if (!rule.After.HasTokens()) return rule.After.Format();
      rule_values.Match = std::u32string_view(work.text).substr(
          static_cast<std::size_t>(match[0].first - work.text.cbegin()), static_cast<std::size_t>(match.length()));
      rule.After.Expand(rule_values, work.expanded);
      return work.expanded;
    };
    try {
      if (!ReplaceMatches(work.text, rule.Pattern, format_of, work, follow_origins ? &work.origins : nullptr,
                          rule.After.ReadsMatch()))
        continue;
      work.text.swap(work.result);
      work.origins.swap(work.result_origins);
    } catch (const std::runtime_error&) {
      // The rule leaves this name as it was; the later rules still apply.
    }
  }
}

// Puts in `work.text` what the rules make of `work.name`; false when that
// is the name as it was.
bool Transform(const std::vector<CompiledRules::Rule>& rules, Workspace& work, const TokenValues& values) {
  work.text = work.name;
  Apply(rules, work, values, false);
  if (work.text != work.name) return true;
  // No rule changes the name as it is: a name not in composed form is tried
  // composed, so that a rule typed composed matches it, and then keeps the
  // code points of the name wherever the rules matched nothing.
  if (!ComposeSegments(work)) return false;
  Apply(rules, work, values, true);
  if (work.text == work.composed) return false;
  RestoreUntouchedSegments(work);
  return work.text != work.name;
}

// Transform, of work.name's part before its extension when
// `leave_extension_out`; work.text then ends with the extension.
bool Transform(const std::vector<CompiledRules::Rule>& rules, Workspace& work, const TokenValues& values,
               bool leave_extension_out) {
  if (!leave_extension_out) return Transform(rules, work, values);
  const std::size_t start = ExtensionStart(std::u32string_view(work.name));
  work.extension.assign(work.name, start);
  work.name.resize(start);
  if (!Transform(rules, work, values)) return false;
  work.text += work.extension;
  return true;
}

}  // namespace

CompiledRules::CompiledRules(const std::vector<RuleRow>& rows) {
  for (const RuleRow& row : rows) {
    try {
      const Points pattern = PatternPoints(StripLineFeeds(row[0]));
      rules_.push_back({CompilePoints(pattern), AfterText(StripLineFeeds(row[1])), FindRequiredText(pattern)});
    } catch (const std::runtime_error&) {
      // The row is left out (a pattern the engine rejects, a malformed
      // token); the scan counts it as invalid.
    }
  }
}

// Every copy of a compiled regex shares one block of the engine's, with a
// counter every search changes; a rule compiled again has a block of its own.
CompiledRules CompiledRules::WithOwnEngine() const {
  CompiledRules copy = *this;
  for (Rule& rule : copy.rules_) {
    const auto source = rule.Pattern.str();
    rule.Pattern = CompilePoints(Points(source.begin(), source.end()));
  }
  return copy;
}

bool CompiledRules::UsesCounter() const {
  return std::any_of(rules_.begin(), rules_.end(), [](const Rule& rule) { return rule.After.HasCounter(); });
}

bool CompiledRules::UsesDates() const {
  return std::any_of(rules_.begin(), rules_.end(), [](const Rule& rule) { return rule.After.HasDates(); });
}

bool CompiledRules::UsesTags() const {
  return std::any_of(rules_.begin(), rules_.end(), [](const Rule& rule) { return rule.After.HasTags(); });
}

std::vector<CounterUse> CompiledRules::CountersInUse() const {
  std::vector<CounterUse> uses;
  for (std::size_t rule = 0; rule < rules_.size(); ++rule) {
    for (CounterOrder order : rules_[rule].After.CounterOrders())
      uses.push_back({.Rule = static_cast<int>(rule), .Order = order});
  }
  return uses;
}

std::optional<AfterText::Counter> CompiledRules::LastRuleCounter() const {
  if (rules_.empty()) return std::nullopt;
  const bool earlier_counter = std::any_of(rules_.begin(), rules_.end() - 1, [](const Rule& rule) {
    return rule.After.HasCounter() || HoldsCounterMark(rule.After.Format());
  });
  if (earlier_counter) return std::nullopt;
  return rules_.back().After.SoleCounter();
}

std::string CompiledRules::TransformName(std::string_view name, const TokenValues& values,
                                         bool leave_extension_out) const {
  Workspace& work = ThreadWorkspace();
  if (!NameToCodePoints(name, work.name)) return std::string(name);
  // A name the code page holds converts back to its own bytes, so a name the
  // rules changed and changed back comes out as it went in.
  if (!Transform(rules_, work, values, leave_extension_out)) return std::string(name);
  return CodePointsToName(work.text);
}

std::u16string CompiledRules::TransformText(const std::u16string& text, const TokenValues& values,
                                            bool leave_extension_out) const {
  Workspace& work = ThreadWorkspace();
  try {
    ToCodePoints(text, work.name);
  } catch (const std::runtime_error&) {
    return text;  // no rule reads a lone surrogate
  }
  return Transform(rules_, work, values, leave_extension_out) ? ToUnits(work.text) : text;
}

}  // namespace vask
