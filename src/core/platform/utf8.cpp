// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/platform/utf8.h"

#include <cstddef>
#include <cstdint>
#include <utility>

#include <unicode/utf8.h>

namespace vask::utf8 {
namespace {

// Visits the code points of `bytes`; false at the first ill-formed sequence.
template <class Visit>
bool ForEachPoint(std::string_view bytes, Visit visit) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const auto length = static_cast<int32_t>(bytes.size());
  for (int32_t i = 0; i < length;) {
    // ASCII, by far the most common byte of a name, needs no decoding.
    if (data[i] < 0x80) {
      visit(static_cast<char32_t>(data[i++]));
      continue;
    }
    UChar32 point;
    U8_NEXT(data, i, length, point);
    if (point < 0) return false;
    visit(static_cast<char32_t>(point));
  }
  return true;
}

// The bytes U8_APPEND_UNSAFE writes for `point`, whatever it is.
std::size_t AppendedLength(char32_t point) {
  if (point <= 0x7f) return 1;
  if (point <= 0x7ff) return 2;
  return point <= 0xffff ? 3 : 4;
}

}  // namespace

bool Decode(std::string_view bytes, std::u32string& points) {
  points.clear();
  return ForEachPoint(bytes, [&](char32_t point) { points.push_back(point); });
}

bool IsWellFormed(std::string_view bytes) {
  return ForEachPoint(bytes, [](char32_t) {});
}

void Encode(std::u32string_view points, std::string& bytes) {
  std::size_t size = 0;
  for (char32_t point : points) size += AppendedLength(point);
  // A string made at its size holds no more: grown by appending, or by
  // reserve, a name of 16 to 30 bytes would take room for 30, and the rows
  // of a scan keep millions of names.
  std::string encoded(size, '\0');
  std::size_t at = 0;
  for (char32_t point : points) {
    if (point < 0x80) {
      encoded[at++] = static_cast<char>(point);
      continue;
    }
    U8_APPEND_UNSAFE(encoded.data(), at, static_cast<UChar32>(point));
  }
  bytes = std::move(encoded);
}

}  // namespace vask::utf8
