// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/workflow/natural_order.h"

#include "core/platform/folder_listing.h"

namespace vask {
namespace {

// A digit of a name: its value and its length in bytes.
struct Digit {
  int Value = -1;  // -1: no digit
  std::size_t Length = 0;
};

// The digit at `at`: an ASCII one, or a full-width one (U+FF10 to U+FF19,
// EF BC 90 to EF BC 99 in UTF-8), as Japanese names write them.
Digit DigitAt(std::string_view text, std::size_t at) {
  const auto byte = static_cast<unsigned char>(text[at]);
  if (byte >= '0' && byte <= '9') return {byte - '0', 1};
  if (byte == 0xEF && at + 2 < text.size() && static_cast<unsigned char>(text[at + 1]) == 0xBC) {
    const auto last = static_cast<unsigned char>(text[at + 2]);
    if (last >= 0x90 && last <= 0x99) return {last - 0x90, 3};
  }
  return {};
}

// False for a byte no digit starts with.
bool MayStartDigit(char c) { return (c >= '0' && c <= '9') || c == '\xEF'; }

// As the list compares bytes: ASCII letters without regard to case.
unsigned char Folded(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return (byte >= 'a' && byte <= 'z') ? static_cast<unsigned char>(byte - 32) : byte;
}

// A run of digits: where its first digit past the leading zeros starts,
// where it ends, and how many digits it has past those zeros.
struct DigitRun {
  std::size_t Significant = 0;
  std::size_t End = 0;
  std::size_t Count = 0;
};

DigitRun ReadRun(std::string_view text, std::size_t at) {
  DigitRun run;
  bool leading = true;
  for (Digit digit; at < text.size() && (digit = DigitAt(text, at)).Value >= 0; at += digit.Length) {
    if (leading && digit.Value == 0) continue;
    if (leading) run.Significant = at;
    leading = false;
    ++run.Count;
  }
  run.End = at;
  if (leading) run.Significant = at;
  return run;
}

// -1, 0 or 1 as the number of run `x` of `a` is below, equal to or above
// that of run `y` of `b`.
int CompareRuns(std::string_view a, const DigitRun& x, std::string_view b, const DigitRun& y) {
  if (x.Count != y.Count) return x.Count < y.Count ? -1 : 1;
  for (std::size_t i = x.Significant, j = y.Significant; i < x.End && j < y.End;) {
    const Digit p = DigitAt(a, i), q = DigitAt(b, j);
    if (p.Value != q.Value) return p.Value < q.Value ? -1 : 1;
    i += p.Length;
    j += q.Length;
  }
  return 0;
}

}  // namespace

bool NaturallyBefore(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (a[i] == b[j] && !MayStartDigit(a[i])) {  // most bytes of two names alike
      ++i;
      ++j;
      continue;
    }
    if (DigitAt(a, i).Value >= 0 && DigitAt(b, j).Value >= 0) {
      const DigitRun x = ReadRun(a, i), y = ReadRun(b, j);
      if (const int order = CompareRuns(a, x, b, y); order != 0) return order < 0;
      i = x.End;
      j = y.End;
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
