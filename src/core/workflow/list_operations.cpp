// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/workflow/list_operations.h"

#include <algorithm>

#include "core/platform/file_identity.h"

namespace vask {
namespace {

// The name the row's file has on disk as far as the row knows.
const CompactName& NameOnDisk(const CandidateRow& row) {
  const bool renamed = row.Status != RowStatus::Pending && row.Status != RowStatus::Failed;
  return renamed ? row.NewName : row.OldName;
}

}  // namespace

void CheckAllRows(CandidateList& list) {
  list.UpdateAll([](CandidateRow& row) { row.Checked = true; }, RowFields::CheckAndStatus);
}

void UncheckAllRows(CandidateList& list) {
  list.UpdateAll([](CandidateRow& row) { row.Checked = false; }, RowFields::CheckAndStatus);
}

void RemoveCompletedRows(CandidateList& list) {
  list.RemoveIf([](const CandidateRow& row, std::size_t) { return row.Status == RowStatus::Completed; });
}

void RemoveRows(CandidateList& list, const std::vector<std::size_t>& indices) {
  // Marking by position makes the order and repeats of the indices irrelevant, and indices past
  // the end are dropped: for 3 rows, {2, 0, 2, 7} marks rows 0 and 2.
  std::vector<bool> doomed(list.Size());
  for (std::size_t i : indices) {
    if (i < doomed.size()) doomed[i] = true;
  }
  list.RemoveIf([&](const CandidateRow&, std::size_t i) { return doomed[i]; });
}

void FlipChecks(CandidateList& list, const std::vector<std::size_t>& indices) {
  // A row listed twice would flip back, hence the distinct rows. The binary search below relies on
  // their ascending order and cuts off everything from the list's size on: with 5 rows, {1, 4, 7}
  // becomes {1, 4}.
  std::vector<std::size_t> rows = DistinctRows(indices);
  rows.erase(std::lower_bound(rows.begin(), rows.end(), list.Size()), rows.end());
  list.UpdateEach(
      rows, [](CandidateRow& row, std::size_t) { row.Checked = !row.Checked; }, RowFields::CheckAndStatus);
}

void RemoveVanishedRows(CandidateList& list) {
  list.RemoveIf([&](const CandidateRow& row, std::size_t) {
    // Missing rows are tested first, so they stay without a look at the disk.
    return row.Status != RowStatus::Missing && !files::FileExists(list.Folder(), NameOnDisk(row));
  });
}

}  // namespace vask
