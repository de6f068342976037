// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/rules/pattern_syntax.h"

#include <vector>

#include <unicode/uchar.h>

namespace vask {
namespace {

bool StartsWith(std::u32string_view text, std::size_t at, std::u32string_view prefix) {
  return text.substr(at, prefix.size()) == prefix;
}

// The engine ends an extended mode "#" comment at any of these; it compares
// only the low 16 bits of a code point with the last three.
bool IsLineSeparator(char32_t point) {
  const char32_t low = point & 0xFFFF;
  return point == U'\n' || point == U'\r' || point == U'\f' || low == 0x2028 || low == 0x2029 || low == 0x85;
}

// Just past the escape that opens at `at` ("\"), read as the engine reads
// it: "\c" takes the character after it too, whatever it is ("\c[" is one
// character), and "\N{…}", "\x{…}", "\p{…}" and the like run to their "}"
// ("\N{[}" is a "["). Any other escape is two code points.
std::size_t EscapeEnd(std::u32string_view pattern, std::size_t at) {
  const std::size_t kind = at + 1;
  if (kind < pattern.size() && pattern[kind] == U'c') return std::min(at + 3, pattern.size());
  if (kind + 1 < pattern.size() && pattern[kind + 1] == U'{' &&
      std::u32string_view(U"NxpPgk").find(pattern[kind]) != kNotClosed) {
    const std::size_t close = pattern.find(U'}', kind + 2);
    return close == kNotClosed ? pattern.size() : close + 1;
  }
  return std::min(at + 2, pattern.size());
}

// The end of `pattern` when `at` is kNotClosed.
std::size_t OrEnd(std::u32string_view pattern, std::size_t at) { return at == kNotClosed ? pattern.size() : at; }

// Just past the comment that opens at `open` ("(?#"): its first ")", or the
// end of the pattern, where the engine ends an unclosed one without an error.
std::size_t CommentEnd(std::u32string_view pattern, std::size_t open) {
  const std::size_t close = pattern.find(U')', open + 3);
  return close == kNotClosed ? pattern.size() : close + 1;
}

// Just past the piece that starts at `at` and that no group, option or
// comment is read in: an escape, a "\Q…\E" quotation, a set, or an extended
// mode "#" comment. `at` itself when none starts there.
std::size_t OpaquePieceEnd(std::u32string_view pattern, std::size_t at, bool extended) {
  const char32_t point = pattern[at];
  if (StartsWith(pattern, at, U"\\Q")) {
    const std::size_t close = pattern.find(U"\\E", at + 2);
    return close == kNotClosed ? pattern.size() : close + 2;
  }
  if (point == U'\\') return EscapeEnd(pattern, at);
  if (point == U'[') return OrEnd(pattern, SetEnd(pattern, at));
  if (point == U'#' && extended) {
    std::size_t end = at + 1;
    while (end < pattern.size() && !IsLineSeparator(pattern[end])) ++end;
    return std::min(end + 1, pattern.size());
  }
  return at;
}

// Reads an option setting "(?imsx-imsx)" or "(?imsx-imsx:" at `open`: the
// index of its ")" or ":" and whether it leaves the extended mode on, or
// kNotClosed when none is there.
struct Options {
  std::size_t Close = kNotClosed;
  bool Extended = false;
};

Options ReadOptions(std::u32string_view pattern, std::size_t open, bool extended) {
  std::size_t at = open + 2;
  bool turn_on = true;
  for (; at < pattern.size(); ++at) {
    const char32_t point = pattern[at];
    if (point == U'x') {
      extended = turn_on;
    } else if (point == U'-' && turn_on) {
      turn_on = false;
    } else if (point != U'i' && point != U'm' && point != U's') {
      break;
    }
  }
  if (at == open + 2 || at >= pattern.size() || (pattern[at] != U')' && pattern[at] != U':')) return {};
  return {at, extended};
}

}  // namespace

std::size_t SetEnd(std::u32string_view pattern, std::size_t open) {
  std::size_t at = open + 1;
  if (at < pattern.size() && pattern[at] == U'^') ++at;
  if (at < pattern.size() && pattern[at] == U']') ++at;  // a "]" first is a member
  while (at < pattern.size()) {
    const char32_t point = pattern[at];
    if (point == U'\\') {
      at = EscapeEnd(pattern, at);
    } else if (point == U']') {
      return at + 1;
    } else if (point == U'[' && at + 1 < pattern.size() &&
               std::u32string_view(U":.=").find(pattern[at + 1]) != kNotClosed) {
      const char32_t closing[] = {pattern[at + 1], U']', 0};  // "[:alpha:]", "[.a.]", "[=a=]"
      const std::size_t close = pattern.find(closing, at + 2);
      if (close == kNotClosed) return kNotClosed;
      at = close + 2;
    } else {
      ++at;
    }
  }
  return kNotClosed;
}

std::u32string WithoutComments(std::u32string_view pattern) {
  if (pattern.find(U"(?#") == kNotClosed) return std::u32string(pattern);
  std::u32string rewritten;
  bool extended = false;
  std::vector<bool> enclosing_extended;  // the mode outside each open group
  for (std::size_t at = 0; at < pattern.size();) {
    std::size_t end = OpaquePieceEnd(pattern, at, extended);
    if (end != at) {
      rewritten.append(pattern.substr(at, end - at));
      at = end;
      continue;
    }
    if (StartsWith(pattern, at, U"(?#")) {
      end = at;
      while (StartsWith(pattern, end, U"(?#")) end = CommentEnd(pattern, end);
      const bool quantified = end < pattern.size() && std::u32string_view(U"*+?{").find(pattern[end]) != kNotClosed;
      rewritten.append(quantified ? pattern.substr(at, end - at) : U"\\Q\\E");
      at = end;
      continue;
    }
    end = at + 1;
    if (StartsWith(pattern, at, U"(*")) {
      end = OrEnd(pattern, pattern.find(U')', at)) + 1;  // a verb holds no group
    } else if (pattern[at] == U'(') {
      const Options options = ReadOptions(pattern, at, extended);
      if (options.Close != kNotClosed && pattern[options.Close] == U')') {
        extended = options.Extended;  // for the rest of the enclosing group
        end = options.Close + 1;
      } else {
        enclosing_extended.push_back(extended);
        if (options.Close != kNotClosed) {
          extended = options.Extended;
          end = options.Close + 1;
        }
      }
    } else if (pattern[at] == U')' && !enclosing_extended.empty()) {
      extended = enclosing_extended.back();
      enclosing_extended.pop_back();
    }
    end = std::min(end, pattern.size());
    rewritten.append(pattern.substr(at, end - at));
    at = end;
  }
  return rewritten;
}

bool MayLoopTheEngine(std::u32string_view pattern) {
  const auto is_space = [](char32_t point) {
    const auto c = static_cast<UChar32>(point);
    return u_isspace(c) || u_isUWhiteSpace(c);
  };
  for (std::size_t at = pattern.find(U"(?#"); at != kNotClosed; at = pattern.find(U"(?#", at + 1)) {
    std::size_t before = at;
    while (before > 0 && is_space(pattern[before - 1])) --before;
    if (before >= 2 && pattern[before - 1] == U'+' &&
        std::u32string_view(U"*+?}").find(pattern[before - 2]) != kNotClosed) {
      return true;
    }
  }
  return false;
}

}  // namespace vask
