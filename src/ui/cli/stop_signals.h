// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Ctrl+C (SIGINT) and SIGTERM as the stop of the long work: the scan ends
// early, the batch after the rename in flight, with its log exact. The
// signals are blocked in every thread and taken by one thread of their own,
// which only requests the stop: nothing runs inside a signal handler. A
// second signal ends the process at once, as it would by default.

#include <atomic>
#include <csignal>
#include <functional>
#include <stop_token>
#include <thread>

#include "core/platform/work_control.h"

namespace vask {

class SignalStopRunner : public WorkRunner {
 public:
  // Blocks the signals in the calling thread and every thread it starts from
  // now on; make it before any other thread. Ignores SIGPIPE, so that output
  // into a closed pipe is an error the run reports.
  SignalStopRunner();
  ~SignalStopRunner() override;
  SignalStopRunner(const SignalStopRunner&) = delete;
  SignalStopRunner& operator=(const SignalStopRunner&) = delete;

  // Runs work(control) on the calling thread, stopped by the signals.
  void Run(const std::function<void(const WorkControl&)>& work) override;

  // The signal that asked for the stop, or 0 while none did.
  int StopSignal() const { return stop_signal_.load(); }

 private:
  std::stop_source stop_;
  std::atomic<int> stop_signal_{0};
  sigset_t signals_;
  std::thread watcher_;
};

}  // namespace vask
