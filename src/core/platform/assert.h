// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// VASK_ASSERT(condition): a precondition of a function. When it does not
// hold, the program writes the condition and its place to stderr and aborts.
// It stays on in every build, release included: each check is a comparison
// or two, and a program that renames files had better stop than act on a
// row, a rule or a folder nobody chose.

namespace vask {

// Reports the failed `condition` at `file`:`line` and aborts.
[[noreturn]] void AssertionFailed(const char* condition, const char* file, int line);

}  // namespace vask

#define VASK_ASSERT(condition) \
  ((condition) ? static_cast<void>(0) : ::vask::AssertionFailed(#condition, __FILE__, __LINE__))
