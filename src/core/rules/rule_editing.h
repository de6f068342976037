// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The table editor's checks of a new rule, its questions, and the test run of
// a sample name. None compiles the table or touches the file.

#include <string>
#include <string_view>

#include "core/platform/interaction.h"
#include "core/rules/rule_state.h"

namespace vask {

// Why a new rule is not added, in the order the checks run.
enum class AddRefusal {
  None,             // the rule may be added
  TableFull,        // the table already holds RuleState::kMaxEditorRows rows or more
  EmptyBefore,      // nothing typed as before text: refused without a word
  TooLong,          // a text longer than a table file line holds (kMaxRuleTextLength)
  SameTexts,        // before and after text are the same
  DuplicateBefore,  // another rule has this before text
};

// Checks a new rule typed as `before` and `after`; texts compare exactly.
AddRefusal CheckNewRule(const RuleState& rules, std::u16string_view before, std::u16string_view after);
// Checks a changed rule typed as `before` and `after`: only that each text
// fits a table file line (TooLong); a change makes none of the other checks.
AddRefusal CheckChangedRule(std::u16string_view before, std::u16string_view after);
// Shows the warning of a refusal, owned by the table editor; nothing for
// None and EmptyBefore.
void ReportAddRefusal(AddRefusal refusal, Interaction& ui);
// Asks whether to remove the selected rule; true for OK.
bool ConfirmRemoveRule(Interaction& ui);

// `sample` after every rule of the table in order, compiled afresh from its
// texts, as a scan transforms a name (see RuleState::TransformName). A rule
// the engine rejects or cannot complete, or whose after text holds a
// malformed token, leaves the name as the rules before it made it. A counter
// gives its first number; the dates are those of the file the sample names
// in `folder`, or their placeholders when there is none.
std::u16string RunTableTest(const RuleState& rules, std::u16string sample, const std::string& folder = {});

}  // namespace vask
