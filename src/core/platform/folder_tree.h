// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The entries of a folder and of every folder below it, each named by its
// path relative to that folder, walked through handles opened one below the
// other, never through a link.

#include <functional>
#include <optional>
#include <stop_token>

#include "core/platform/file_identity.h"
#include "core/platform/folder_listing.h"

namespace vask::files {

// The folders a walk did not enter, by why.
struct TreeGaps {
  int Unreadable = 0;  // could not be opened or read
  int TooDeep = 0;     // their path would reach the system's path limit
  int Repeated = 0;    // a folder entered already (a loop of bind mounts)
  friend bool operator==(const TreeGaps&, const TreeGaps&) = default;
};

struct TreeListing {
  // Every entry, "sub/a.txt" for a.txt in sub: the entries of a folder
  // follow one another, and a folder's own entry comes before them.
  PackedListing Entries;
  TreeGaps Gaps;
};

// The entries of the open `root` and of the folders below it, in the order
// the file system gives each folder's. A folder is entered through its
// handle in its parent (O_NOFOLLOW), once, and only on root's file system:
// links to folders and other file systems are listed, never entered; the
// folders `skip` holds are listed and not entered. nullopt when root cannot
// be read, and when `stop` is requested before the walk ends. With `watch`,
// adds to watch->Names the files that may be one of its inodes, by path.
std::optional<TreeListing> ListTreePacked(const FolderHandle& root, const std::stop_token& stop = {},
                                          const std::function<bool(const FileIdentity&)>& skip = {},
                                          InodeWatch* watch = nullptr);

}  // namespace vask::files
