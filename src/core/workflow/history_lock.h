// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The history's lock as a batch takes it: one writer of a history at a time,
// so that a copy never takes another copy's running batch for a dead one.

#include <optional>
#include <string>

#include "core/platform/file_lock.h"
#include "core/platform/interaction.h"
#include "core/platform/work_control.h"

namespace vask {

struct HistoryAccess {
  enum class Outcome {
    Locked,      // the lock is held: the batch may write the history
    WithoutLog,  // another copy holds it and the user goes on without a log
    Cancelled,   // the user cancelled, or stopped the waiting
    Unlocked,    // the lock cannot be had at all: the history cannot be written
  };
  Outcome What = Outcome::Unlocked;
  std::optional<files::FileLock> Lock;
};

// Takes the lock of the history beside the log at `log_path` for a batch.
// When another copy holds it, asks whether to wait for it (through `runner`,
// which the user may stop), to rename without a log, or to cancel.
HistoryAccess LockHistoryForBatch(const std::string& log_path, Interaction& ui, WorkRunner& runner);

}  // namespace vask
