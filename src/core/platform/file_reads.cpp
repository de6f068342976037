// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/platform/file_reads.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <limits>
#include <system_error>
#include <utility>

#include "core/platform/fault_points.h"

namespace vask::files {
namespace {

// Closes a descriptor when it goes out of scope.
struct ClosingFd {
  int fd;
  ~ClosingFd() { ::close(fd); }
};

// Reads from `fd` until `max_bytes` are read or the file ends.
bool ReadUpTo(int fd, std::size_t max_bytes, std::string& bytes, const std::stop_token& stop) {
  std::array<char, 65536> buffer{};
  for (std::size_t reads = 0; bytes.size() < max_bytes; ++reads) {
    // Every 16 reads, a megabyte, looks at whether to stop.
    if (reads % 16 == 15 && stop.stop_requested()) return false;
    std::size_t want = std::min(buffer.size(), max_bytes - bytes.size());
    ssize_t got = ::read(fd, buffer.data(), want);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;
    bytes.append(buffer.data(), static_cast<std::size_t>(got));
  }
  return true;
}

// True when one more byte can be read from `fd`.
bool MoreToRead(int fd) {
  char byte = 0;
  ssize_t got;
  do got = ::read(fd, &byte, 1);
  while (got < 0 && errno == EINTR);
  return got > 0;
}

// The status of a path that could not be opened for reading.
FileStatus OpenFailure(const std::string& path) {
  if (errno == ENOENT) return FileStatus::Missing;
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) ? FileStatus::NotRegular : FileStatus::Failed;
}

enum class ReadPart { Start, End };

// Up to `max_bytes` bytes of the regular file at `path`, from its start or
// those before its end, as ReadFileStart and ReadFileEnd tell.
FileRead ReadRegularFile(const std::string& path, std::size_t max_bytes, ReadPart part, const std::stop_token& stop) {
  FileRead read;
  std::error_code fault;
  if (ConsumeFault(FaultOp::Read, fault)) return read;
  // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    read.Status = OpenFailure(path);
    return read;
  }
  ClosingFd closing{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) return read;
  if (!S_ISREG(st.st_mode)) {
    read.Status = FileStatus::NotRegular;
    return read;
  }
  read.Size = static_cast<std::uint64_t>(st.st_size);
  const std::uint64_t skipped = part == ReadPart::End && read.Size > max_bytes ? read.Size - max_bytes : 0;
  if (skipped > 0 && ::lseek(fd, static_cast<off_t>(skipped), SEEK_SET) < 0) return read;
  // Room for the whole file at once: growing by doubling would hold up to
  // three times its size while the bytes move.
  read.Bytes.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(read.Size, max_bytes)));
  if (!ReadUpTo(fd, max_bytes, read.Bytes, stop)) {
    read.Bytes.clear();
    return read;
  }
  read.Cut = part == ReadPart::End ? skipped > 0 : read.Bytes.size() == max_bytes && MoreToRead(fd);
  read.Status = FileStatus::Done;
  return read;
}

}  // namespace

FileRead ReadFileStart(const std::string& path, std::size_t max_bytes, const std::stop_token& stop) {
  return ReadRegularFile(path, max_bytes, ReadPart::Start, stop);
}

FileRead ReadFileEnd(const std::string& path, std::size_t max_bytes) {
  return ReadRegularFile(path, max_bytes, ReadPart::End, {});
}

FileRead ReadSmallFile(const std::string& path, std::size_t max_bytes, const std::stop_token& stop) {
  FileRead read = ReadFileStart(path, max_bytes, stop);
  if (read.Cut) {
    read.Status = FileStatus::TooLarge;
    read.Bytes.clear();
  }
  return read;
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
  FileRead read = ReadFileStart(path, std::numeric_limits<std::size_t>::max());
  if (read.Status != FileStatus::Done) return std::nullopt;
  return std::move(read.Bytes);
}

}  // namespace vask::files
