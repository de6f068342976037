// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Files a person picked in one folder, as a file manager hands over its
// selection: the only files a scan of that folder lists.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vask {

class FileSelection {
 public:
  // The files of `names`, bare names in one folder or paths below it
  // ("sub/a.txt"), each counted once.
  explicit FileSelection(std::vector<std::string> names);
  // True for a name among the files; safe on any thread.
  bool Contains(std::string_view name) const;
  std::size_t Size() const { return names_.size(); }

 private:
  std::vector<std::string> names_;  // sorted, each once
};

// A folder and the files picked in it.
struct PickedFiles {
  std::string Folder;
  FileSelection Files;
};

// The folder of `paths` (absolute paths of files) and their names in it;
// with `across_folders`, their nearest common folder and their paths below
// it. nullopt when none is given, and without `across_folders` when they lie
// in more than one folder.
std::optional<PickedFiles> PickedFilesOf(const std::vector<std::string>& paths, bool across_folders = false);

}  // namespace vask
