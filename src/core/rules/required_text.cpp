// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/rules/required_text.h"

#include <algorithm>
#include <utility>

#include "core/rules/pattern_syntax.h"

namespace vask {
namespace {

bool IsAscii(char32_t point) { return point < 0x80; }

char32_t AsciiLower(char32_t point) { return point >= U'A' && point <= U'Z' ? point + (U'a' - U'A') : point; }

// Escaped characters that stand for themselves: the pattern's own syntax.
// Other escaped punctuation may be an assertion: \< starts a word.
bool IsEscapedLiteral(char32_t point) { return std::u32string_view(U".*+?()[]{}|^$\\/-").find(point) != kNotClosed; }

// Escapes for a class or an assertion of one character: no argument follows.
bool IsOneCharacterEscape(char32_t point) { return std::u32string_view(U"dDwWsSbBAzZGK").find(point) != kNotClosed; }

// True for pieces this reading does not follow anywhere in a pattern:
// quoting, verbs (one may end the match early), comments, and option
// settings other than a leading "(?i)", which change how the text after them reads.
bool HoldsUnfollowedPiece(std::u32string_view pattern) {
  if (pattern.find(U"\\Q") != kNotClosed || pattern.find(U"(*") != kNotClosed) return true;
  for (std::size_t at = pattern.find(U"(?"); at != kNotClosed; at = pattern.find(U"(?", at + 1)) {
    if (at + 2 < pattern.size() && std::u32string_view(U"imsx-^#").find(pattern[at + 2]) != kNotClosed &&
        !(at == 0 && pattern.substr(0, 4) == U"(?i)"))
      return true;
  }
  return false;
}

// The index just past the group that opens at `open`, or kNotClosed.
std::size_t GroupEnd(std::u32string_view pattern, std::size_t open) {
  int depth = 0;
  for (std::size_t at = open; at < pattern.size();) {
    const char32_t point = pattern[at];
    if (point == U'\\') {
      at += 2;
    } else if (point == U'[') {
      at = SetEnd(pattern, at);
      if (at == kNotClosed) return kNotClosed;
    } else {
      if (point == U'(') ++depth;
      if (point == U')' && --depth == 0) return at + 1;
      ++at;
    }
  }
  return kNotClosed;
}

// The index just past the quantifier at `at` (with its lazy or possessive
// mark), `at` itself when none is there, or kNotClosed for a brace this
// reading does not follow. The engine reads a brace that holds more than
// digits, commas and spaces as a plain character ("a{b|c}" is "a{b" or
// "c}"), so only such braces are passed over as a quantifier.
std::size_t QuantifierEnd(std::u32string_view pattern, std::size_t at) {
  if (at >= pattern.size()) return at;
  std::size_t end = at;
  if (std::u32string_view(U"*+?").find(pattern[at]) != kNotClosed) {
    end = at + 1;
  } else if (pattern[at] == U'{') {
    const std::size_t close = pattern.find_first_not_of(U"0123456789, ", at + 1);
    if (close == kNotClosed || pattern[close] != U'}') return kNotClosed;
    end = close + 1;
  } else {
    return at;
  }
  if (end < pattern.size() && (pattern[end] == U'?' || pattern[end] == U'+')) ++end;
  return end;
}

// One element of a pattern read at depth 0: where it ends, and the character
// it stands for when it is a plain one.
struct Element {
  std::size_t End = kNotClosed;  // kNotClosed: not followed; the reading gives up
  bool Plain = false;
  char32_t Point = 0;
};

Element ReadElement(std::u32string_view pattern, std::size_t at) {
  const char32_t point = pattern[at];
  switch (point) {
    case U'(': return {GroupEnd(pattern, at)};
    case U'[': {
      // A set is passed over whole; one that holds "|" is not, in case the
      // engine ends it sooner and reads the "|" as an alternative.
      const std::size_t end = SetEnd(pattern, at);
      if (end == kNotClosed || pattern.substr(at, end - at).find(U'|') != kNotClosed) return {};
      return {end};
    }
    case U'\\': {
      if (at + 1 >= pattern.size()) return {};
      const char32_t escaped = pattern[at + 1];
      if (IsEscapedLiteral(escaped)) return {at + 2, true, escaped};
      if (IsOneCharacterEscape(escaped)) return {at + 2};
      return {};
    }
    case U'|':  // an alternative makes nothing required
    case U'*':
    case U'+':
    case U'?':
    case U'{':  // a quantifier with nothing before it
      return {};
    case U'.':
    case U'^':
    case U'$':
    case U')':
    case U']':
    case U'}': return {at + 1};
    default: return {at + 1, true, point};
  }
}

RequiredText ForIgnoredCase(std::u32string points) {
  if (!std::all_of(points.begin(), points.end(), IsAscii)) return {};
  std::transform(points.begin(), points.end(), points.begin(), AsciiLower);
  return {std::move(points), true};
}

bool ContainsIgnoringAsciiCase(std::u32string_view text, std::u32string_view lower) {
  return std::search(text.begin(), text.end(), lower.begin(), lower.end(),
                     [](char32_t a, char32_t b) { return AsciiLower(a) == b; }) != text.end();
}

}  // namespace

RequiredText FindRequiredText(std::u32string_view pattern) {
  if (HoldsUnfollowedPiece(pattern)) return {};
  const bool ignore_case = pattern.substr(0, 4) == U"(?i)";
  std::u32string longest;
  std::u32string run;
  auto end_run = [&] {
    if (run.size() > longest.size()) longest = run;
    run.clear();
  };
  for (std::size_t at = ignore_case ? 4 : 0; at < pattern.size();) {
    const Element element = ReadElement(pattern, at);
    if (element.End == kNotClosed) return {};
    const std::size_t end = QuantifierEnd(pattern, element.End);
    if (end == kNotClosed) return {};
    // A quantified character may be missing or repeated: it ends the run.
    if (element.Plain && end == element.End) {
      run.push_back(element.Point);
    } else {
      end_run();
    }
    at = end;
  }
  end_run();
  if (ignore_case) return ForIgnoredCase(std::move(longest));
  return {std::move(longest), false};
}

bool MayContainMatch(std::u32string_view text, const RequiredText& required) {
  if (required.Points.empty()) return true;
  if (!required.IgnoreCase) return text.find(required.Points) != kNotClosed;
  // Outside ASCII, case folding may meet an ASCII letter (the Kelvin sign folds to "k").
  if (!std::all_of(text.begin(), text.end(), IsAscii)) return true;
  return ContainsIgnoringAsciiCase(text, required.Points);
}

}  // namespace vask
