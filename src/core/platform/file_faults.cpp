// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/platform/fault_points.h"

#include <signal.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>

namespace vask::files {
namespace {

// The armed faults of the test seam: the nth next call of each operation fails.
struct Fault {
  int countdown = 0;  // 0: not armed
  std::errc error{};
};
std::array<Fault, 3> faults;
std::array<int, 3> kills{};  // countdowns of the armed kills; 0: not armed

}  // namespace

bool ConsumeFault(FaultOp op, std::error_code& error) {
  Fault& fault = faults[static_cast<std::size_t>(op)];
  if (fault.countdown == 0 || --fault.countdown > 0) return false;
  error = std::make_error_code(fault.error);
  errno = error.value();
  return true;
}

void KillIfArmed(FaultOp op) {
  int& countdown = kills[static_cast<std::size_t>(op)];
  if (countdown > 0 && --countdown == 0) ::raise(SIGKILL);
}

void InjectFault(FaultOp op, int nth, std::errc error) {
  faults[static_cast<std::size_t>(op)] = {std::max(nth, 0), error};
}

void InjectKill(FaultOp op, int nth) { kills[static_cast<std::size_t>(op)] = std::max(nth, 0); }

void ClearFaults() {
  faults = {};
  kills = {};
}

}  // namespace vask::files
