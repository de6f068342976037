// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Holds a window's running work on its own thread while the test acts on the
// window, so that a test stops a scan or a batch that is really running,
// whatever the speed of the machine.

#include <QTimer>

#include <cstddef>
#include <functional>
#include <latch>
#include <utility>

#include "ui/kit/work_runner.h"
#include "ui/kit/work_runner_probe.h"

namespace vask::testing {

// The first time the work of `runner` tells progress that `when` accepts,
// the work waits there until `act` has run on the window's thread, which
// handles events while the work runs. The two threads meet on latches only,
// which ThreadSanitizer sees, not on Qt's event queue, which it does not.
class HeldWork {
 public:
  HeldWork(QtWorkRunner& runner, std::function<bool(std::size_t done)> when, std::function<void()> act)
      : runner_(runner), when_(std::move(when)), act_(std::move(act)) {
    SetProgressProbe(runner_, [this](std::size_t done) { Hold(done); });
    QObject::connect(&poll_, &QTimer::timeout, &poll_, [this] { ActWhenHeld(); });
    poll_.start(1);
  }
  ~HeldWork() { SetProgressProbe(runner_, {}); }
  HeldWork(const HeldWork&) = delete;
  HeldWork& operator=(const HeldWork&) = delete;

  // True once the work was held and `act` ran.
  bool Held() const { return acted_.try_wait(); }

 private:
  // On the work's thread.
  void Hold(std::size_t done) {
    if (reached_.try_wait() || !when_(done)) return;
    reached_.count_down();
    acted_.wait();
  }

  // On the window's thread.
  void ActWhenHeld() {
    if (!reached_.try_wait()) return;
    poll_.stop();
    act_();  // a failed check returns from it early
    acted_.count_down();
  }

  QtWorkRunner& runner_;
  std::function<bool(std::size_t)> when_;
  std::function<void()> act_;
  std::latch reached_{1};
  std::latch acted_{1};
  QTimer poll_;
};

}  // namespace vask::testing
