// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The file actions of the candidate list: the files of the selected rows are
// opened, shown, copied as paths or moved to the trash through the desktop.

#include <cstddef>
#include <vector>

#include "core/platform/interaction.h"
#include "core/workflow/candidate_list.h"

namespace vask {

enum class ShellMenuMode {
  Popup,    // the user picks an action from the popup at the mouse cursor
  Default,  // the first action, opening the files, runs at once
  Delete,   // the files go to the trash, after a question
};

// Runs a file action on the files of the rows at `selected` that exist in the
// listed folder. Shows nothing when none of them exists, and an error when
// none that exists may be handed to the desktop (a name with a line break, or
// one the code page cannot hold). After files went to the trash, removes the
// rows whose files are gone (never a missing row).
void InvokeShellMenu(CandidateList& list, const std::vector<std::size_t>& selected, ShellMenuMode mode,
                     Interaction& ui);

}  // namespace vask
