// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's own files (settings, tables, favourites, the rename log and
// its history, the executable) as they bear on one folder: the names in it
// the program keeps or will keep a file under, and the files that are its
// own under any name. A batch never renames a file to or from one of them,
// and a scan never lists them.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/platform/file_identity.h"

namespace vask {

class OwnFiles {
 public:
  OwnFiles() = default;  // none
  // The own files among `paths` as seen from the open `folder`: each path
  // whose folder is `folder`, and each place a link among them leads to
  // there, gives its name; each file they name, the links themselves and
  // their targets, gives its identity. A path that names `folder` itself
  // makes every name of it the program's.
  static OwnFiles In(const files::FolderHandle& folder, const std::vector<std::string>& paths);

  bool Empty() const { return names_.empty() && identities_.empty() && !whole_folder_; }
  // True for a name of the folder that holds, or may come to hold, one of
  // the program's files: an own file's name, and the temporary names its
  // saves write under ("." + name + "." and six more characters).
  bool IsOwnName(std::string_view name) const;
  // True when `file`, an entry of the folder, is one of the own files.
  bool IsOwnFile(const files::FileIdentity& file) const;
  // True when a rename from `old_name` to `new_name` would touch an own
  // file: by either name, or by `file`, the entry under the old name, when known.
  bool Touches(std::string_view old_name, std::string_view new_name,
               const std::optional<files::FileIdentity>& file = std::nullopt) const;
  // The inode numbers of the own files, for a listing to look out for.
  std::vector<std::uint64_t> Inodes() const;

 private:
  void AddPlace(const files::FileIdentity& folder, const std::string& path);
  void AddIdentity(const files::FileIdentity& folder, const std::optional<files::FileIdentity>& file);

  std::vector<std::string> names_;
  std::vector<files::FileIdentity> identities_;
  bool whole_folder_ = false;
};

}  // namespace vask
