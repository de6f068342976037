// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/platform/assert.h"

#include <cstdio>
#include <cstdlib>

namespace vask {

// Names the broken precondition on stderr, then ends the process through std::abort, which runs no
// destructors.
void AssertionFailed(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: precondition failed: %s\n", file, line, condition);
  std::abort();
}

}  // namespace vask
