// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/platform/utf8.h"

#include <cstdint>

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

}  // namespace

bool Decode(std::string_view bytes, std::u32string& points) {
  points.clear();
  return ForEachPoint(bytes, [&](char32_t point) { points.push_back(point); });
}

bool IsWellFormed(std::string_view bytes) {
  return ForEachPoint(bytes, [](char32_t) {});
}

void Encode(std::u32string_view points, std::string& bytes) {
  bytes.clear();
  for (char32_t point : points) {
    if (point < 0x80) {
      bytes.push_back(static_cast<char>(point));
      continue;
    }
    char buffer[U8_MAX_LENGTH];
    int32_t length = 0;
    U8_APPEND_UNSAFE(buffer, length, static_cast<UChar32>(point));
    bytes.append(buffer, static_cast<std::size_t>(length));
  }
}

}  // namespace vask::utf8
