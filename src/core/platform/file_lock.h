// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An exclusive advisory lock on a file (flock), held while the object lives
// and given back by the system when the process ends, however it ends.

#include <optional>
#include <string>
#include <utility>

namespace vask::files {

class FileLock {
 public:
  enum class Outcome { Locked, Busy, Failed };

  // Locks the file at `path`, made when missing, without waiting: Locked and
  // the lock, Busy while another holder (another process, or another lock
  // object of this one) has it, Failed when the file cannot be opened or
  // locked.
  [[nodiscard]] static std::pair<Outcome, std::optional<FileLock>> TryLock(const std::string& path);

  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();

 private:
  explicit FileLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace vask::files
