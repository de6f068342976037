// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/platform/file_bytes.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace vask {

int OpenRegularFile(int folder, const std::string& name, struct stat& status) {
  // O_NONBLOCK keeps the open itself from waiting for a writer when the name is a FIFO; only then
  // can its type be checked, on the descriptor, so the file tested is the file opened.
  const int fd = ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool ReadBytesAt(int fd, off_t offset, std::size_t size, std::vector<unsigned char>& bytes) {
  bytes.resize(size);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t got = ::pread(fd, bytes.data() + done, size - done, offset + static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  // Cuts off what the file could not fill: 10 bytes asked at offset 95 of a 100-byte file leave 5.
  bytes.resize(done);
  return true;
}

}  // namespace vask
