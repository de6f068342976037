// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/workflow/history_lock.h"

#include <chrono>
#include <thread>
#include <utility>

#include "core/platform/file_writes.h"
#include "core/platform/translation.h"
#include "core/workflow/history_files.h"

namespace vask {
namespace {

using Outcome = HistoryAccess::Outcome;

// How often a batch waiting for the lock looks again.
constexpr std::chrono::milliseconds kLockPoll{20};

// One attempt that does not wait. Cancelled means busy here, not that the user cancelled:
// WaitForLock and LockHistoryForBatch both test for it to go on waiting or to ask, and a wait the
// user stops can then return it unchanged.
HistoryAccess TryLock(const std::string& log_path) {
  auto [outcome, lock] = files::FileLock::TryLock(HistoryLockPath(log_path));
  if (outcome == files::FileLock::Outcome::Locked) return {Outcome::Locked, std::move(lock)};
  return {outcome == files::FileLock::Outcome::Busy ? Outcome::Cancelled : Outcome::Unlocked, std::nullopt};
}

// Waits for the lock until it is had, cannot be had, or the user stops.
HistoryAccess WaitForLock(const std::string& log_path, WorkRunner& runner) {
  HistoryAccess access;
  runner.Run([&](const WorkControl& control) {
    // The outcome is tested before the stop, so a lock won by the latest attempt is kept and
    // returned even when a stop came in meanwhile.
    for (access = TryLock(log_path); access.What == Outcome::Cancelled && !control.Stop.stop_requested();
         access = TryLock(log_path)) {
      std::this_thread::sleep_for(kLockPoll);
    }
  });
  return access;
}

}  // namespace

HistoryAccess LockHistoryForBatch(const std::string& log_path, Interaction& ui, WorkRunner& runner) {
  // The folder comes first because the lock file lies inside it. Without a folder the default
  // result says Unlocked and holds no lock.
  if (!files::MakeFolder(HistoryFolder(log_path))) return {};
  HistoryAccess access = TryLock(log_path);
  if (access.What != Outcome::Cancelled) return access;
  // Busy: another copy's batch is running.
  switch (ui.MessageBox(Owner::MainWindow,
                        VASK_TR("BatchRename",
                                "別のリネームが履歴に書き込んでいます。\n終わるまで待ちますか？\n"
                                "（いいえを選ぶと、元に戻せないままリネームします。）"),
                        VASK_TR("BatchRename", "確認"), Buttons::YesNoCancel, Icon::Question)) {
    case Answer::Yes: return WaitForLock(log_path, runner);
    case Answer::No: return {Outcome::WithoutLog, std::nullopt};
    default: return {Outcome::Cancelled, std::nullopt};
  }
}

}  // namespace vask
