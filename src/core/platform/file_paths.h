// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Paths as text: their folder and name, whether the system takes them, the
// working folder and the program's own path.

#include <string>
#include <string_view>

namespace vask::files {

// The folder of a path: everything before its last "/"; a path whose only "/"
// is its first character gives the root "/". A path without "/" gives "".
[[nodiscard]] std::string ExtractFileDir(std::string_view path);
// The part of a path after its last "/".
[[nodiscard]] std::string ExtractFileName(std::string_view path);

// True when the system takes `path` whole: shorter than PATH_MAX (4096) bytes.
[[nodiscard]] bool FitsInPath(std::string_view path);

// `path` itself when it starts with "/", else the working folder joined with
// it ("" and "." give the working folder itself), so the path keeps naming
// the same place after the working folder moves.
[[nodiscard]] std::string AbsolutePath(const std::string& path);

// Makes `folder` the process working folder; false when that fails.
[[nodiscard]] bool SetWorkingFolder(const std::string& folder);
// The path of the running executable (/proc/self/exe); "" when unknown.
[[nodiscard]] std::string ExecutablePath();

}  // namespace vask::files
