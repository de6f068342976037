// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/workflow/file_selection.h"

#include <algorithm>
#include <utility>

#include "core/platform/assert.h"
#include "core/platform/file_paths.h"

namespace vask {

// Turns picked paths into one folder and a sorted list of names below it. PickedFilesOf narrows
// the folder path by path, cuts it off the front of each path and hands the rest to FileSelection,
// whose order Contains relies on for its binary search.
FileSelection::FileSelection(std::vector<std::string> names) : names_(std::move(names)) {
  std::sort(names_.begin(), names_.end());
  names_.erase(std::unique(names_.begin(), names_.end()), names_.end());
}

bool FileSelection::Contains(std::string_view name) const {
  return std::binary_search(names_.begin(), names_.end(), name, std::less<>());
}

namespace {

// The longest folder that `a` and `b`, absolute folders, both lie in.
std::string CommonFolder(const std::string& a, const std::string& b) {
  std::size_t common = 0;
  for (std::size_t i = 0; i <= std::min(a.size(), b.size()); ++i) {
    const bool a_ends = i == a.size() || a[i] == '/';
    const bool b_ends = i == b.size() || b[i] == '/';
    if (a_ends && b_ends) common = i;
    // Checked after the ends, so a folder that ends here still counts. For "/a/b" and "/a/bc", i =
    // 4 ends only the first, so `common` stays 2 and the result is "/a".
    if (i == a.size() || i == b.size() || a[i] != b[i]) break;
  }
  return common == 0 ? std::string("/") : a.substr(0, common);
}

}  // namespace

std::optional<PickedFiles> PickedFilesOf(const std::vector<std::string>& paths, bool across_folders) {
  if (paths.empty()) return std::nullopt;
  std::string folder = files::ExtractFileDir(paths.front());
  for (const std::string& path : paths) {
    VASK_ASSERT(path.starts_with('/') && !path.ends_with('/'));
    const std::string own = files::ExtractFileDir(path);
    if (own == folder) continue;
    if (!across_folders) return std::nullopt;
    folder = CommonFolder(folder, own);
  }
  // "/" already ends in the slash to skip; "/a" needs one more, so 3 bytes go from "/a/x.txt".
  const std::size_t skip = folder == "/" ? 1 : folder.size() + 1;
  std::vector<std::string> names;
  for (const std::string& path : paths) names.push_back(path.substr(skip));
  return PickedFiles{folder, FileSelection(std::move(names))};
}

}  // namespace vask
