// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/platform/work_control.h"

namespace vask {
namespace {

// Calls the work directly, so what it throws reaches the caller by plain unwinding.
class InlineRunner : public WorkRunner {
 public:
  void Run(const std::function<void(const WorkControl&)>& work) override { work(WorkControl{}); }
};

}  // namespace

WorkRunner& WorkHere() {
  // Holds no state, so callers can share it.
  static InlineRunner runner;
  return runner;
}

}  // namespace vask
