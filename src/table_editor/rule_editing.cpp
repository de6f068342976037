/*
 * Edits the before and after texts in RuleTexts, whose first RuleCount rows are in use, and runs a
 * sample through them. Texts go in with one line feed at their end and lose it again before a
 * pattern is compiled. CheckNewRule only returns a reason, which ReportAddRefusal turns into a
 * warning. AppendRule and ChangeRule repeat none of the checks, so a caller adding a rule runs
 * CheckNewRule first.
 */
#include "table_editor/rule_editing.h"

#include <stdexcept>
#include <utility>

namespace vask {
namespace {

void Warn(Interaction& ui, std::u16string_view text, std::u16string_view caption) {
  ui.MessageBox(Owner::TableEditor, text, caption, Buttons::Ok, Icon::Warning);
}

// `stored` must carry its closing line feed, because rows are compared in stored form.
bool HasBeforeText(const RuleState& rules, const std::u16string& stored) {
  for (int row = 0; row < rules.RuleCount; ++row) {
    if (rules.RuleTexts[row][0] == stored) return true;
  }
  return false;
}

}  // namespace

std::u16string StoredRuleText(std::u16string_view typed) { return StripLineFeeds(typed) + u'\n'; }

AddRefusal CheckNewRule(const RuleState& rules, std::u16string_view before, std::u16string_view after) {
  if (rules.RuleCount >= kMaxEditorRules) return AddRefusal::TableFull;
  // Stripping comes first, so a text of line feeds alone counts as empty.
  std::u16string pattern = StripLineFeeds(before);
  if (pattern.empty()) return AddRefusal::EmptyBefore;
  if (pattern == StripLineFeeds(after)) return AddRefusal::SameTexts;
  if (HasBeforeText(rules, pattern + u'\n')) return AddRefusal::DuplicateBefore;
  return AddRefusal::None;
}

void ReportAddRefusal(AddRefusal refusal, Interaction& ui) {
  switch (refusal) {
    case AddRefusal::TableFull: Warn(ui, u"登録できる数は最大で128個です。", u"上限"); break;
    case AddRefusal::SameTexts: Warn(ui, u"置換前と置換後の文字列が一緒です。", u"同一"); break;
    case AddRefusal::DuplicateBefore: Warn(ui, u"置換前の文字列が既に登録されています。", u"重複"); break;
    case AddRefusal::None:
    case AddRefusal::EmptyBefore: break;
  }
}

bool ConfirmRemoveRule(Interaction& ui) {
  return ui.MessageBox(Owner::TableEditor, u"この正規表現を削除しますか？", u"確認", Buttons::OkCancel,
                       Icon::Warning) == Answer::Ok;
}

void AppendRule(RuleState& rules, std::u16string_view before, std::u16string_view after) {
  // The old count is the new row: with 3 rules, row 3 is written and RuleCount becomes 4.
  ChangeRule(rules, rules.RuleCount++, before, after);
}

void ChangeRule(RuleState& rules, int row, std::u16string_view before, std::u16string_view after) {
  rules.RuleTexts[row] = {StoredRuleText(before), StoredRuleText(after)};
}

void RemoveRule(RuleState& rules, int row) {
  // `row` must be in use. With 4 rules and row 1, rows 2 and 3 move to 1 and 2, then row 3 is
  // cleared and RuleCount becomes 3.
  for (int j = row; j < rules.RuleCount - 1; ++j) rules.RuleTexts[j] = std::move(rules.RuleTexts[j + 1]);
  rules.RuleTexts[--rules.RuleCount] = {};
}

void SwapRules(RuleState& rules, int a, int b) { std::swap(rules.RuleTexts[a], rules.RuleTexts[b]); }

std::u16string RunTableTest(const RuleState& rules, std::u16string sample) {
  const std::u16string composed = ComposedText(sample);
  std::u16string result = composed;
  for (int row = 0; row < rules.RuleCount; ++row) {
    const auto& [before, after] = rules.RuleTexts[row];
    try {
      result = ApplyRule(result, CompilePattern(StripLineFeeds(before)), StripLineFeeds(after));
    } catch (const std::runtime_error&) {
      // The rule is skipped; the next one works on the name as it was.
    }
  }
  return result == composed ? sample : result;  // as the scan, which leaves such a name as it is
}

}  // namespace vask
