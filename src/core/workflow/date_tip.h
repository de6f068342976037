// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a row's tooltip tells of the date its new name was given.

#include <cstddef>
#include <string>

#include "core/rules/rule_state.h"
#include "core/workflow/candidate_list.h"

namespace vask {

// For a pending row of `list` whose name `rules` give the time its photo was
// taken: a note that the photo has none and its modification time stands in.
// Empty for any other row. Reads the row's file.
std::u16string DateTakenTip(const RuleState& rules, const CandidateList& list, std::size_t i);

}  // namespace vask
