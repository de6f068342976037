// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/workflow/natural_order.h"

#include "core/platform/folder_listing.h"

namespace vask {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// As the list compares bytes: ASCII letters without regard to case.
unsigned char Folded(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return (byte >= 'a' && byte <= 'z') ? static_cast<unsigned char>(byte - 32) : byte;
}

// The end of the digit run of `text` that starts at `at`.
std::size_t DigitsEnd(std::string_view text, std::size_t at) {
  while (at < text.size() && IsDigit(text[at])) ++at;
  return at;
}

// The digits of text[from, to) without their leading zeros.
std::string_view Significant(std::string_view text, std::size_t from, std::size_t to) {
  while (from < to && text[from] == '0') ++from;
  return text.substr(from, to - from);
}

}  // namespace

bool NaturallyBefore(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (IsDigit(a[i]) && IsDigit(b[j])) {
      const std::size_t a_end = DigitsEnd(a, i), b_end = DigitsEnd(b, j);
      const std::string_view x = Significant(a, i, a_end), y = Significant(b, j, b_end);
      if (x.size() != y.size()) return x.size() < y.size();
      if (x != y) return x < y;
      i = a_end;
      j = b_end;
      continue;
    }
    if (Folded(a[i]) != Folded(b[j])) return Folded(a[i]) < Folded(b[j]);
    ++i;
    ++j;
  }
  if (i == a.size() && j < b.size()) return true;
  if (j == b.size() && i < a.size()) return false;
  return files::ListsBefore(a, b);
}

}  // namespace vask
