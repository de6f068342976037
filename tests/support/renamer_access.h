// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The candidate rows of a Renamer, writable: tests list rows of any state
// (completed, failed, missing) that no scan would give.

#include "core/app/renamer.h"

namespace vask::testing {

struct RenamerAccess {
  static CandidateList& Candidates(Renamer& renamer) { return renamer.candidates_; }
};

}  // namespace vask::testing
