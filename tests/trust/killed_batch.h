// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A rename command run in a child process that the file seam kills, as a
// crash or a kill -9 would end it.

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "core/platform/file_faults.h"
#include "core/workflow/batch_rename.h"
#include "support/scripted_interaction.h"

namespace vask::testing {

// Runs the rename command of `list` in a child that the file seam kills with
// SIGKILL right after the nth call of `op`. True when the child was killed,
// false when the batch ended before that call.
inline bool RenameInAChildKilledAfter(CandidateList& list, const std::string& log_path, files::FaultOp op, int nth) {
  const pid_t child = ::fork();
  if (child == 0) {
    ScriptedInteraction ui([](const std::string&, const ScriptedInteraction::Where&) {});
    ui.ExpectMessageBox(u"リネームを行います。", u"確認", Buttons::OkCancel, Icon::Information, Answer::Ok);
    files::InjectKill(op, nth);
    RenameCheckedRows(list, log_path, ui);
    ::_exit(0);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return false;
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

}  // namespace vask::testing
