// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A rule table filled from before and after texts, as a table file would give.

#include <gtest/gtest.h>

#include <span>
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

// A name one rule renames, and what it gives.
struct OneRuleCase {
  std::u16string Before, After;
  std::string Name, Expected;
};

// Checks each case with a table of its rule alone.
inline void ExpectOneRuleNames(std::span<const OneRuleCase> cases) {
  for (const OneRuleCase& c : cases) {
    RuleState rules;
    SetRuleRows(rules, {{c.Before, c.After}});
    EXPECT_EQ(rules.TransformName(c.Name), c.Expected) << c.Name << " " << std::string(c.After.begin(), c.After.end());
  }
}

}  // namespace vask::testing
