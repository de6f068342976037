// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/platform/file_identity.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sys/sysmacros.h>

#include <array>
#include <chrono>

#include "core/platform/file_paths.h"

namespace vask::files {
namespace {

bool StatPath(const std::string& path, struct stat& st) { return ::stat(path.c_str(), &st) == 0; }

FileIdentity IdentityFrom(const struct stat& st) {
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

DatedIdentity DatedFrom(const struct statx& st) {
  // makedev joins major and minor into the form st_dev has, so an identity from statx compares
  // equal to one IdentityFrom made of the same file.
  DatedIdentity dated{{makedev(st.stx_dev_major, st.stx_dev_minor), st.stx_ino}, std::nullopt};
  // statx succeeds even where the file system keeps no birth time; only the returned mask tells
  // whether the field was filled.
  if (st.stx_mask & STATX_BTIME) {
    dated.BirthNs = static_cast<std::int64_t>(st.stx_btime.tv_sec) * 1'000'000'000 + st.stx_btime.tv_nsec;
  }
  return dated;
}

// Opens the folder `path` relative to `dir_fd` with `flags` beside the
// folder's own; a folder one may enter but not list still takes renames.
int OpenFolderAt(int dir_fd, const char* path, int flags) {
  int fd = ::openat(dir_fd, path, O_RDONLY | O_DIRECTORY | O_CLOEXEC | flags);
  // O_PATH needs no read permission on the folder, and its descriptor still serves as the base of
  // the *at calls.
  if (fd < 0 && errno == EACCES) fd = ::openat(dir_fd, path, O_PATH | O_DIRECTORY | O_CLOEXEC | flags);
  return fd;
}

}  // namespace

FolderHandle FolderHandle::Open(const std::string& path) { return Holding(OpenFolderAt(AT_FDCWD, path.c_str(), 0)); }

FolderHandle FolderHandle::OpenBelow(const FolderHandle& parent, CStringRef name) {
  if (!parent.IsOpen()) return {};
  return Holding(OpenFolderAt(parent.Descriptor(), name.c_str(), O_NOFOLLOW));
}

FolderHandle FolderHandle::Holding(int fd) {
  FolderHandle handle;
  // A failed open leaves the handle empty, so IsOpen is false and Descriptor gives -1.
  if (fd >= 0) {
    // The deleter runs when the last copy of the handle goes, and closes the descriptor before
    // freeing the number that holds it.
    handle.fd_ = std::shared_ptr<const int>(new int(fd), [](const int* owned) {
      ::close(*owned);
      delete owned;
    });
  }
  return handle;
}

std::optional<FileIdentity> IdentityOf(const std::string& path) {
  struct stat st {};
  // Any failure of stat ends here, a folder on the way that may not be searched as well as a
  // missing file.
  if (!StatPath(path, st)) return std::nullopt;
  return IdentityFrom(st);
}

std::optional<FileStamp> StampOf(const std::string& path) {
  struct stat st {};
  if (!StatPath(path, st)) return std::nullopt;
  // All fields come from one stat call, so they describe the same file at the same moment. A
  // change at 2 s and 5 ns is stored as 2000000005.
  return FileStamp{.File = IdentityFrom(st),
                   .Size = static_cast<std::uint64_t>(st.st_size),
                   .ChangedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec,
                   .Regular = S_ISREG(st.st_mode)};
}

std::optional<FileIdentity> IdentityOfEntry(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
  return IdentityFrom(st);
}

std::optional<std::string> LinkTarget(const std::string& path) {
  std::array<char, PATH_MAX> buffer{};
  const ssize_t length = ::readlink(path.c_str(), buffer.data(), buffer.size() - 1);
  if (length <= 0) return std::nullopt;
  // readlink writes no terminating NUL, so the length it returns bounds the string.
  std::string target(buffer.data(), static_cast<std::size_t>(length));
  if (target.starts_with('/')) return target;
  const std::string folder = ExtractFileDir(path);
  if (folder.empty()) return target;
  // A link /a/b to c gives /a/c. The root already ends in its separator, so /b to c gives /c and
  // not //c. Any ".." in the target stays as it is.
  return (folder == "/" ? folder : folder + "/") + target;
}

std::optional<FileIdentity> IdentityOf(const FolderHandle& folder, CStringRef name) {
  struct stat st {};
  if (!folder.IsOpen() || ::fstatat(folder.Descriptor(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    return std::nullopt;
  }
  return IdentityFrom(st);
}

std::optional<FileIdentity> IdentityOf(const FolderHandle& folder) {
  struct stat st {};
  if (!folder.IsOpen() || ::fstat(folder.Descriptor(), &st) != 0) return std::nullopt;
  return IdentityFrom(st);
}

std::optional<FileIdentity> IdentityOfFile(const FolderHandle& folder, CStringRef name) {
  struct stat st {};
  if (!folder.IsOpen() || ::fstatat(folder.Descriptor(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    return std::nullopt;
  }
  if (S_ISDIR(st.st_mode)) return std::nullopt;
  struct stat target {};
  // The second look follows the link, to sort out links to folders. For a dangling link it fails,
  // so the link passes as a file. The identity returned is in either case that of the entry, not
  // of its target.
  if (S_ISLNK(st.st_mode) && ::fstatat(folder.Descriptor(), name.c_str(), &target, 0) == 0 && S_ISDIR(target.st_mode)) {
    return std::nullopt;
  }
  return IdentityFrom(st);
}

std::optional<std::string> CurrentPath(const FolderHandle& folder) {
  if (!folder.IsOpen()) return std::nullopt;
  std::array<char, PATH_MAX> buffer{};
  // The kernel keeps this link pointing at the folder's present path, even after the folder was
  // renamed or moved.
  const std::string link = "/proc/self/fd/" + std::to_string(folder.Descriptor());
  ssize_t length = ::readlink(link.c_str(), buffer.data(), buffer.size() - 1);
  if (length <= 0 || buffer[0] != '/') return std::nullopt;
  std::string path(buffer.data(), static_cast<std::size_t>(length));
  auto identity = IdentityOf(path);
  // The text alone proves nothing: for a removed folder Linux appends " (deleted)", and another
  // folder may stand at the path by now. Only the same device and inode as the open folder's make
  // it the answer.
  if (!identity || identity != IdentityOf(folder)) return std::nullopt;
  return path;
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return StatPath(path, st) && !S_ISDIR(st.st_mode);
}

std::int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::optional<DatedIdentity> DatedIdentityOfFile(const FolderHandle& folder, CStringRef name) {
  struct statx st {};
  constexpr unsigned kMask = STATX_TYPE | STATX_INO | STATX_BTIME;
  if (!folder.IsOpen() || ::statx(folder.Descriptor(), name.c_str(), AT_SYMLINK_NOFOLLOW, kMask, &st) != 0) {
    return std::nullopt;
  }
  // The same sorting as in IdentityOfFile, which has to stay in step with this: a folder or a link
  // to one is refused, a dangling link accepted.
  if (S_ISDIR(st.stx_mode)) return std::nullopt;
  struct stat target {};
  if (S_ISLNK(st.stx_mode) && ::fstatat(folder.Descriptor(), name.c_str(), &target, 0) == 0 &&
      S_ISDIR(target.st_mode)) {
    return std::nullopt;
  }
  return DatedFrom(st);
}

std::optional<DatedIdentity> DatedIdentityOfFolder(const FolderHandle& folder, CStringRef name) {
  struct statx st {};
  constexpr unsigned kMask = STATX_TYPE | STATX_INO | STATX_BTIME;
  // Since the link is not followed, a link to a folder reports the type of a link and fails the
  // S_ISDIR test.
  if (!folder.IsOpen() || ::statx(folder.Descriptor(), name.c_str(), AT_SYMLINK_NOFOLLOW, kMask, &st) != 0 ||
      !S_ISDIR(st.stx_mode)) {
    return std::nullopt;
  }
  return DatedFrom(st);
}

std::optional<DatedIdentity> DatedIdentityOfEntry(const FolderHandle& folder, CStringRef name, bool is_folder) {
  // Both functions check the type themselves, so an entry that is no longer of the kind the caller
  // expects gives nullopt rather than the identity of something else.
  return is_folder ? DatedIdentityOfFolder(folder, name) : DatedIdentityOfFile(folder, name);
}

std::optional<DatedIdentity> DatedIdentityOf(const FolderHandle& folder) {
  struct statx st {};
  // With AT_EMPTY_PATH the empty name stands for the descriptor itself, so no path is looked up
  // and a rename of the folder does not matter.
  if (!folder.IsOpen() || ::statx(folder.Descriptor(), "", AT_EMPTY_PATH, STATX_INO | STATX_BTIME, &st) != 0) {
    return std::nullopt;
  }
  return DatedFrom(st);
}

bool FileExists(const FolderHandle& folder, CStringRef name) { return IdentityOfFile(folder, name).has_value(); }

bool DirectoryExists(const std::string& path) {
  struct stat st {};
  return StatPath(path, st) && S_ISDIR(st.st_mode);
}

bool IsReadOnly(const std::string& path) {
  struct stat st {};
  // A missing file is not read-only, which lets WriteFavorites go on to create it. One write bit
  // for anyone is enough for false: 0444 is read-only, 0464 is not.
  return StatPath(path, st) && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace vask::files
