#pragma once
// The batch rename: every checked, not yet completed candidate row has its
// file renamed inside the listed folder (the folder held open since the rows
// were listed), is marked with the outcome, and each success is written to
// the rename log so that the batch can be undone.
// Each record reaches the log file before the next rename starts, so a
// process killed in the middle of a batch leaves a log of every rename it
// made, save at most the last one when it died between that rename and its
// record.

#include <string>

#include "platform/interaction.h"
#include "workflow/candidate_list.h"

namespace vask {

// The rename command: asks once, renames the checked rows of `list` that are
// not completed, logs the successes in the rename log at `log_path` and
// reports the counts. Nothing happens when no row is checked.
void RenameCheckedRows(CandidateList& list, const std::string& log_path, Interaction& ui);

}  // namespace vask
