#include "workflow/batch_rename.h"

#include <algorithm>
#include <cerrno>

#include "platform/files.h"
#include "platform/text_format.h"
#include "workflow/rename_log.h"

namespace vask {
namespace {

struct Counts {
  int Succeeded = 0;
  int Failed = 0;
};

// Why the rename of `old_name` to `new_name` in `folder` failed, by the tests a
// person would make: the file is gone, the name is taken, or anything else.
RowResult FailureResult(const files::FolderHandle& folder, const std::string& old_name, const std::string& new_name) {
  if (!files::FileExists(folder, old_name)) return RowResult::SourceMissing;
  if (files::FileExists(folder, new_name)) return RowResult::NameTaken;
  return RowResult::NameInvalid;
}

// Moves the row's file inside `folder`; only plain names are ever moved. True
// on success; on failure `error` holds the system's errno, 0 for a name
// refused here. `stranded` learns where a file is left when a failed rename
// could not put it back.
bool MoveFile(const files::FolderHandle& folder, const CandidateRow& row, std::string& stranded, int& error) {
  if (!IsPlainFileName(row.OldName) || !IsPlainFileName(row.NewName)) return false;
  // Only files are renamed: a folder that took the name of a listed file
  // since is never moved.
  if (!files::FileExists(folder, row.OldName)) {
    error = ENOENT;
    return false;
  }
  error = files::RenameNoReplace(folder, row.OldName, row.NewName, &stranded).value();
  return error == 0;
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

// The row whose file a failed rename left under the temporary name
// `stranded`: the row names it as the file's name, and the log records the
// move, so an undo or a second try finds the file. False when the log could
// not take it.
bool LeaveStranded(CandidateList& list, std::size_t i, const std::string& stranded, BatchLog& log, Counts& counts) {
  const bool logged = log.Record(list.Row(i).OldName, stranded);
  list.Update(i, [&](CandidateRow& r) {
    MarkFailed(r, RowResult::Stranded);
    r.OldName = stranded;
  });
  ++counts.Failed;
  return logged;
}

// Renames row i and records it. False when the batch must stop because the
// log could not take the rename; the rename is then taken back when possible.
bool RenameRow(CandidateList& list, std::size_t i, BatchLog& log, Counts& counts) {
  const CandidateRow& row = list.Row(i);
  const files::FolderHandle& folder = list.Folder();
  std::string stranded;
  int error = 0;
  if (!MoveFile(folder, row, stranded, error)) {
    if (!stranded.empty()) return LeaveStranded(list, i, stranded, log, counts);
    list.Update(i, [&](CandidateRow& r) {
      MarkFailed(r, FailureResult(folder, r.OldName, r.NewName));
      r.RenameError = error;
    });
    ++counts.Failed;
    return true;
  }
  const bool logged = log.Record(row.OldName, row.NewName);
  const bool taken_back = !logged && !files::RenameNoReplace(folder, row.NewName, row.OldName);
  if (!taken_back) {
    list.NoteRenamed(row.OldName, row.NewName);
    list.Update(i, MarkSucceeded);
    ++counts.Succeeded;
  }
  return logged;
}

}  // namespace

void RenameCheckedRows(CandidateList& list, const std::string& log_path, Interaction& ui) {
  if (std::none_of(list.Rows().begin(), list.Rows().end(), [](const CandidateRow& r) { return r.Checked; })) {
    return;
  }
  if (ui.MessageBox(Owner::MainWindow, u"リネームを行います。", u"確認", Buttons::OkCancel, Icon::Information) !=
      Answer::Ok) {
    return;
  }
  // The renames act in the folder the rows were listed from, wherever it is
  // now; the log names it by the path that names it now.
  auto log = BatchLog::Begin(log_path, FolderOfRows(list).value_or(std::string()), ui);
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
