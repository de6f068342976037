// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which file a path or a name in an open folder names, and what is there.
//
// Paths are std::string of bytes in the file system's encoding, with "/" as
// separator.

#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace vask::files {

// A NUL-terminated name lent to a system call: a literal, a std::string, or
// any string type that has c_str(). Converts implicitly, as the string lent
// would, and lives no longer than the call.
class CStringRef {
 public:
  CStringRef(const char* text) : text_(text) {}
  template <class Text>
  requires requires(const Text& text) {
    { text.c_str() } -> std::convertible_to<const char*>;
  }
  CStringRef(const Text& text) : text_(text.c_str()) {}
  const char* c_str() const { return text_; }

 private:
  const char* text_;
};

// A folder held open, so that names resolved in it stay in that folder even
// when another folder takes its path. Copies share one descriptor, which is
// closed with the last of them.
class FolderHandle {
 public:
  FolderHandle() = default;  // no folder
  // Opens the folder at `path`; a handle that is not open when it cannot.
  [[nodiscard]] static FolderHandle Open(const std::string& path);
  // Opens the folder `name` of the open `parent`, never through a link: a
  // handle that is not open when `name` is no folder, or a link to one.
  [[nodiscard]] static FolderHandle OpenBelow(const FolderHandle& parent, CStringRef name);
  bool IsOpen() const { return fd_ != nullptr; }
  // The descriptor, or -1 when not open.
  int Descriptor() const { return fd_ ? *fd_ : -1; }

 private:
  static FolderHandle Holding(int fd);  // owns `fd` when it is one
  std::shared_ptr<const int> fd_;
};

// Which file a path names: its device and inode.
struct FileIdentity {
  std::uint64_t Device = 0;
  std::uint64_t Inode = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};
// The identity of the file at `path`, links followed; nullopt when nothing is there.
[[nodiscard]] std::optional<FileIdentity> IdentityOf(const std::string& path);
// What a file at a path was when the program last read or wrote it: which
// file, its size and when it was last changed. A save compares it with the
// file there now, so that it never replaces a file it did not write.
struct FileStamp {
  FileIdentity File;
  std::uint64_t Size = 0;
  std::int64_t ChangedNs = 0;  // the time of the last change of content, in nanoseconds
  bool Regular = false;        // a regular file, not a folder, FIFO, device or socket
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};
// The stamp of the file at `path`, links followed; nullopt when nothing is there.
[[nodiscard]] std::optional<FileStamp> StampOf(const std::string& path);

// The identity of the entry at `path` itself: a link is not followed.
[[nodiscard]] std::optional<FileIdentity> IdentityOfEntry(const std::string& path);
// The path the link at `path` names, made absolute against the link's folder
// when relative; nullopt when `path` is no link.
[[nodiscard]] std::optional<std::string> LinkTarget(const std::string& path);
// The identity of the entry `name` of `folder` itself (a link is not followed).
[[nodiscard]] std::optional<FileIdentity> IdentityOf(const FolderHandle& folder, CStringRef name);
// The identity of the open folder.
[[nodiscard]] std::optional<FileIdentity> IdentityOf(const FolderHandle& folder);
// The identity of the entry `name` of `folder` itself when it is a file or a
// link to anything but a folder; nullopt for a folder and for nothing.
[[nodiscard]] std::optional<FileIdentity> IdentityOfFile(const FolderHandle& folder, CStringRef name);
// A file's identity beside when it was made, where the file system tells
// (statx's birth time: ext4, btrfs, xfs, tmpfs; not FAT or most network file
// systems). A number the system freed goes to the next file made, so only
// the birth time tells a file made again under a reused inode number from
// the one that had it.
struct DatedIdentity {
  FileIdentity File;
  std::optional<std::int64_t> BirthNs;  // nanoseconds since 1970; none where the file system keeps none
};
// The system's time now, in nanoseconds since 1970, as birth times count it.
[[nodiscard]] std::int64_t NowNs();
// IdentityOfFile, with the birth time: one system call.
[[nodiscard]] std::optional<DatedIdentity> DatedIdentityOfFile(const FolderHandle& folder, CStringRef name);
// The identity and birth time of the entry `name` of `folder` when it is a
// folder itself, never a link to one; nullopt for anything else.
[[nodiscard]] std::optional<DatedIdentity> DatedIdentityOfFolder(const FolderHandle& folder, CStringRef name);
// DatedIdentityOfFolder when `is_folder`, else DatedIdentityOfFile.
[[nodiscard]] std::optional<DatedIdentity> DatedIdentityOfEntry(const FolderHandle& folder, CStringRef name,
                                                                bool is_folder);
// The identity and birth time of the open folder.
[[nodiscard]] std::optional<DatedIdentity> DatedIdentityOf(const FolderHandle& folder);
// The absolute path that names the open folder now, checked against the
// folder itself; nullopt when none does (it was removed).
[[nodiscard]] std::optional<std::string> CurrentPath(const FolderHandle& folder);

// True for an existing path that is not a folder (links followed).
[[nodiscard]] bool FileExists(const std::string& path);
// True when the entry `name` of the open `folder` is there and is no folder,
// as the folder lists it: a link counts by itself, never followed, unless it
// names a folder (a dangling link is a file here).
[[nodiscard]] bool FileExists(const FolderHandle& folder, CStringRef name);
// True for an existing folder (links followed).
[[nodiscard]] bool DirectoryExists(const std::string& path);
// True when `path` exists and its mode has no write bit. It is a property of
// the file, not of who asks: root may write such a file all the same.
[[nodiscard]] bool IsReadOnly(const std::string& path);

}  // namespace vask::files
