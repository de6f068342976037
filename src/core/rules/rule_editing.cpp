// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/rules/rule_editing.h"

#include <algorithm>

#include <fcntl.h>

#include <optional>

#include "core/platform/codepage.h"
#include "core/platform/file_identity.h"
#include "core/platform/music_tags.h"
#include "core/platform/photo_date.h"
#include "core/platform/translation.h"
#include "core/rules/table_file.h"

namespace vask {
namespace {

void Warn(Interaction& ui, std::u16string_view text, std::u16string_view caption) {
  ui.MessageBox(Owner::TableEditor, text, caption, Buttons::Ok, Icon::Warning);
}

// `stored` must carry the line feed that ends a before text in the table; without it the
// comparison finds no duplicate.
bool HasBeforeText(const RuleState& rules, const std::u16string& stored) {
  return std::any_of(rules.RuleTexts().begin(), rules.RuleTexts().end(),
                     [&](const RuleRow& row) { return row[0] == stored; });
}

// The path of the file the sample names in `folder`, when there is one.
std::optional<std::string> SampleFile(const std::u16string& sample, const std::string& folder) {
  const std::string name = codepage::ToAnsi(sample);
  // A slash would turn the sample into a path leading out of `folder`, so such a sample counts as
  // having no file.
  if (folder.empty() || name.empty() || name.find('/') != std::string::npos) return std::nullopt;
  std::string path = folder + "/" + name;
  if (!files::FileExists(path)) return std::nullopt;
  return path;
}

// True when a typed text, without its line feeds, is longer than a table file line holds.
bool IsTooLong(std::u16string_view typed) { return StripLineFeeds(typed).size() > kMaxRuleTextLength; }

}  // namespace

// The first failed check decides the refusal, so a full table is reported whatever was typed.
// Texts are compared without line feeds: "a" typed with a line feed against a plain "a" gives
// SameTexts, and a before text of line feeds alone gives EmptyBefore. An empty after text is
// accepted.
AddRefusal CheckNewRule(const RuleState& rules, std::u16string_view before, std::u16string_view after) {
  if (rules.RuleCount() >= RuleState::kMaxEditorRows) return AddRefusal::TableFull;
  std::u16string pattern = StripLineFeeds(before);
  if (pattern.empty()) return AddRefusal::EmptyBefore;
  if (IsTooLong(before) || IsTooLong(after)) return AddRefusal::TooLong;
  if (pattern == StripLineFeeds(after)) return AddRefusal::SameTexts;
  // The line feed stripped above is put back, to match the form the rows are stored in.
  if (HasBeforeText(rules, pattern + u'\n')) return AddRefusal::DuplicateBefore;
  return AddRefusal::None;
}

// Only the length is checked here; an empty, identical or duplicate before text gives None.
AddRefusal CheckChangedRule(std::u16string_view before, std::u16string_view after) {
  return IsTooLong(before) || IsTooLong(after) ? AddRefusal::TooLong : AddRefusal::None;
}

void ReportAddRefusal(AddRefusal refusal, Interaction& ui) {
  switch (refusal) {
    case AddRefusal::TableFull:
      // The limits are written out in these messages, so a change to kMaxEditorRows or
      // kMaxRuleTextLength has to be repeated in them.
      Warn(ui, VASK_TR("RuleEditing", "登録できる数は最大で128個です。"), VASK_TR("RuleEditing", "上限"));
      break;
    case AddRefusal::TooLong:
      Warn(ui, VASK_TR("RuleEditing", "置換前と置換後の文字列は2046文字までです。"), VASK_TR("RuleEditing", "上限"));
      break;
    case AddRefusal::SameTexts:
      Warn(ui, VASK_TR("RuleEditing", "置換前と置換後の文字列が一緒です。"), VASK_TR("RuleEditing", "同一"));
      break;
    case AddRefusal::DuplicateBefore:
      Warn(ui, VASK_TR("RuleEditing", "置換前の文字列が既に登録されています。"), VASK_TR("RuleEditing", "重複"));
      break;
    case AddRefusal::None:
    // An empty before text is refused without a message.
    case AddRefusal::EmptyBefore: break;
  }
}

bool ConfirmRemoveRule(Interaction& ui) {
  return ui.MessageBox(Owner::TableEditor, VASK_TR("RuleEditing", "この正規表現を削除しますか？"),
                       VASK_TR("RuleEditing", "確認"), Buttons::OkCancel, Icon::Warning) == Answer::Ok;
}

std::u16string RunTableTest(const RuleState& rules, std::u16string sample, const std::string& folder) {
  // Declared outside the `if` because `values` points into both until the transformation is done.
  // They stay empty when the sample names no file, and the tokens then get null pointers.
  std::optional<FileDates> dates;
  std::optional<FileTags> tags;
  if (const auto path = SampleFile(sample, folder)) {
    dates.emplace(AT_FDCWD, *path);
    tags.emplace(AT_FDCWD, *path);
  }
  const TokenValues values{.Number = 0,
                           .Dates = dates ? &*dates : nullptr,
                           .RuleNumbers = {},
                           .Tags = tags ? &*tags : nullptr,
                           .Folder = folder.empty() ? std::nullopt : std::optional<std::string_view>(folder)};
  RuleState compiled = rules;  // the table as edited, which the rules in use may not be yet
  // Compiles the copy, as `rules` is const, and has to come before TransformText for the edited
  // rows to take effect.
  compiled.CompileRules();
  return compiled.TransformText(sample, values);
}

}  // namespace vask
