// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The edge between the windows and the program: what a command throws stops
// here, shown to the user, and never crosses into Qt's event handling.

#include <functional>

#include "core/platform/interaction.h"

namespace vask {

// Runs `command`; an exception it throws goes no further: its text is shown
// in an error box of `owner` (caption "エラー"), and the window goes on.
void RunShowingErrors(Interaction& ui, Owner owner, const std::function<void()>& command);

}  // namespace vask
