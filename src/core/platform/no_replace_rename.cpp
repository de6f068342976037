// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/platform/no_replace_rename.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "core/platform/fault_points.h"
#include "core/platform/file_paths.h"
#include "core/platform/folder_listing.h"

namespace vask::files {
namespace {

std::error_code LastError() { return {errno, std::system_category()}; }

// The names of every rename below are resolved relative to `dir_fd`: an open
// folder, or AT_FDCWD for paths.
bool FolderHasExactEntry(int dir_fd, const std::string& folder, const std::string& name) {
  auto entries = ListFolderAt(dir_fd, folder);
  return entries && std::any_of(entries->begin(), entries->end(), [&](const FolderEntry& e) { return e.Name == name; });
}

// On a case-insensitive file system (a FAT stick) the target of a rename that
// only changes letter case resolves to the source itself. Only then may the
// plain rename run: the target name is then no entry of its own.
bool IsSameFileUnderOtherCase(int dir_fd, CStringRef from, CStringRef to) {
  struct stat a {
  }, b{};
  if (StatInFolder(dir_fd, from.c_str(), a) != 0 || StatInFolder(dir_fd, to.c_str(), b) != 0) return false;
  if (a.st_dev != b.st_dev || a.st_ino != b.st_ino) return false;
  if (ExtractFileDir(from.c_str()) != ExtractFileDir(to.c_str())) return false;
  return !FolderHasExactEntry(dir_fd, ExtractFileDir(to.c_str()), ExtractFileName(to.c_str()));
}

bool RenameAt(int dir_fd, CStringRef from, CStringRef to, unsigned flags) {
  return RenameInFolder(dir_fd, from.c_str(), to.c_str(), flags) == 0;
}

// The answers of a file system that has no RENAME_NOREPLACE.
bool LacksNoReplace(int code) { return code == EINVAL || code == ENOSYS || code == ENOTSUP; }

// The answers of link() on a file system without hard links.
bool LacksLinks(int code) { return code == EPERM || code == EOPNOTSUPP; }

// A rename the file system cannot make without the risk of replacing a file.
std::error_code CannotRenameSafely() { return std::make_error_code(std::errc::operation_not_supported); }

// Moves `from` to `to` through a free temporary name beside it, never
// replacing anything; on failure of the second step the file goes back. The
// temporary name is told to `temporary` before the first step, and when the
// file cannot go back, where it is left.
std::error_code RenameThroughTemporaryName(int dir_fd, CStringRef from, CStringRef to, TemporaryName* temporary) {
  std::string folder = ExtractFileDir(to.c_str());
  std::string prefix = (folder.empty() ? "" : folder + "/") + ".vask-rename-" + std::to_string(::getpid()) + "-";
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string temp = prefix + std::to_string(attempt);
    struct stat st {};
    if (StatInFolder(dir_fd, temp.c_str(), st) == 0) continue;
    if (temporary && temporary->BeforeMove && !temporary->BeforeMove(temp)) {
      return std::make_error_code(std::errc::io_error);
    }
    if (!RenameAt(dir_fd, from, temp, RENAME_NOREPLACE)) {
      if (errno == EEXIST) continue;
      return LacksNoReplace(errno) ? CannotRenameSafely() : LastError();
    }
    if (RenameAt(dir_fd, temp, to, RENAME_NOREPLACE)) return {};
    std::error_code error = LastError();
    if (!RenameAt(dir_fd, temp, from, RENAME_NOREPLACE) && temporary) temporary->Stranded = temp;
    return error;
  }
  return std::make_error_code(std::errc::file_exists);
}

// Changes only the letter case of a name on a case-insensitive file system.
// Some kernels take rename() of a name onto the same file for a no-op that
// succeeds; the folder is read back, and the name goes through a temporary
// one when the new case did not take.
std::error_code RenameLetterCase(int dir_fd, CStringRef from, CStringRef to, TemporaryName* temporary) {
  if (!RenameAt(dir_fd, from, to, 0)) return LastError();
  if (FolderHasExactEntry(dir_fd, ExtractFileDir(to.c_str()), ExtractFileName(to.c_str()))) return {};
  return RenameThroughTemporaryName(dir_fd, from, to, temporary);
}

// For file systems without RENAME_NOREPLACE: link() fails when the target
// exists, so no file is ever replaced. A change of letter case alone needs no
// link on a case-insensitive one; without links nothing else can be renamed
// safely.
std::error_code LinkThenUnlink(int dir_fd, CStringRef from, CStringRef to, TemporaryName* temporary) {
  if (LinkInFolder(dir_fd, from.c_str(), to.c_str()) != 0) {
    const int code = errno;
    if ((code == EEXIST || LacksLinks(code)) && IsSameFileUnderOtherCase(dir_fd, from, to)) {
      return RenameLetterCase(dir_fd, from, to, temporary);
    }
    return LacksLinks(code) ? CannotRenameSafely() : std::error_code(code, std::system_category());
  }
  if (UnlinkInFolder(dir_fd, from.c_str()) != 0) {
    std::error_code error = LastError();
    (void)UnlinkInFolder(dir_fd, to.c_str());  // the link is taken back as far as the system lets it
    return error;
  }
  return {};
}

// The rename of RenameNoReplace, without the test seam.
std::error_code MoveWithoutReplacing(int dir_fd, CStringRef from, CStringRef to, TemporaryName* temporary) {
  if (RenameAt(dir_fd, from, to, RENAME_NOREPLACE)) return {};
  int code = errno;
  if (LacksNoReplace(code)) return LinkThenUnlink(dir_fd, from, to, temporary);
  if (code == EEXIST && IsSameFileUnderOtherCase(dir_fd, from, to))
    return RenameLetterCase(dir_fd, from, to, temporary);
  return {code, std::system_category()};
}

std::error_code RenameWithSeam(int dir_fd, CStringRef from, CStringRef to, TemporaryName* temporary) {
  std::error_code error;
  if (ConsumeFault(FaultOp::Rename, error)) return error;
  error = MoveWithoutReplacing(dir_fd, from, to, temporary);
  KillIfArmed(FaultOp::Rename);
  return error;
}

}  // namespace

std::error_code RenameNoReplace(const FolderHandle& folder, CStringRef from, CStringRef to, TemporaryName* temporary) {
  if (!folder.IsOpen()) return std::make_error_code(std::errc::bad_file_descriptor);
  return RenameWithSeam(folder.Descriptor(), from, to, temporary);
}

}  // namespace vask::files
