// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The undo: lists the reverse of every rename still in effect of the newest
// batch of the history that has one, as checked candidate rows, last rename
// first, which the rename command then carries out. In that order each file
// can go back to its name even when the batch moved one file onto a name it
// had freed from another. The batch that carries out an undo is itself kept
// but passed over, so each undo goes one batch further back, and an undo
// stopped half-way leaves the rest of its batch to the next one.

#include <string>
#include <vector>

#include "core/platform/interaction.h"
#include "core/platform/work_control.h"
#include "core/workflow/candidate_list.h"

namespace vask {

// The undo command: after asking, replaces the rows of `list` by the renames
// of the batch to undo in the history of the rename log at `log_path` (the
// log alone when there is no history), turned round, in the folder of that
// batch; refuses when another folder took that folder's path. The rows never
// rename a file to or from one of `own_files` (the program's own). Renames
// nothing itself. The history is read and the rows made through `runner`; a
// listing the user stopped is reported and the rows stay.
void ListLastBatch(CandidateList& list, const std::string& log_path, Interaction& ui,
                   const std::vector<std::string>& own_files = {}, WorkRunner& runner = WorkHere());

}  // namespace vask
