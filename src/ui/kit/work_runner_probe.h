// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Test seam of the work runner, for tests alone: lets a test hold a running
// work on its own thread while it acts on the window.

#include <cstddef>
#include <functional>

namespace vask {

class QtWorkRunner;

// From now on `probe` runs on the work's thread each time a work of `runner`
// tells its progress; an empty probe removes it. Set while no work runs.
void SetProgressProbe(const QtWorkRunner& runner, std::function<void(std::size_t done)> probe);

}  // namespace vask
