// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/rules/table_file_flow.h"

#include <optional>
#include <utility>

#include "core/platform/codepage.h"
#include "core/platform/file_identity.h"
#include "core/platform/file_paths.h"
#include "core/platform/file_writes.h"
#include "core/platform/text_format.h"
#include "core/platform/translation.h"
#include "core/rules/table_file.h"

namespace vask {
namespace {

constexpr std::u16string_view kReadOnlyQuestion =
    VASK_TR_NOOP("TableFile", "テーブルファイルが読み取り専用になっています。\n他のファイルとして保存しますか？");
constexpr std::u16string_view kUnreadableQuestion = VASK_TR_NOOP(
    "TableFile", "テーブルファイルを読み込めなかったため、上書きしません。\n他のファイルとして保存しますか？");
constexpr std::u16string_view kContinueUnsavedQuestion =
    VASK_TR_NOOP("TableFile", "テーブルを保存せずに続行しますか？");
constexpr std::u16string_view kPartlyReadQuestion =
    VASK_TR_NOOP("TableFile",
                 "テーブルファイルの一部だけを読み込んだため、上書きすると残りの規則が失われます。\n他のファイルとして"
                 "保存しますか？");
constexpr std::u16string_view kChangedQuestion = VASK_TR_NOOP(
    "TableFile",
    "テーブルファイルが読み込んだ後に他で変更されているため、上書きしません。\n他のファイルとして保存しますか？");
constexpr std::u16string_view kReadError = VASK_TR_NOOP("TableFile", "テーブルファイルを読み込めませんでした。\n");
constexpr std::u16string_view kNotATableError =
    VASK_TR_NOOP("TableFile", "テーブルファイルの形式ではないため、読み込みませんでした。\n");
constexpr std::u16string_view kRowsLeftOut = VASK_TR_NOOP(
    "TableFile",
    "テーブルファイルの規則が%d個を超えるため、最初の%d個だけを読み込みました。\n読み込まなかった規則: %d個");
constexpr std::u16string_view kRowsLeftOutAtLeast = VASK_TR_NOOP(
    "TableFile",
    "テーブルファイルの規則が%d個を超えるため、最初の%d個だけを読み込みました。\n読み込まなかった規則: %d個以上");
constexpr std::u16string_view kWriteError = VASK_TR_NOOP("TableFile", "テーブルファイルに書き込めませんでした。\n");
constexpr std::u16string_view kSaveChangesQuestion =
    VASK_TR_NOOP("TableFile", "テーブルが変更されています。\n読み込む前に保存しますか？");

}  // namespace

TableFileFlow::TableFileFlow(std::string default_table, Interaction& ui)
    : path_(default_table), default_table_(std::move(default_table)), ui_(ui) {}

void TableFileFlow::Load(RuleState& rules, Owner owner) {
  // A folder in the table file's place is read, and reported, as any file
  // that cannot be read.
  if (!files::FileExists(path_) && !files::DirectoryExists(path_)) {
    (void)files::CreateEmptyFileIfMissing(path_);  // one that cannot be made is reported by the save
    Stamp();
    return;
  }
  // Stamped before the read: a change in between counts as a change since.
  Stamp();
  const TableRead read = ReadRuleTableFile(path_, rules);
  if (read.Status == TableStatus::Missing) return;
  stored_rows_ = rules.RuleTexts();
  unreadable_path_.clear();
  partly_read_path_.clear();
  if (read.Status != TableStatus::Read) {
    unreadable_path_ = path_;
    ReportError(read.Status == TableStatus::NotATable ? kNotATableError : kReadError, path_, owner);
  } else if (read.RowsLeftOut > 0) {
    partly_read_path_ = path_;
    ReportRowsLeftOut(read, owner);
  }
}

bool TableFileFlow::Save(const RuleState& rules, Owner owner) {
  if (ChangedSinceRead()) {
    // Rules unchanged since read leave a file another copy wrote as it is.
    if (rules.RuleTexts() == stored_rows_) return true;
  } else if (!files::StampOf(path_)) {
    // A file gone since it was read is made again, as this copy's own.
    (void)files::CreateEmptyFileIfMissing(path_);  // one that cannot be made fails the write below
    if (path_ == stamped_path_) Stamp();
  }
  if (!MayWrite(owner)) return false;
  if (!WriteRuleTableFile(path_, rules)) {
    ReportError(kWriteError, path_, owner);
    return false;
  }
  stored_rows_ = rules.RuleTexts();
  Stamp();
  return true;
}

void TableFileFlow::Stamp() {
  stamped_path_ = path_;
  stamp_ = files::StampOf(path_);
}

bool TableFileFlow::ChangedSinceRead() const {
  if (stamped_path_.empty() || path_ != stamped_path_) return false;
  // Nothing there, or no file (reported when written), is nothing to write over.
  const std::optional<files::FileStamp> now = files::StampOf(path_);
  return now && now->Regular && now != stamp_;
}

void TableFileFlow::SaveAs(const RuleState& rules, std::string path, Owner owner) {
  if (!files::CreateEmptyFileIfMissing(path)) {
    ReportUncreatable(path, owner);
    return;
  }
  path_ = std::move(path);
  Save(rules, owner);
}

bool TableFileFlow::OfferToSaveChanges(const RuleState& rules, Owner owner) {
  if (rules.RuleTexts() == stored_rows_) return true;
  switch (ui_.MessageBox(owner, Translate("TableFile", kSaveChangesQuestion), VASK_TR("TableFile", "確認"),
                         Buttons::YesNoCancel, Icon::Question)) {
    case Answer::Yes: return Save(rules, owner);
    case Answer::No: return true;
    default: return false;
  }
}

void TableFileFlow::FallBackToDefault(RuleState& rules) {
  if (files::FileExists(path_)) return;
  path_ = default_table_;
  (void)files::CreateEmptyFileIfMissing(path_);  // Load reads, and reports, what is there
  Load(rules, Owner::TableEditor);
  ui_.MessageBox(Owner::None, VASK_TR("TableFile", "設定ファイルが存在しなかったため、作成しました。"),
                 VASK_TR("TableFile", "情報"), Buttons::Ok, Icon::Information);
}

// The question to ask before writing the table file, or nullopt when it may
// be written: a read-only file, a file the table could not be read from (the
// table in memory was emptied then), a file read only in part and a file
// changed by another copy or program since it was read are not written over
// unasked.
std::optional<std::u16string_view> TableFileFlow::ReasonNotToWrite() const {
  if (!unreadable_path_.empty() && path_ == unreadable_path_) return kUnreadableQuestion;
  if (ChangedSinceRead()) return kChangedQuestion;
  if (!partly_read_path_.empty() && path_ == partly_read_path_) return kPartlyReadQuestion;
  if (!files::FileExists(path_) || files::IsReadOnly(path_)) return kReadOnlyQuestion;
  return std::nullopt;
}

// Settles on a file that may be written, asking the user as long as the
// current one may not. False when the user gives up saving.
bool TableFileFlow::MayWrite(Owner owner) {
  while (std::optional<std::u16string_view> question = ReasonNotToWrite()) {
    if (Ask(*question, owner) != Answer::Yes || !PickAnotherFile(owner)) return false;
  }
  return true;
}

// Shows the save dialog until the user picks a file, which becomes the table
// file (true), or gives up saving (false). A file that cannot be created is
// reported and the dialog shown again.
bool TableFileFlow::PickAnotherFile(Owner owner) {
  for (;;) {
    std::optional<std::string> file =
        ui_.ChooseFile(owner, FilePurpose::SaveTable, files::ExtractFileDir(default_table_));
    if (!file) {
      if (Ask(kContinueUnsavedQuestion, owner) == Answer::Yes) return false;
    } else if (!files::CreateEmptyFileIfMissing(*file)) {
      ReportUncreatable(*file, owner);
    } else {
      // A file picked in the dialog, which asked before replacing it, is the user's choice.
      path_ = std::move(*file);
      stamped_path_.clear();
      return true;
    }
  }
}

Answer TableFileFlow::Ask(std::u16string_view question, Owner owner) {
  return ui_.MessageBox(owner, Translate("TableFile", question), VASK_TR("TableFile", "確認"), Buttons::YesNo,
                        Icon::Question);
}

void TableFileFlow::ReportError(std::u16string_view what, const std::string& path, Owner owner) {
  std::u16string text = Translate("TableFile", what);
  text += codepage::ToWide(path);
  ShowError(ui_, owner, text);
}

// A file that could not be made is reported, and the save dialog offers its
// name no more: the next one opens in the folder it is given, never in a
// folder no file can be made in (such as /proc).
void TableFileFlow::ReportUncreatable(const std::string& path, Owner owner) {
  ReportError(kWriteError, path, owner);
  ui_.OfferFile(owner, FilePurpose::SaveTable, {});
}

void TableFileFlow::ReportRowsLeftOut(const TableRead& read, Owner owner) {
  const std::u16string text =
      FormatCounts(Translate("TableFile", read.MoreRowsLeftOut ? kRowsLeftOutAtLeast : kRowsLeftOut),
                   {RuleState::kMaxRows, RuleState::kMaxRows, read.RowsLeftOut});
  ui_.MessageBox(owner, text, VASK_TR("TableFile", "警告"), Buttons::Ok, Icon::Warning);
}

}  // namespace vask
