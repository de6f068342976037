// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/rules/case_escapes.h"

#include <utility>

namespace vask {
namespace {

bool IsLetterEscape(char16_t unit) { return unit == u'u' || unit == u'l'; }
bool IsSpanEscape(char16_t unit) { return unit == u'U' || unit == u'L'; }

}  // namespace

std::u16string PerlCaseOrder(std::u16string format) {
  // Every backslash escapes the unit after it, so escapes are read in pairs.
  for (std::size_t i = 0; i + 1 < format.size();) {
    if (format[i] != u'\\') {
      ++i;
      continue;
    }
    if (IsLetterEscape(format[i + 1]) && i + 3 < format.size() && format[i + 2] == u'\\' &&
        IsSpanEscape(format[i + 3])) {
      std::swap(format[i + 1], format[i + 3]);
      i += 4;
    } else {
      i += 2;
    }
  }
  return format;
}

}  // namespace vask
