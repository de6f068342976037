// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The numbers of the counters of a scan's rows: each rule numbers the rows
// whose new names hold its counter's mark, in the order its counter names.

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

#include "core/platform/photo_date.h"
#include "core/rules/rule_state.h"
#include "core/workflow/candidate_list.h"

namespace vask {

// What the rows' files are read through: the open folder (a descriptor) and
// its path, and the dates read while the rows were found, one a row, or none.
struct CounterFiles {
  int Folder = -1;
  std::string_view FolderPath;
  std::vector<FileDates>* Dates = nullptr;
};

// Runs work(part, parts) for every part of some number of parts, on threads.
using PartsRunner = std::function<void(const std::function<void(std::size_t part, std::size_t parts)>&)>;

// Gives `rows`, found by `rules` with their counters' marks, their numbers:
// each row's new name made again with them, or, when only the last rule
// numbers, its marks filled in. A row whose new name comes out as its old
// one is dropped, as the scan drops any such name.
void NumberCounterRows(std::vector<CandidateRow>& rows, const RuleState& rules, const CounterFiles& files,
                       const PartsRunner& run);

}  // namespace vask
