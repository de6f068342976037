// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The entries of a folder: sorted as a person reads them, or packed in the
// order the file system gives them for folders of a million files.

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/platform/file_identity.h"

namespace vask::files {

struct FolderEntry {
  std::string Name;  // bare name bytes, never "." or ".."
  bool IsFolder;     // a folder, or a link to one
};

// The entries of `folder`, sorted by name the way a person reads a listing
// (ASCII letters without regard to case, then byte order). nullopt when the
// folder cannot be opened.
[[nodiscard]] std::optional<std::vector<FolderEntry>> ListFolder(const std::string& folder);
// ListFolder of an open folder.
[[nodiscard]] std::optional<std::vector<FolderEntry>> ListFolder(const FolderHandle& folder);
// ListFolder of `folder`, a path relative to the open folder `dir_fd` ("" for
// that folder itself, AT_FDCWD for the working folder).
[[nodiscard]] std::optional<std::vector<FolderEntry>> ListFolderAt(int dir_fd, const std::string& folder);

// The entries of a folder, their names packed one after the other, in the
// order the file system gives them: a folder of a million files costs no
// allocation a name.
class PackedListing {
 public:
  std::size_t Size() const { return ends_.size(); }
  // The bytes of all the names together.
  std::size_t Bytes() const { return bytes_.size(); }
  std::string_view Name(std::size_t i) const {
    const std::size_t start = i == 0 ? 0 : ends_[i - 1];
    return std::string_view(bytes_).substr(start, ends_[i] - start);
  }
  // A folder, or a link to one.
  bool IsFolder(std::size_t i) const { return folders_[i]; }
  // Adds an entry. Throws std::length_error past 4 GiB of names, which ends
  // of 32 bits cannot hold: far more than memory holds rows for.
  void Add(std::string_view name, bool is_folder) {
    if (bytes_.size() + name.size() > std::numeric_limits<std::uint32_t>::max())
      throw std::length_error("listing full");
    bytes_.append(name);
    ends_.push_back(static_cast<std::uint32_t>(bytes_.size()));
    folders_.push_back(is_folder);
  }
  // Runs work(0) .. work(parts - 1), on threads of their own maybe, and
  // returns when all have ended.
  using PartRunner = std::function<void(std::size_t parts, const std::function<void(std::size_t part)>& work)>;
  // Adds the files `names`, in order, as Add would one by one, the names
  // copied in `parts` parts through `run`.
  void AddFiles(std::span<const std::string_view> names, std::size_t parts, const PartRunner& run);

 private:
  std::string bytes_;
  std::vector<std::uint32_t> ends_;
  std::vector<bool> folders_;
};

// Files a listing looks out for by the inode numbers it reads with the names,
// so that only the few entries that may be one of them need a stat.
struct InodeWatch {
  std::vector<std::uint64_t> Inodes;      // the inode numbers looked out for
  std::unordered_set<std::string> Names;  // filled by the listing: the files that may be one of them
  // True for an entry listed with `inode` and the dirent `type`: one of the
  // inodes, a link (the file it names may be one) or an entry of unknown type.
  [[nodiscard]] bool MayBeWatched(std::uint64_t inode, unsigned char type) const;
};

// The entries of the open `folder`, "." and ".." left out. nullopt when the
// folder cannot be read, and when `stop` is requested before the listing is
// complete. With `watch`, adds to watch->Names the files that may be one of
// its inodes.
[[nodiscard]] std::optional<PackedListing> ListFolderPacked(const FolderHandle& folder,
                                                            const std::stop_token& stop = {},
                                                            InodeWatch* watch = nullptr);
// Calls `each(name, inode)` for every entry of the open `folder` that the
// listing does not show as a folder, with the inode number the listing gives
// it, in the order the file system gives them, until `each` returns false.
// Links and entries of unknown type are among them, unread: a stat of each
// would cost, in a folder of a million links, what the listing saves. False
// when the folder cannot be read that far.
[[nodiscard]] bool ListFileInodes(const FolderHandle& folder,
                                  const std::function<bool(std::string_view, std::uint64_t)>& each);
// True when the listing of `folder` gives each entry the inode number a stat
// of it gives: decided by its file system, true only for the local ones known
// to (ext2/3/4, XFS, Btrfs, tmpfs, F2FS). Overlay file systems, for one, may
// list a file under another number than a stat finds.
[[nodiscard]] bool ListsTrueInodes(const FolderHandle& folder);

// True when the entry named `a` comes before the one named `b` in the order
// of ListFolder.
[[nodiscard]] bool ListsBefore(std::string_view a, std::string_view b);
// The first eight bytes of a name as a number that orders names as
// ListsBefore does: the name of the smaller number comes first; equal numbers
// leave the order to ListsBefore.
[[nodiscard]] std::uint64_t ListingPrefix(std::string_view name);

}  // namespace vask::files
