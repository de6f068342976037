// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/platform/text_format.h"

namespace vask {

// Scans the format once, left to right; numbers left over at the end are dropped.
std::u16string FormatCounts(std::u16string_view format, std::initializer_list<long long> numbers) {
  std::u16string out;
  auto next = numbers.begin();
  for (std::size_t i = 0; i < format.size(); ++i) {
    // Once the numbers run out, "%d" stays as text; "%%d" with 5 gives "%5".
    if (format[i] == u'%' && i + 1 < format.size() && format[i + 1] == u'd' && next != numbers.end()) {
      for (char c : std::to_string(*next++)) out.push_back(static_cast<char16_t>(c));
      ++i;
    } else {
      out.push_back(format[i]);
    }
  }
  return out;
}

}  // namespace vask
