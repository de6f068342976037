// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the file services meet the test seam of file_faults.h: included by
// the file services alone.

#include <sys/stat.h>

#include <system_error>

#include "core/platform/file_faults.h"

namespace vask::files {

// True, with `error` and errno set, when this call of `op` is the one armed
// to fail.
bool ConsumeFault(FaultOp op, std::error_code& error);
// Called once a call of `op` has done its work: kills the process when this
// call is the one armed to die.
void KillIfArmed(FaultOp op);

// The system calls of the no-replace rename, on names relative to the open
// folder `dir_fd`, as the file system of AnswerAs answers them: -1 with
// errno set when they fail, as the calls themselves.
int RenameInFolder(int dir_fd, const char* from, const char* to, unsigned flags);
int LinkInFolder(int dir_fd, const char* from, const char* to);
int UnlinkInFolder(int dir_fd, const char* name);
// fstatat of the entry itself (a link is not followed).
int StatInFolder(int dir_fd, const char* name, struct stat& st);

}  // namespace vask::files
