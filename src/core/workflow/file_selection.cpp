// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/workflow/file_selection.h"

#include <algorithm>
#include <utility>

#include "core/platform/assert.h"
#include "core/platform/file_paths.h"

namespace vask {

FileSelection::FileSelection(std::vector<std::string> names) : names_(std::move(names)) {
  std::sort(names_.begin(), names_.end());
  names_.erase(std::unique(names_.begin(), names_.end()), names_.end());
}

bool FileSelection::Contains(std::string_view name) const {
  return std::binary_search(names_.begin(), names_.end(), name, std::less<>());
}

std::optional<PickedFiles> PickedFilesOf(const std::vector<std::string>& paths) {
  if (paths.empty()) return std::nullopt;
  const std::string folder = files::ExtractFileDir(paths.front());
  std::vector<std::string> names;
  for (const std::string& path : paths) {
    if (files::ExtractFileDir(path) != folder) return std::nullopt;
    const std::size_t slash = path.rfind('/');
    VASK_ASSERT(slash != std::string::npos && slash + 1 < path.size());
    names.push_back(path.substr(slash + 1));
  }
  return PickedFiles{folder, FileSelection(std::move(names))};
}

}  // namespace vask
