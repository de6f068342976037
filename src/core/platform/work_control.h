// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How a caller follows and stops a long piece of work, a scan or a batch, that
// may run on a thread of its own while a window stays alive, and what runs it.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <stop_token>

namespace vask {

struct WorkControl {
  std::stop_token Stop;  // once requested, the work ends early
  // Told now and then how many items of how many are done; never once an
  // item in a large piece of work. May be empty.
  std::function<void(std::size_t done, std::size_t total)> Progress;
};

// True when `stop` is requested, looked at for one item in 65,536: loops over
// millions of small items stay stoppable without paying for the look.
inline bool StopRequestedAt(std::size_t item, const std::stop_token& stop) {
  return item % 65536 == 0 && stop.stop_requested();
}

// Reports the progress of `total` items at the start, each time another
// hundredth of them (at least one item) is done, and at the end.
class ProgressSteps {
 public:
  ProgressSteps(const WorkControl& control, std::size_t total)
      : control_(control), total_(total), step_(std::max<std::size_t>(1, total / 100)) {
    Report(0);
  }
  // Tells that `done` items are done; reports when a step is reached.
  void Done(std::size_t done) {
    if (done >= reported_ + step_ || (done == total_ && reported_ != total_)) Report(done);
  }

 private:
  void Report(std::size_t done) {
    reported_ = done;
    if (control_.Progress) control_.Progress(done, total_);
  }
  const WorkControl& control_;
  std::size_t total_;
  std::size_t step_;
  std::size_t reported_ = 0;
};

// Runs the long pieces of work of the commands.
class WorkRunner {
 public:
  virtual ~WorkRunner() = default;
  // Runs work(control) and returns once it has ended, rethrowing what it threw.
  virtual void Run(const std::function<void(const WorkControl&)>& work) = 0;
};

// The runner without a window: the work runs at once on the calling thread,
// shows nothing and is never stopped.
WorkRunner& WorkHere();

}  // namespace vask
