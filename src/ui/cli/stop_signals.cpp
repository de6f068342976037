// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/cli/stop_signals.h"

#include <pthread.h>

#include "core/platform/assert.h"

namespace vask {
namespace {

// Ends the watcher: sent to its thread alone, never taken as a stop.
constexpr int kEndWatch = SIGUSR1;

// A second signal, when the work does not stop soon enough: the process
// ends as the signal ends it by default. Even then the batch's records name
// every rename it made, so the undo finds them all.
void EndAtOnce(int signal) {
  std::signal(signal, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  std::raise(signal);
}

}  // namespace

SignalStopRunner::SignalStopRunner() {
  std::signal(SIGPIPE, SIG_IGN);
  sigemptyset(&signals_);
  for (int signal : {SIGINT, SIGTERM, kEndWatch}) sigaddset(&signals_, signal);
  const int blocked = pthread_sigmask(SIG_BLOCK, &signals_, nullptr);
  VASK_ASSERT(blocked == 0);
  watcher_ = std::thread([this] {
    for (;;) {
      int signal = 0;
      if (sigwait(&signals_, &signal) != 0 || signal == kEndWatch) return;
      int none = 0;
      if (!stop_signal_.compare_exchange_strong(none, signal)) EndAtOnce(signal);
      stop_.request_stop();
    }
  });
}

SignalStopRunner::~SignalStopRunner() {
  pthread_kill(watcher_.native_handle(), kEndWatch);
  watcher_.join();
}

void SignalStopRunner::Run(const std::function<void(const WorkControl&)>& work) {
  const WorkControl control{.Stop = stop_.get_token(), .Progress = {}};
  work(control);
}

}  // namespace vask
