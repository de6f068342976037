// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A rule table filled from before and after texts, as a table file would give.

#include <string>
#include <utility>
#include <vector>

#include "core/rules/rule_state.h"

namespace vask::testing {

using RuleRows = std::vector<std::pair<std::u16string, std::u16string>>;

// Replaces the rule texts of `state` by `rows` as typed, each stored ending
// in a line feed; compiles nothing.
inline void FillRuleRows(RuleState& state, const RuleRows& rows) {
  state.Clear();
  for (const auto& [before, after] : rows) state.AppendRule(before, after);
}

// Replaces the rules of `state` by `rows` and compiles them.
inline void SetRuleRows(RuleState& state, const RuleRows& rows) {
  FillRuleRows(state, rows);
  state.CompileRules();
}

}  // namespace vask::testing
