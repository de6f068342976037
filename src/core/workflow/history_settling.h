// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settling of a batch that broke off (the program died during it, or its
// log failed): the renames of its intents that the disk shows made are
// appended to its log, then "end" to its records, while no later batch can
// have moved the files, so that an intent whose rename never happened can
// never pass for one that did.

#include <string>

#include "core/platform/work_control.h"

namespace vask {

// Settles the newest batch of the history beside the log at `log_path` when
// it did not end. Reports its progress through `control`; false, with the
// batch as it was, once `control.Stop` is requested. Settles nothing while
// another copy holds the history's lock: its batch is running.
bool SettleLastBatch(const std::string& log_path, const WorkControl& control = {});
// SettleLastBatch for a caller that holds the history's lock.
bool SettleLastBatchHeld(const std::string& log_path, const WorkControl& control = {});

}  // namespace vask
