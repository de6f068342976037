#pragma once
// The undo: lists the reverse of every rename of the last batch as checked
// candidate rows, last rename first, which the rename command then carries
// out. In that order each file can go back to its name even when the batch
// moved one file onto a name it had freed from another.

#include <string>

#include "core/platform/interaction.h"
#include "core/platform/work_control.h"
#include "core/workflow/candidate_list.h"

namespace vask {

// The undo command: after asking, replaces the rows of `list` by the renames
// of the last batch in the rename log at `log_path`, turned round, in the
// folder of that batch. Renames nothing itself. The rows are made through
// `runner`; a listing the user stopped is reported and the rows stay.
void ListLastBatch(CandidateList& list, const std::string& log_path, Interaction& ui, WorkRunner& runner = WorkHere());

}  // namespace vask
