#include "workflow/batch_rename.h"

#include <algorithm>

#include "platform/files.h"
#include "platform/text_format.h"
#include "workflow/rename_log.h"

namespace vask {
namespace {

struct Counts {
  int Succeeded = 0;
  int Failed = 0;
};

// Why the rename of `oldPath` to `newPath` failed, by the tests a person
// would make: the file is gone, the name is taken, or anything else.
RowResult FailureResult(const std::string& oldPath, const std::string& newPath) {
  if (!files::FileExists(oldPath)) return RowResult::SourceMissing;
  if (files::FileExists(newPath)) return RowResult::NameTaken;
  return RowResult::NameInvalid;
}

// Moves the row's file; only plain names are ever moved. True on success.
bool MoveFile(const CandidateRow& row, const std::string& oldPath, const std::string& newPath) {
  return IsPlainFileName(row.OldName) && IsPlainFileName(row.NewName) &&
         !files::RenameNoReplace(oldPath, newPath);
}

void MarkFailed(CandidateRow& row, RowResult result) {
  row.Status = RowStatus::Failed;
  row.Result = result;
  row.Checked = false;
}

void MarkSucceeded(CandidateRow& row) {
  row.Status = RowStatus::Completed;
  row.OldName = row.NewName;
  row.Result = RowResult::Success;
  row.Checked = false;
}

// Renames row i and records it. False when the batch must stop because the
// log could not take the rename; the rename is then taken back when possible.
bool RenameRow(CandidateList& list, std::size_t i, BatchLog& log, Counts& counts) {
  const CandidateRow& row = list.Row(i);
  const std::string prefix = list.ListedFolder() + "/";
  const std::string oldPath = prefix + row.OldName;
  const std::string newPath = prefix + row.NewName;
  if (!MoveFile(row, oldPath, newPath)) {
    list.Update(i, [&](CandidateRow& r) { MarkFailed(r, FailureResult(oldPath, newPath)); });
    ++counts.Failed;
    return true;
  }
  const bool logged = log.Record(row.OldName, row.NewName);
  const bool takenBack = !logged && !files::RenameNoReplace(newPath, oldPath);
  if (!takenBack) {
    list.NoteRenamed(row.OldName, row.NewName);
    list.Update(i, MarkSucceeded);
    ++counts.Succeeded;
  }
  return logged;
}

}  // namespace

void RenameCheckedRows(BatchContext& context) {
  CandidateList& list = context.List;
  Interaction& ui = context.Ui;
  if (std::none_of(list.Rows().begin(), list.Rows().end(), [](const CandidateRow& r) { return r.Checked; })) {
    return;
  }
  if (ui.MessageBox(Owner::MainWindow, u"リネームを行います。", u"確認", Buttons::OkCancel, Icon::Information) !=
      Answer::Ok) {
    return;
  }
  auto log = BatchLog::Begin(context.LogPath, list.ListedFolder(), ui);
  if (!log) return;
  Counts counts;
  for (std::size_t i = 0; i < list.Size(); ++i) {
    if (!ShouldRename(list.Row(i))) continue;
    if (!RenameRow(list, i, *log, counts)) {
      ui.MessageBox(Owner::MainWindow, u"ログファイルに書き込めなかったため、リネームを中止しました。", u"エラー",
                    Buttons::Ok, Icon::Error);
      break;
    }
  }
  log->End();
  ui.MessageBox(Owner::MainWindow,
                FormatCounts(u"%d個のリネームを行いました。\n(%d個のリネームに失敗しました。)",
                             {counts.Succeeded, counts.Failed}),
                u"結果", Buttons::Ok, Icon::Information);
}

}  // namespace vask
