// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// UTF-16 units to and from code points, for the texts of the rules and the
// names the engine reads. A lone surrogate, which UTF-16 text may hold but no
// valid Unicode text does, comes out as its own value (U+D800 to U+DFFF); each
// caller decides what it stands for.

#include <unicode/utf16.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace vask::utf16 {

// Calls `take` with each code point of `units`, in order.
template <typename Take>
void ForEachCodePoint(std::u16string_view units, Take&& take) {
  for (std::size_t i = 0; i < units.size();) {
    UChar32 point;
    U16_NEXT(units.data(), i, units.size(), point);
    take(static_cast<char32_t>(point));
  }
}

// Replaces `points` by the code points of `units`; false when `units` holds a
// lone surrogate.
inline bool Decode(std::u16string_view units, std::u32string& points) {
  points.clear();
  bool well_formed = true;
  ForEachCodePoint(units, [&](char32_t point) {
    well_formed &= !U_IS_SURROGATE(point);
    points.push_back(point);
  });
  return well_formed;
}

// Appends `point` to `units`: one unit, or a surrogate pair past U+FFFF.
inline void Append(char32_t point, std::u16string& units) {
  if (point > 0xFFFF) {
    units.push_back(static_cast<char16_t>(U16_LEAD(point)));
    units.push_back(static_cast<char16_t>(U16_TRAIL(point)));
  } else {
    units.push_back(static_cast<char16_t>(point));
  }
}

}  // namespace vask::utf16
