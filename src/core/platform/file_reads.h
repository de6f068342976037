// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reads of regular files, bounded in size, that a FIFO or a device never
// holds up.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>

#include "core/platform/file_status.h"

namespace vask::files {

// The most bytes the program reads of its settings or its favourites file.
inline constexpr std::size_t kMaxOwnFileBytes = 16 << 20;

// A read of a regular file.
struct FileRead {
  FileStatus Status = FileStatus::Failed;
  std::string Bytes;       // what was read
  bool Cut = false;        // the file goes on past the bytes read
  std::uint64_t Size = 0;  // the file's size as the system gives it
};
// The first `max_bytes` bytes of the file at `path`, only when it is a regular
// file: it is opened without blocking (a FIFO or a device never holds the
// program up) and anything else is NotRegular. Failed, with nothing read,
// once `stop` is requested during the reading.
[[nodiscard]] FileRead ReadFileStart(const std::string& path, std::size_t max_bytes, const std::stop_token& stop = {});
// The last `max_bytes` bytes of the file at `path`, read as ReadFileStart
// reads its first; Cut when bytes come before them.
[[nodiscard]] FileRead ReadFileEnd(const std::string& path, std::size_t max_bytes);
// The whole file at `path` as ReadFileStart reads it; TooLarge, with nothing
// read, when it holds more than `max_bytes` bytes.
[[nodiscard]] FileRead ReadSmallFile(const std::string& path, std::size_t max_bytes, const std::stop_token& stop = {});

// The whole content of a regular file; nullopt when it cannot be opened or
// read, or is no regular file.
[[nodiscard]] std::optional<std::string> ReadWholeFile(const std::string& path);

}  // namespace vask::files
