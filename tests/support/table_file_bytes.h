// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Table files made by the tests: UTF-16LE code units, a line feed after each text.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vask::testing {

// UTF-16LE bytes of `text`, as the table file holds them.
inline std::string Utf16le(std::u16string_view text) {
  std::string bytes;
  for (char16_t unit : text) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

// The bytes of a table file holding `rules` (before, after), each text ended by a line feed.
inline std::string TableFileBytes(const std::vector<std::pair<std::u16string, std::u16string>>& rules) {
  std::string bytes;
  for (const auto& [before, after] : rules) bytes += Utf16le(before + u"\n") + Utf16le(after + u"\n");
  return bytes;
}

}  // namespace vask::testing
