// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The undo: lists the reverse of every rename of the last batch, the one
// the rename log holds, as checked candidate rows, last rename first, which
// the rename command then carries out. In that order each file can go back
// to its name even when the batch moved one file onto a name it had freed
// from another. The batch that carries out an undo is logged as any other,
// so a further undo lists the forward renames again.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/platform/interaction.h"
#include "core/platform/work_control.h"
#include "core/workflow/candidate_list.h"

namespace vask {

// The most renames of files that are gone an undo lists: they can only fail,
// and a hostile log may hold millions. The others are counted and the count
// is said after the listing.
inline constexpr std::size_t kMaxMissingRows = 10'000;

// The undo command: after asking, replaces the rows of `list` by the renames
// of the rename log at `log_path`, turned round, in the folder of its batch
// (none for a batch that renamed nothing); refuses when the log's records
// show that another folder took that folder's path. The rows never
// rename a file to or from one of `own_files` (the program's own). Renames
// nothing itself. The history is read and the rows made through `runner`; a
// listing the user stopped is reported and the rows stay.
void ListLastBatch(CandidateList& list, const std::string& log_path, Interaction& ui,
                   const std::vector<std::string>& own_files = {}, WorkRunner& runner = WorkHere());

// The undo of batch `batch` of the history beside the log at `log_path`, as
// the history window asks for it: after the same question, replaces the rows
// of `list` by the renames of that batch still in effect, turned round, in
// its folder; refuses as ListLastBatch does, and says when none is in effect.
void ListHistoryBatch(CandidateList& list, const std::string& log_path, std::uint64_t batch, Interaction& ui,
                      const std::vector<std::string>& own_files = {}, WorkRunner& runner = WorkHere());

}  // namespace vask
