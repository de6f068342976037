// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/rules/rule_state.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <utility>

#include "core/platform/assert.h"
#include "core/platform/codepage.h"
#include "core/rules/compiled_rules.h"

namespace vask {

// Filtering unit by unit cannot split a character, as U+000A is never half of a surrogate pair.
std::u16string StripLineFeeds(std::u16string_view text) {
  std::u16string stripped;
  stripped.reserve(text.size());
  std::copy_if(text.begin(), text.end(), std::back_inserter(stripped), [](char16_t unit) { return unit != u'\n'; });
  return stripped;
}

// Typed "a\nb" is stored as "ab\n", and an empty text as a lone "\n". The table file is written
// from these texts as they stand, so the feed added here is what ends the line there.
std::u16string StoredRuleText(std::u16string_view typed) { return StripLineFeeds(typed) + u'\n'; }

RuleState::RuleState() = default;
RuleState::~RuleState() = default;
RuleState::RuleState(const RuleState& other) = default;
RuleState& RuleState::operator=(const RuleState& other) = default;
RuleState::RuleState(RuleState&&) noexcept = default;
RuleState& RuleState::operator=(RuleState&&) noexcept = default;

int RuleState::ValidRuleCount() const { return compiled_ ? compiled_->Count() : 0; }

void RuleState::Clear() {
  rows_.clear();
  // Lets go of this table's hold only; a copy that shares the compiled rules keeps them.
  compiled_.reset();
}

bool RuleState::AppendStoredRow(RuleRow row) {
  // The limit is the file's, not the editor's kMaxEditorRows, so the 129th row of a full file
  // still gets in.
  if (RuleCount() >= kMaxRows) return false;
  rows_.push_back(std::move(row));
  return true;
}

bool RuleState::AppendRule(std::u16string_view before, std::u16string_view after) {
  return AppendStoredRow({StoredRuleText(before), StoredRuleText(after)});
}

void RuleState::ChangeRule(int row, std::u16string_view before, std::u16string_view after) {
  // Both new texts are built before the row is overwritten, so the views may point into that very
  // row.
  rows_[Index(row)] = {StoredRuleText(before), StoredRuleText(after)};
}

// References got earlier from Row to this row or a later one are invalid afterwards.
void RuleState::RemoveRule(int row) { rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(Index(row))); }

void RuleState::SwapRules(int a, int b) { std::swap(rows_[Index(a)], rows_[Index(b)]); }

std::size_t RuleState::Index(int row) const {
  // Checked before the cast, which would turn -1 into a huge index.
  VASK_ASSERT(row >= 0 && row < RuleCount());
  return static_cast<std::size_t>(row);
}

// Builds a new object instead of changing the shared one, so copies made earlier keep the rules
// they had.
void RuleState::CompileRules() { compiled_ = std::make_shared<const CompiledRules>(rows_); }

RuleState RuleState::WithOwnEngine() const {
  RuleState copy = *this;
  // Starts from the compiled rules, not the rows, so row edits since the last CompileRules stay
  // out of the copy too.
  if (compiled_) copy.compiled_ = std::make_shared<const CompiledRules>(compiled_->WithOwnEngine());
  return copy;
}

bool RuleState::UsesCounter() const { return compiled_ && compiled_->UsesCounter(); }

bool RuleState::UsesDates() const { return compiled_ && compiled_->UsesDates(); }

bool RuleState::UsesTags() const { return compiled_ && compiled_->UsesTags(); }

std::vector<CounterUse> RuleState::CountersInUse() const {
  return compiled_ ? compiled_->CountersInUse() : std::vector<CounterUse>{};
}

std::optional<AfterText::Counter> RuleState::LastRuleCounter() const {
  return compiled_ ? compiled_->LastRuleCounter() : std::nullopt;
}

std::string RuleState::TransformName(std::string_view name, const TokenValues& values) const {
  if (!compiled_) return std::string(name);
  const std::size_t slash = name.rfind('/');
  if (slash == std::string_view::npos) return compiled_->TransformName(name, values, leave_extensions_out_);
  // A path the code page cannot hold would be shown changed: it is never renamed.
  if (!codepage::RoundTrips(name.substr(0, slash))) return std::string(name);
  // For "sub/a.txt" the slash is at 3: the rules get "a.txt", and a result "b.txt" is returned as
  // "sub/b.txt".
  const std::string_view file = name.substr(slash + 1);
  std::string changed = compiled_->TransformName(file, values, leave_extensions_out_);
  if (changed == file) return std::string(name);
  return std::string(name.substr(0, slash + 1)) + changed;
}

// No folder is split off here: "sub/a.txt" goes to the compiled rules whole.
std::u16string RuleState::TransformText(const std::u16string& text, const TokenValues& values) const {
  return compiled_ ? compiled_->TransformText(text, values, leave_extensions_out_) : text;
}

}  // namespace vask
