/*
 * Renames the checked files of a listed folder in three stages that share a BatchOutcome.
 * BeginBatch checks that there is work, asks the user and opens the log. RenameRows then moves the
 * files while it reads the rows as const, and notes each result with its row index. ApplyOutcome
 * afterwards writes those results into the list, so the list must not be replaced or reordered
 * between the two. RenameCheckedRows runs the stages in that order and ends the log before the
 * list changes.
 */
#include "workflow/batch_rename.h"

#include <algorithm>

#include "platform/files.h"
#include "platform/text_format.h"
#include "workflow/rename_log.h"

namespace vask {
namespace {

// A Failed row passes again once it is checked anew, since MarkFailed clears the check but
// Completed is the one status that bars a row.
bool ShouldRename(const CandidateRow& row) { return row.Checked && row.Status != RowStatus::Completed; }

// Why the rename of `oldPath` to `newPath` failed, by the tests a person
// would make: the file is gone, the name is taken, or anything else.
RowResult FailureResult(const std::string& oldPath, const std::string& newPath) {
  // The order of the tests decides the answer: when the source is gone and the new name exists
  // too, the row reports SourceMissing, not NameTaken.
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
  // The file now bears the new name on disk, and OldName has to follow it because the next rename
  // builds its source path from OldName.
  row.OldName = row.NewName;
  row.Result = RowResult::Success;
  row.Checked = false;
}

// Renames row i and records it in the outcome. False when the batch must
// stop because the log could not take the rename; the rename is then taken
// back when possible, and the row left as it was.
bool RenameRow(const std::string& folder, const std::vector<CandidateRow>& rows, std::size_t i, BatchLog& log,
               BatchOutcome& outcome) {
  const CandidateRow& row = rows[i];
  const std::string prefix = folder + "/";
  const std::string oldPath = prefix + row.OldName;
  const std::string newPath = prefix + row.NewName;
  if (!MoveFile(row, oldPath, newPath)) {
    outcome.Rows.push_back({i, FailureResult(oldPath, newPath)});
    ++outcome.Failed;
    return true;
  }
  const bool logged = log.Record(row.OldName, row.NewName);
  // RenameNoReplace gives a false value on success, hence the negation. The move back is tried
  // only when the log refused the record.
  const bool takenBack = !logged && !files::RenameNoReplace(newPath, oldPath);
  // If the move back fails too, the file keeps its new name, so the row still counts as a success
  // although the log lacks it. A rename taken back adds no entry, and ApplyOutcome then leaves
  // that row alone.
  if (!takenBack) {
    outcome.Rows.push_back({i, RowResult::Success});
    ++outcome.Succeeded;
  }
  return logged;
}

}  // namespace

std::optional<BatchLog> BeginBatch(const CandidateList& list, const std::string& exeFolder, Interaction& ui) {
  if (std::none_of(list.Rows().begin(), list.Rows().end(), [](const CandidateRow& r) { return r.Checked; })) {
    return std::nullopt;
  }
  if (ui.MessageBox(Owner::MainWindow, u"リネームを行います。", u"確認", Buttons::OkCancel, Icon::Information) !=
      Answer::Ok) {
    return std::nullopt;
  }
  // Reached only after OK, so a cancelled batch never begins a log.
  return BatchLog::Begin(exeFolder, list.ListedFolder(), ui);
}

BatchOutcome RenameRows(const std::string& folder, const std::vector<CandidateRow>& rows, BatchLog& log,
                        const WorkControl& control) {
  BatchOutcome outcome;
  // The total uses the same test as the loop, so skipped rows don't count: with rows 0, 2 and 4 of
  // five to rename, progress runs 1, 2, 3 of 3.
  ProgressSteps progress(control, static_cast<std::size_t>(std::count_if(rows.begin(), rows.end(), ShouldRename)));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!ShouldRename(rows[i])) continue;
    // Asked between rows, so a stop never separates a rename from its log record.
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
  // RenameRows walks upwards, so these indexes ascend as UpdateEach expects. For outcome rows 0
  // and 2, k = 1 pairs list row 2 with the second result.
  for (const RowDone& row : outcome.Rows) reached.push_back(row.Row);
  list.UpdateEach(reached, [&](CandidateRow& row, std::size_t k) {
    const RowResult result = outcome.Rows[k].Result;
    if (result == RowResult::Success) {
      MarkSucceeded(row);
    } else {
      MarkFailed(row, result);
    }
  });
}

void ReportBatch(const BatchOutcome& outcome, Interaction& ui) {
  // The counts still follow this message, as renames made before the log failed remain in place.
  if (outcome.LogFailed) {
    ui.MessageBox(Owner::MainWindow, u"ログファイルに書き込めなかったため、リネームを中止しました。", u"エラー",
                  Buttons::Ok, Icon::Error);
  }
  ui.MessageBox(Owner::MainWindow,
                FormatCounts(u"%d個のリネームを行いました。\n(%d個のリネームに失敗しました。)",
                             {outcome.Succeeded, outcome.Failed}),
                u"結果", Buttons::Ok, Icon::Information);
}

void RenameCheckedRows(BatchContext& context) {
  auto log = BeginBatch(context.List, context.ExeFolder, context.Ui);
  if (!log) return;
  const BatchOutcome outcome = RenameRows(context.List.ListedFolder(), context.List.Rows(), *log);
  log->End();
  ApplyOutcome(context.List, outcome);
  ReportBatch(outcome, context.Ui);
}

}  // namespace vask
