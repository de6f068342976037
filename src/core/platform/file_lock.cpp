// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace vask::files {

// Opens the file and takes flock on it without waiting, then hands the descriptor to the FileLock,
// whose fd_ keeps the lock held.
std::pair<FileLock::Outcome, std::optional<FileLock>> FileLock::TryLock(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
  if (fd < 0) return {Outcome::Failed, std::nullopt};
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Read before close, which may overwrite errno.
    const bool busy = errno == EWOULDBLOCK;
    ::close(fd);
    return {busy ? Outcome::Busy : Outcome::Failed, std::nullopt};
  }
  return {Outcome::Locked, FileLock(fd)};
}

}  // namespace vask::files
