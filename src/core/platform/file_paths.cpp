// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/platform/file_paths.h"

#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cstdlib>

namespace vask::files {

// Cuts paths at their last slash as text alone, and asks the system about the working folder and
// the running program.
std::string ExtractFileDir(std::string_view path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {};
  // "/etc" would otherwise give "", the answer for a path without a slash.
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

std::string ExtractFileName(std::string_view path) {
  std::size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

bool FitsInPath(std::string_view path) { return path.size() < PATH_MAX; }

std::string AbsolutePath(const std::string& path) {
  if (path.starts_with('/')) return path;
  // Given a null buffer, getcwd allocates the text, hence the free below; when it fails, the path
  // comes back still relative.
  char* working = ::getcwd(nullptr, 0);
  if (working == nullptr) return path;
  std::string absolute = std::string(working) + (path.empty() || path == "." ? "" : "/" + path);
  std::free(working);
  return absolute;
}

bool SetWorkingFolder(const std::string& folder) { return ::chdir(folder.c_str()) == 0; }

std::string ExecutablePath() {
  std::array<char, PATH_MAX> buffer{};
  ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  // readlink adds no ending NUL, so the length bounds the text.
  if (length <= 0) return {};
  return std::string(buffer.data(), static_cast<std::size_t>(length));
}

}  // namespace vask::files
