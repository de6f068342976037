// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/platform/folder_tree.h"

#include <limits.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace vask::files {
namespace {

// A folder waiting to be listed: its handle and its path below the root.
struct Pending {
  FolderHandle Folder;
  std::string Path;  // "" for the root itself
};

// Walks with a stack of its own instead of recursion: Enter decides whether a folder is queued,
// Run takes the last one queued and lists it, and AddEntries hands its subfolders back to Enter.
class TreeWalk {
 public:
  TreeWalk(const FolderHandle& root, const std::stop_token& stop, const std::function<bool(const FileIdentity&)>& skip,
           InodeWatch* watch)
      : stop_(stop), skip_(skip), watch_(watch), device_(IdentityOf(root).value_or(FileIdentity{}).Device) {
    Enter(root, "");
  }

  // False when the root could not be read or the walk was stopped.
  bool Run() {
    bool root = true;
    while (!pending_.empty()) {
      // Moved out before the pop, since AddEntries pushes onto pending_ while it still uses this
      // folder's handle and path.
      Pending next = std::move(pending_.back());
      pending_.pop_back();
      // The listing fills in bare names, so each folder gets a watch of its own and its names are
      // put below the folder's path before they reach watch_. Without watch_ the set stays empty
      // and the loop below never touches the null pointer.
      InodeWatch watched;
      if (watch_) watched.Inodes = watch_->Inodes;
      std::optional<PackedListing> entries = ListFolderPacked(next.Folder, stop_, watch_ ? &watched : nullptr);
      // Tested before `entries`, because a stopped listing is nullopt too and would be counted as
      // an unreadable folder.
      if (stop_.stop_requested()) return false;
      if (!entries) {
        if (root) return false;
        ++listing_.Gaps.Unreadable;
        continue;
      }
      root = false;
      for (const std::string& name : watched.Names) watch_->Names.insert(PathBelow(next.Path, name));
      AddEntries(next, *entries);
    }
    return true;
  }

  TreeListing Take() { return std::move(listing_); }

 private:
  void AddEntries(const Pending& parent, const PackedListing& entries) {
    for (std::size_t i = 0; i < entries.Size(); ++i) {
      std::string path = PathBelow(parent.Path, entries.Name(i));
      listing_.Entries.Add(path, entries.IsFolder(i));
      if (entries.IsFolder(i)) EnterBelow(parent.Folder, entries.Name(i), std::move(path));
    }
  }

  void EnterBelow(const FolderHandle& parent, std::string_view name, std::string path) {
    // The folder's entries would need a path the system cannot take.
    if (path.size() + 1 + NAME_MAX >= PATH_MAX) {
      // With Linux's NAME_MAX of 255 and PATH_MAX of 4096, a path of 3840 bytes ends here (3840 +
      // 1 + 255 = 4096); one of 3839 is still entered.
      ++listing_.Gaps.TooDeep;
      return;
    }
    FolderHandle folder = FolderHandle::OpenBelow(parent, std::string(name));
    if (!folder.IsOpen()) {
      if (errno != ELOOP && errno != ENOTDIR) ++listing_.Gaps.Unreadable;  // a link to a folder is not entered
      return;
    }
    Enter(folder, std::move(path));
  }

  void Enter(const FolderHandle& folder, std::string path) {
    const std::optional<FileIdentity> identity = IdentityOf(folder);
    if (!identity) {
      ++listing_.Gaps.Unreadable;
      return;
    }
    if (identity->Device != device_) return;  // another file system
    if (!path.empty() && skip_ && skip_(*identity)) return;
    // Recorded when queued, not when listed, so a folder met twice before its turn is queued once.
    // Skipped folders return earlier and never count as repeated.
    if (!entered_.insert({identity->Device, identity->Inode}).second) {
      ++listing_.Gaps.Repeated;
      return;
    }
    pending_.push_back({folder, std::move(path)});
  }

  static std::string PathBelow(const std::string& folder, std::string_view name) {
    return folder.empty() ? std::string(name) : folder + '/' + std::string(name);
  }

  // This and skip_ are references: the caller's objects must outlive the walk.
  const std::stop_token& stop_;
  const std::function<bool(const FileIdentity&)>& skip_;
  InodeWatch* watch_;
  const std::uint64_t device_;
  std::vector<Pending> pending_;
  std::set<std::pair<std::uint64_t, std::uint64_t>> entered_;
  TreeListing listing_;
};

}  // namespace

std::optional<TreeListing> ListTreePacked(const FolderHandle& root, const std::stop_token& stop,
                                          const std::function<bool(const FileIdentity&)>& skip, InodeWatch* watch) {
  if (!root.IsOpen()) return std::nullopt;
  TreeWalk walk(root, stop, skip, watch);
  if (!walk.Run()) return std::nullopt;
  return walk.Take();
}

}  // namespace vask::files
