// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Test seam of the file services, for tests alone: makes a file operation
// fail the way a full disk or a pulled drive would, kills the process in the
// middle of its work, or has the no-replace rename meet another file system
// than the one it runs on.

#include <system_error>

namespace vask::files {

// The nth next call (1 = the next one) of `op` fails with `error`; the calls
// before and after it behave normally; 0 disarms it. Rename is
// RenameNoReplace; Write is OutputFile::Write and the writes of a
// ReplacingFile, where WriteAndCommit is one call whose kill comes after the
// commit; Read is the reading of a file or its start; RenameStep is one of
// the system renames, links and unlinks a RenameNoReplace makes (a fallback
// makes several). With `times`, that call and the `times - 1` after it fail.
enum class FaultOp { Rename, Write, Read, RenameStep };
void InjectFault(FaultOp op, int nth, std::errc error, int times = 1);
// For a process that dies in the middle of its work: the nth next call of
// `op` does its work and then kills the process with SIGKILL.
void InjectKill(FaultOp op, int nth);

// How the file system under RenameNoReplace answers, as the seam makes it
// answer on any file system.
struct FileSystemAnswers {
  // Names alike but for ASCII letter case name one entry, which keeps the
  // case it was made with (FAT, exFAT).
  bool CaseInsensitive = false;
  // With CaseInsensitive: a rename onto another case of the same name
  // succeeds and changes nothing, as some kernels' FAT does.
  bool RenameKeepsCase = false;
  // renameat2 refuses RENAME_NOREPLACE with EINVAL (exFAT through FUSE,
  // some network file systems).
  bool NoRenameNoReplace = false;
  // link() fails with EPERM: the file system has no hard links.
  bool NoLinks = false;
};
// From now on RenameNoReplace meets a file system that answers so.
void AnswerAs(const FileSystemAnswers& answers);

// Disarms every fault and kill, and gives back the file system's own answers.
void ClearFaults();

}  // namespace vask::files
