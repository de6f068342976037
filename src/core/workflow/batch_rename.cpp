#include "core/workflow/batch_rename.h"

#include <algorithm>
#include <cerrno>

#include "core/platform/files.h"
#include "core/platform/text_format.h"
#include "core/platform/translation.h"
#include "core/workflow/rename_log.h"

namespace vask {
namespace {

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

// Renames row i and records it in the outcome. False when the batch must
// stop because the log could not take the rename; the rename is then taken
// back when possible, and the row left as it was. A file a failed rename left
// under a temporary name is recorded under it, so an undo or a second try
// finds it.
bool RenameRow(const files::FolderHandle& folder, const std::vector<CandidateRow>& rows, std::size_t i, BatchLog& log,
               BatchOutcome& outcome) {
  const CandidateRow& row = rows[i];
  std::string stranded;
  int error = 0;
  if (!MoveFile(folder, row, stranded, error)) {
    ++outcome.Failed;
    if (!stranded.empty()) {
      outcome.Rows.push_back({.Row = i, .Result = RowResult::Stranded, .Stranded = stranded});
      return log.Record(row.OldName, stranded);
    }
    outcome.Rows.push_back(
        {.Row = i, .Result = FailureResult(folder, row.OldName, row.NewName), .Error = error, .Stranded = {}});
    return true;
  }
  const bool logged = log.Record(row.OldName, row.NewName);
  const bool taken_back = !logged && !files::RenameNoReplace(folder, row.NewName, row.OldName);
  if (!taken_back) {
    outcome.Rows.push_back({.Row = i, .Result = RowResult::Success, .Error = 0, .Stranded = {}});
    ++outcome.Succeeded;
  }
  return logged;
}

// Marks one row with what the batch did to it.
void MarkOutcome(CandidateRow& row, const RowDone& done) {
  if (done.Result == RowResult::Success) return MarkSucceeded(row);
  MarkFailed(row, done.Result);
  if (done.Result == RowResult::Stranded) {
    row.OldName = done.Stranded;
  } else {
    row.RenameError = done.Error;
  }
}

}  // namespace

std::optional<BatchLog> BeginBatch(const CandidateList& list, const std::string& log_path, Interaction& ui) {
  if (std::none_of(list.Rows().begin(), list.Rows().end(), [](const CandidateRow& r) { return r.Checked; })) {
    return std::nullopt;
  }
  if (ui.MessageBox(Owner::MainWindow, VASK_TR("BatchRename", "リネームを行います。"), VASK_TR("BatchRename", "確認"),
                    Buttons::OkCancel, Icon::Information) != Answer::Ok) {
    return std::nullopt;
  }
  // The renames act in the folder the rows were listed from, wherever it is
  // now; the log names it by the path that names it now.
  return BatchLog::Begin(log_path, FolderOfRows(list).value_or(std::string()), ui);
}

BatchOutcome RenameRows(const files::FolderHandle& folder, const std::vector<CandidateRow>& rows, BatchLog& log,
                        const WorkControl& control) {
  const auto total = static_cast<std::size_t>(std::count_if(rows.begin(), rows.end(), ShouldRename));
  BatchOutcome outcome;
  outcome.Rows.reserve(total);
  ProgressSteps progress(control, total);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!ShouldRename(rows[i])) continue;
    if (control.Stop.stop_requested()) {
      outcome.Stopped = true;
      break;
    }
    if (!RenameRow(folder, rows, i, log, outcome)) {
      outcome.LogFailed = true;
      break;
    }
    progress.Done(static_cast<std::size_t>(outcome.Succeeded + outcome.Failed));
  }
  return outcome;
}

void ApplyOutcome(CandidateList& list, const BatchOutcome& outcome) {
  std::vector<std::size_t> reached;
  reached.reserve(outcome.Rows.size());
  for (const RowDone& done : outcome.Rows) {
    reached.push_back(done.Row);
    const CandidateRow& row = list.Row(done.Row);
    if (done.Result == RowResult::Success) list.NoteRenamed(row.OldName, row.NewName);
  }
  list.UpdateEach(reached, [&](CandidateRow& row, std::size_t k) { MarkOutcome(row, outcome.Rows[k]); });
}

void ReportBatch(const BatchOutcome& outcome, Interaction& ui) {
  if (outcome.LogFailed) {
    ui.MessageBox(Owner::MainWindow,
                  VASK_TR("BatchRename", "ログファイルに書き込めなかったため、リネームを中止しました。"),
                  VASK_TR("BatchRename", "エラー"), Buttons::Ok, Icon::Error);
  }
  ui.MessageBox(Owner::MainWindow,
                FormatCounts(VASK_TR("BatchRename", "%d個のリネームを行いました。\n(%d個のリネームに失敗しました。)"),
                             {outcome.Succeeded, outcome.Failed}),
                VASK_TR("BatchRename", "結果"), Buttons::Ok, Icon::Information);
}

void RenameCheckedRows(CandidateList& list, const std::string& log_path, Interaction& ui, WorkRunner& runner) {
  auto log = BeginBatch(list, log_path, ui);
  if (!log) return;
  BatchOutcome outcome;
  runner.Run([&](const WorkControl& control) { outcome = RenameRows(list.Folder(), list.Rows(), *log, control); });
  log->End();
  ApplyOutcome(list, outcome);
  ReportBatch(outcome, ui);
}

}  // namespace vask
