#pragma once
// The rule table edits of the table editor: adding with its checks, changing,
// removing and swapping rows, and the test run of a sample name. Each acts at
// once on the main window's rule table; none compiles it or touches the file.

#include <string>
#include <string_view>

#include "platform/interaction.h"
#include "rules/rule_state.h"

namespace vask {

// Why a new rule is not added, in the order the checks run.
enum class AddRefusal {
  None,             // the rule may be added
  TableFull,        // the table already holds kMaxEditorRules rows or more
  EmptyBefore,      // nothing typed as before text: refused without a word
  SameTexts,        // before and after text are the same
  DuplicateBefore,  // another rule has this before text
};

// The stored form of a text typed in an entry box: one line feed at its end.
// A line feed inside it (pasted) is dropped, as it would split the table
// file's lines and shift every later rule.
std::u16string StoredRuleText(std::u16string_view typed);

// Checks a new rule typed as `before` and `after`; texts compare exactly.
AddRefusal CheckNewRule(const RuleState& rules, std::u16string_view before, std::u16string_view after);
// Shows the warning of a refusal, owned by the table editor; nothing for
// None and EmptyBefore.
void ReportAddRefusal(AddRefusal refusal, Interaction& ui);
// Asks whether to remove the selected rule; true for OK.
bool ConfirmRemoveRule(Interaction& ui);

// Appends the rule after the last one.
void AppendRule(RuleState& rules, std::u16string_view before, std::u16string_view after);
// Replaces the texts of rule `row`, without any check.
void ChangeRule(RuleState& rules, int row, std::u16string_view before, std::u16string_view after);
// Removes rule `row`; the later rules move up one place in their order.
void RemoveRule(RuleState& rules, int row);
// Exchanges the texts of rules `a` and `b`, exactly as stored.
void SwapRules(RuleState& rules, int a, int b);

// `sample` after every rule of the table in order, each compiled afresh from
// its texts, on its composed form as a scan does: a sample no rule changes
// comes back as typed. A rule the engine rejects or cannot complete leaves the
// name as the rules before it made it.
std::u16string RunTableTest(const RuleState& rules, std::u16string sample);

}  // namespace vask
