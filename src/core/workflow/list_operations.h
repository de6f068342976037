// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the user does to the candidate rows besides renaming them. None of it
// touches a file.

#include <cstddef>
#include <vector>

#include "core/workflow/candidate_list.h"

namespace vask {

// Checks every row; statuses stay.
void CheckAllRows(CandidateList& list);
// Unchecks every row.
void UncheckAllRows(CandidateList& list);
// Removes the completed rows.
void RemoveCompletedRows(CandidateList& list);
// Removes the rows at `indices` (in any order).
void RemoveRows(CandidateList& list, const std::vector<std::size_t>& indices);
// Flips the check box of each row at `indices`, once each.
void FlipChecks(CandidateList& list, const std::vector<std::size_t>& indices);
// After files were deleted: removes the rows whose file is gone from the
// listed folder, by the old name for pending and failed rows and by the new
// name for the others. Missing rows stay.
void RemoveVanishedRows(CandidateList& list);

}  // namespace vask
