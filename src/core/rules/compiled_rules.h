// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rules of a table compiled for the engine, and what they make of a
// name: the rules run over code points, on the name as it is and, when they
// leave it so, on its composed form.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/rules/after_tokens.h"
#include "core/rules/required_text.h"
#include "core/rules/rule_engine.h"
#include "core/rules/rule_state.h"

namespace vask {

// The valid rules of a table, compiled, packed in table order.
class CompiledRules {
 public:
  struct Rule {
    boost::u32regex Pattern;
    AfterText After;
    RequiredText Required;  // a name without it is not searched
  };

  // Compiles every row; a row whose before text the engine rejects, or whose
  // after text holds a malformed token, is left out.
  explicit CompiledRules(const std::vector<RuleRow>& rows);

  // How many rows were compiled.
  int Count() const { return static_cast<int>(rules_.size()); }
  // The name after every rule, as RuleState::TransformName tells; with
  // `leave_extension_out`, the rules see it without its extension.
  std::string TransformName(std::string_view name, const TokenValues& values, bool leave_extension_out) const;
  // `text` after every rule, as TransformName works on a name.
  std::u16string TransformText(const std::u16string& text, const TokenValues& values, bool leave_extension_out) const;
  // True when a rule's after text holds a counter / a date token / a tag token.
  bool UsesCounter() const;
  bool UsesDates() const;
  bool UsesTags() const;
  // As RuleState::CountersInUse tells.
  std::vector<CounterUse> CountersInUse() const;
  // The counter of the last rule when it alone holds counters, as
  // RuleState::LastRuleCounter tells.
  std::optional<AfterText::Counter> LastRuleCounter() const;
  // A copy whose rules are compiled again, each from its own pattern.
  CompiledRules WithOwnEngine() const;

 private:
  std::vector<Rule> rules_;
};

// `text` in Unicode's composed form (NFC), so that a name written decomposed,
// as some systems write names, matches rules typed in the usual composed form.
std::u16string ComposedText(std::u16string text);

// The engine's error text for `pattern`, or an empty text when it compiles.
std::u16string CheckPattern(std::u16string_view pattern);

// `text` after one rule compiled afresh from its texts (line feeds dropped),
// the tokens of its after text standing for `values`. Throws
// std::runtime_error when the engine rejects the pattern or gives up, and for
// a malformed token.
std::u16string ApplyRuleTexts(const std::u16string& text, std::u16string_view before, std::u16string_view after,
                              const TokenValues& values = {});

}  // namespace vask
