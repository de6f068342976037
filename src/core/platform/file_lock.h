// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An exclusive advisory lock on a file (flock), held while the object lives
// and given back by the system when the process ends, however it ends.

#include <optional>
#include <string>
#include <utility>

#include "core/platform/owned_descriptor.h"

namespace vask::files {

class FileLock {
 public:
  enum class Outcome { Locked, Busy, Failed };

  // Locks the file at `path`, made when missing, without waiting: Locked and
  // the lock, Busy while another holder (another process, or another lock
  // object of this one) has it, Failed when the file cannot be opened or
  // locked.
  [[nodiscard]] static std::pair<Outcome, std::optional<FileLock>> TryLock(const std::string& path);

 private:
  explicit FileLock(int fd) : fd_(fd) {}
  OwnedDescriptor fd_;
};

}  // namespace vask::files
