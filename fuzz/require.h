// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A property a fuzz target checks on every input: when it fails, the input is
// reported as a crash, with what went wrong.

#include <cstdio>
#include <cstdlib>

namespace vask::fuzz {

inline void Require(bool holds, const char* property) {
  if (holds) return;
  std::fprintf(stderr, "property failed: %s\n", property);
  std::abort();
}

}  // namespace vask::fuzz
