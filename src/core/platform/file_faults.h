// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Test seam of the file services, for tests alone: makes a file operation
// fail the way a full disk or a pulled drive would, or kills the process in
// the middle of its work.

#include <system_error>

namespace vask::files {

// The nth next call (1 = the next one) of `op` fails with `error`; the calls
// before and after it behave normally; 0 disarms it. Rename is
// RenameNoReplace; Write is OutputFile::Write and the writes of a
// ReplacingFile, where WriteAndCommit is one call whose kill comes after the
// commit; Read is the reading of a file or its start.
enum class FaultOp { Rename, Write, Read };
void InjectFault(FaultOp op, int nth, std::errc error);
// For a process that dies in the middle of its work: the nth next call of
// `op` does its work and then kills the process with SIGKILL.
void InjectKill(FaultOp op, int nth);
// Disarms every fault and kill.
void ClearFaults();

}  // namespace vask::files
