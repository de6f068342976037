// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rule table in memory: its rows, and the compiled rules built from them
// (compiled_rules.h).
//
// A rule is a pair of texts: the before text, a regular expression, and the
// after text, the replacement format. Both are stored as they were read or
// typed, with the line feed that ends them. Rules apply in table order, each
// to the result of the ones before.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/rules/after_tokens.h"

namespace vask {

// A rule as stored: [0] the before text, [1] the after text.
using RuleRow = std::array<std::u16string, 2>;

class CompiledRules;

class RuleState {
 public:
  // A table file yields at most 129 rows (its reader stops there), so the
  // table never holds more; the compiled rules have one slot for each.
  static constexpr int kMaxRows = 129;
  // The table editor adds no rule once 128 are in use: one row fewer than a
  // file may hold, so a full file read in keeps its last row.
  static constexpr int kMaxEditorRows = 128;

  RuleState();
  ~RuleState();
  RuleState(const RuleState& other);
  RuleState& operator=(const RuleState& other);
  RuleState(RuleState&&) noexcept;
  RuleState& operator=(RuleState&&) noexcept;

  // Rows in use, from row 0.
  int RuleCount() const { return static_cast<int>(rows_.size()); }
  // Rules compiled by the last CompileRules: the rows whose before text the
  // engine accepts. 0 until the first compile and after every Clear.
  int ValidRuleCount() const;
  // Every row, in table order.
  const std::vector<RuleRow>& RuleTexts() const { return rows_; }
  const RuleRow& Row(int row) const { return rows_[Index(row)]; }

  // Row edits. None compiles; the compiled rules stay as they were.
  // Empties the table and its compiled rules.
  void Clear();
  // Appends a row of stored texts. False, and nothing added, when the table is full.
  bool AppendStoredRow(RuleRow row);
  // Appends a typed rule in its stored form (see StoredRuleText). False when full.
  bool AppendRule(std::u16string_view before, std::u16string_view after);
  // Replaces the texts of rule `row` by a typed rule, without any check.
  void ChangeRule(int row, std::u16string_view before, std::u16string_view after);
  // Removes rule `row`; the later rules move up one place in their order.
  void RemoveRule(int row);
  // Exchanges the texts of rules `a` and `b`, exactly as stored.
  void SwapRules(int a, int b);

  // Rebuilds the compiled rules from the rows; rows whose before text the
  // engine rejects are left out.
  void CompileRules();

  // The name after every compiled rule, in the code page of file names. The
  // rules see the name as it is; only when they leave it as it was and it is
  // not in composed form (NFC) do they see it composed, and then every part
  // of it that no rule matched keeps its own code points. A name they leave
  // as it was is returned byte for byte. A name the code page cannot hold (it
  // would not convert back to the same bytes) is returned as it is, so it is
  // never renamed by accident. The tokens of the after texts stand for
  // `values`; without them a counter gives its mark and a date its placeholder.
  // A name given with its folder ("sub/a.txt") has the rules applied to the
  // part after its last "/", never to its folder; one whose folder the code
  // page cannot hold is returned as it is.
  std::string TransformName(std::string_view name, const TokenValues& values = {}) const;
  // With `leave_out`, TransformName and TransformText apply the rules to a
  // name without its extension (see ExtensionStart) and put the extension
  // back unchanged. Off until set; Clear keeps it.
  void LeaveExtensionsOut(bool leave_out) { leave_extensions_out_ = leave_out; }
  // True when a compiled rule's after text holds a counter / a date token /
  // a tag token.
  bool UsesCounter() const;
  bool UsesDates() const;
  bool UsesTags() const;
  // Each compiled rule with counters, and each order they number in, once,
  // in table order.
  std::vector<CounterUse> CountersInUse() const;
  // The counter of the last rule when it alone holds counters, all alike:
  // then FillCounterMarks (of the last rule, ValidRuleCount() - 1) of the
  // name TransformName gives without a number
  // is the name it gives with that number, the rules before the last having
  // seen no digits of it. nullopt for any other table.
  std::optional<AfterText::Counter> LastRuleCounter() const;
  // `text` after every compiled rule, as TransformName works on a name.
  std::u16string TransformText(const std::u16string& text, const TokenValues& values = {}) const;
  // A copy whose compiled rules are compiled again, each from its own pattern:
  // they give the same names and share no counter of the engine with these,
  // so a thread using the copy does not contend with one using the original.
  RuleState WithOwnEngine() const;

 private:
  // The index of `row`, which must be a row in use.
  std::size_t Index(int row) const;

  std::vector<RuleRow> rows_;
  std::shared_ptr<const CompiledRules> compiled_;  // never changed once built, so copies share it
  bool leave_extensions_out_ = false;
};

// `text` without any line feed (U+000A); every other unit stays.
std::u16string StripLineFeeds(std::u16string_view text);

// The stored form of a typed text: one line feed at its end. A line feed
// inside it (pasted) is dropped, as it would split the table file's lines and
// shift every later rule.
std::u16string StoredRuleText(std::u16string_view typed);

}  // namespace vask
