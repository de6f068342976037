// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One value of an INI file read or written by path, as the tests check the
// program's settings file: the file forms of profile::FindString and
// profile::WriteStrings.

#include <string>
#include <string_view>

#include "core/platform/file_reads.h"
#include "core/platform/file_status.h"
#include "core/platform/profile.h"

namespace vask::profile {

// FindString on the file `path`; `fallback` (cut) when it cannot be read.
inline std::string ReadString(const std::string& path, std::string_view section, std::string_view key,
                              std::string_view fallback) {
  files::FileRead read = files::ReadSmallFile(path, files::kMaxOwnFileBytes);
  return FindString(read.Status == files::FileStatus::Done ? read.Bytes : std::string(), section, key, fallback);
}

// WriteStrings of one key; false, with the file unchanged, when it is
// read-only, cannot be read, or could not be written.
inline bool WriteString(const std::string& path, std::string_view section, std::string_view key,
                        std::string_view value) {
  return WriteStrings(path, section, {{std::string(key), std::string(value)}}) == files::FileStatus::Done;
}

}  // namespace vask::profile
