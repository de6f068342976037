// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/platform/fault_points.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <string>
#include <string_view>

#include "core/platform/file_paths.h"
#include "core/platform/folder_listing.h"

namespace vask::files {
namespace {

// The armed faults of the test seam: the nth next call of each operation
// fails, and `times - 1` calls after it.
struct Fault {
  int countdown = 0;  // 0: not armed
  int times = 0;
  std::errc error{};
};
std::array<Fault, 4> faults;
std::array<int, 4> kills{};  // countdowns of the armed kills; 0: not armed
FileSystemAnswers answers;

bool StatExact(int dir_fd, const std::string& name, struct stat& st) {
  return ::fstatat(dir_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) { return fold(x) == fold(y); });
}

// The entry `name` stands for: itself when it is there or names are told by
// case, else on a case-insensitive file system the entry of its folder alike
// but for case, if there is one.
std::string Resolve(int dir_fd, const char* name) {
  struct stat st {};
  if (!answers.CaseInsensitive || StatExact(dir_fd, name, st)) return name;
  const std::string folder = ExtractFileDir(name);
  const std::string base = ExtractFileName(name);
  const auto entries = ListFolderAt(dir_fd, folder);
  if (!entries) return name;
  for (const FolderEntry& entry : *entries) {
    if (EqualIgnoringAsciiCase(entry.Name, base)) return folder.empty() ? entry.Name : folder + "/" + entry.Name;
  }
  return name;
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// -1 with errno set to `code`, as a failed system call.
int Refuse(int code) {
  errno = code;
  return -1;
}

// The result of a step, once a kill armed on the steps has had its turn.
int AfterStep(int result) {
  const int code = errno;
  KillIfArmed(FaultOp::RenameStep);
  errno = code;
  return result;
}

}  // namespace

bool ConsumeFault(FaultOp op, std::error_code& error) {
  Fault& fault = faults[static_cast<std::size_t>(op)];
  if (fault.countdown == 0) return false;
  if (fault.countdown > 1) {
    --fault.countdown;
    return false;
  }
  if (--fault.times <= 0) fault.countdown = 0;
  error = std::make_error_code(fault.error);
  errno = error.value();
  return true;
}

void KillIfArmed(FaultOp op) {
  int& countdown = kills[static_cast<std::size_t>(op)];
  if (countdown > 0 && --countdown == 0) ::raise(SIGKILL);
}

int RenameInFolder(int dir_fd, const char* from, const char* to, unsigned flags) {
  std::error_code fault;
  if (ConsumeFault(FaultOp::RenameStep, fault)) return -1;
  if (answers.NoRenameNoReplace && (flags & RENAME_NOREPLACE) != 0) return AfterStep(Refuse(EINVAL));
  if (!answers.CaseInsensitive) return AfterStep(::renameat2(dir_fd, from, dir_fd, to, flags));
  const std::string source = Resolve(dir_fd, from);
  const std::string target = Resolve(dir_fd, to);
  if (target == to) return AfterStep(::renameat2(dir_fd, source.c_str(), dir_fd, to, flags));
  // `to` names, under another case, an entry that is there.
  if ((flags & RENAME_NOREPLACE) != 0) return AfterStep(Refuse(EEXIST));
  struct stat a {
  }, b{};
  if (StatExact(dir_fd, source, a) && StatExact(dir_fd, target, b) && SameFile(a, b)) {
    if (answers.RenameKeepsCase) return AfterStep(0);
    return AfterStep(::renameat2(dir_fd, source.c_str(), dir_fd, to, flags));
  }
  return AfterStep(::renameat2(dir_fd, source.c_str(), dir_fd, target.c_str(), flags));
}

int LinkInFolder(int dir_fd, const char* from, const char* to) {
  std::error_code fault;
  if (ConsumeFault(FaultOp::RenameStep, fault)) return -1;
  if (answers.NoLinks) return AfterStep(Refuse(EPERM));
  if (!answers.CaseInsensitive) return AfterStep(::linkat(dir_fd, from, dir_fd, to, 0));
  if (Resolve(dir_fd, to) != to) return AfterStep(Refuse(EEXIST));
  return AfterStep(::linkat(dir_fd, Resolve(dir_fd, from).c_str(), dir_fd, to, 0));
}

int UnlinkInFolder(int dir_fd, const char* name) {
  std::error_code fault;
  if (ConsumeFault(FaultOp::RenameStep, fault)) return -1;
  if (!answers.CaseInsensitive) return AfterStep(::unlinkat(dir_fd, name, 0));
  return AfterStep(::unlinkat(dir_fd, Resolve(dir_fd, name).c_str(), 0));
}

int StatInFolder(int dir_fd, const char* name, struct stat& st) {
  if (!answers.CaseInsensitive) return ::fstatat(dir_fd, name, &st, AT_SYMLINK_NOFOLLOW);
  return ::fstatat(dir_fd, Resolve(dir_fd, name).c_str(), &st, AT_SYMLINK_NOFOLLOW);
}

void InjectFault(FaultOp op, int nth, std::errc error, int times) {
  faults[static_cast<std::size_t>(op)] = {std::max(nth, 0), std::max(times, 1), error};
}

void InjectKill(FaultOp op, int nth) { kills[static_cast<std::size_t>(op)] = std::max(nth, 0); }

void AnswerAs(const FileSystemAnswers& given) { answers = given; }

void ClearFaults() {
  faults = {};
  kills = {};
  answers = {};
}

}  // namespace vask::files
