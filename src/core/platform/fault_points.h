// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the file services meet the test seam of file_faults.h: included by
// the file services alone.

#include <system_error>

#include "core/platform/file_faults.h"

namespace vask::files {

// True, with `error` and errno set, when this call of `op` is the one armed
// to fail.
bool ConsumeFault(FaultOp op, std::error_code& error);
// Called once a call of `op` has done its work: kills the process when this
// call is the one armed to die.
void KillIfArmed(FaultOp op);

}  // namespace vask::files
