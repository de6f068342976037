// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/rules/token_marks.h"

#include <array>

#include "core/platform/assert.h"
#include "core/platform/translation.h"
#include "core/platform/utf16.h"

namespace vask {
namespace {

// Finds, fills in and strips the marks that tokens leave in names. ForEachPlane15Point decodes
// candidate characters from UTF-8 for the functions that classify marks, while those after one
// rule's counter mark search for the bytes Plane15Bytes builds. Nothing is kept between calls.
bool IsMissingMark(char32_t point) { return point == kNoTagMark || point == kNoNumberMark || point == kNoFolderMark; }

// Covers 0xF0000 to 0xF00FF, ending just below kNoTagMark, so no character is both kinds of mark.
bool IsCounterMark(char32_t point) { return point >= kCounterMark && point < kCounterMark + kCounterMarks; }

// Calls take(point, at, length) for each private-use character of plane 15
// in a UTF-8 name, the marks among them; false from take ends the walk.
template <class Take>
void ForEachPlane15Point(std::string_view name, Take take) {
  constexpr std::size_t kLength = 4;
  for (std::size_t at = name.find('\xF3'); at != std::string_view::npos; at = name.find('\xF3', at + 1)) {
    // The length test must come first, as it keeps the reads up to at + 3 inside the name. Second
    // byte 0xB0 limits matches to U+F0000 to U+F0FFF, where the marks lie.
    if (at + kLength > name.size() || static_cast<unsigned char>(name[at + 1]) != 0xB0) continue;
    const auto third = static_cast<unsigned char>(name[at + 2]), fourth = static_cast<unsigned char>(name[at + 3]);
    if ((third & 0xC0) != 0x80 || (fourth & 0xC0) != 0x80) continue;
    // Bytes F3 B0 84 81 give 0xF0000 + (4 << 6) + 1 = 0xF0101, kNoNumberMark.
    if (!take(0xF0000 + (static_cast<char32_t>(third & 0x3F) << 6) + (fourth & 0x3F), at, kLength)) return;
  }
}

// The UTF-8 bytes of a character of plane 15, a mark among them.
std::array<char, 4> Plane15Bytes(char32_t point) {
  return {'\xF3', static_cast<char>(0x80 | ((point >> 12) & 0x3F)), static_cast<char>(0x80 | ((point >> 6) & 0x3F)),
          static_cast<char>(0x80 | (point & 0x3F))};
}

}  // namespace

bool HoldsCounterMark(std::u16string_view text) {
  bool holds = false;
  utf16::ForEachCodePoint(text, [&](char32_t point) { holds = holds || IsCounterMark(point); });
  return holds;
}

bool NameHoldsCounterMark(std::string_view name) {
  bool holds = false;
  // The assignment inside the return ends the walk at the first counter mark, so a later character
  // cannot reset the result.
  ForEachPlane15Point(name, [&](char32_t point, std::size_t, std::size_t) { return !(holds = IsCounterMark(point)); });
  return holds;
}

bool NameHoldsCounterMarkOf(std::string_view name, int rule) {
  VASK_ASSERT(rule >= 0 && rule < kCounterMarks);
  const std::array<char, 4> mark = Plane15Bytes(kCounterMark + static_cast<char32_t>(rule));
  return name.find(std::string_view(mark.data(), mark.size())) != std::string_view::npos;
}

std::string FillCounterMarks(std::string name, int rule, std::string_view digits) {
  // Rule 256 would encode to kNoTagMark, so the range matters.
  VASK_ASSERT(rule >= 0 && rule < kCounterMarks);
  const std::array<char, 4> bytes = Plane15Bytes(kCounterMark + static_cast<char32_t>(rule));
  const std::string_view mark(bytes.data(), bytes.size());
  // Resumes behind the inserted digits, so they are never searched themselves.
  for (std::size_t at = name.find(mark); at != std::string::npos; at = name.find(mark, at + digits.size()))
    name.replace(at, mark.size(), digits);
  return name;
}

std::string NameWithoutMissingMarks(std::string_view name) {
  std::string shown;
  // Start of the text not yet copied: with a mark at 1 it becomes 5.
  std::size_t kept = 0;
  ForEachPlane15Point(name, [&](char32_t point, std::size_t at, std::size_t length) {
    if (IsMissingMark(point)) {
      shown.append(name.substr(kept, at - kept));
      kept = at + length;
    }
    return true;
  });
  return shown.append(name.substr(kept));
}

std::u16string NameMissingValue(std::string_view name) {
  std::u16string reason;
  ForEachPlane15Point(name, [&](char32_t point, std::size_t, std::size_t) {
    if (point == kNoTagMark) reason = VASK_TR("AfterTokens", "タグがありません");
    if (point == kNoNumberMark) reason = VASK_TR("AfterTokens", "数値がありません");
    if (point == kNoFolderMark) reason = VASK_TR("AfterTokens", "その階層のフォルダがありません");
    // Counter marks leave the reason empty, so the walk goes on past them.
    return reason.empty();
  });
  return reason;
}

}  // namespace vask
