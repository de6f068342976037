#include "core/workflow/undo.h"

#include "core/platform/codepage.h"
#include "core/platform/files.h"
#include "core/platform/translation.h"
#include "core/workflow/rename_log.h"

namespace vask {
namespace {

// The row that renames `after` back to `before`; missing when the file is no
// longer there.
CandidateRow ReverseRow(const files::FolderHandle& folder, const std::string& before, const std::string& after) {
  CandidateRow row{.NewName = before, .OldName = after};
  if (!files::FileExists(folder, after)) {
    row.Result = RowResult::NotFound;
    row.Status = RowStatus::Missing;
  }
  return row;
}

// The rows that undo `batch`, last rename first: a name the batch freed and
// then gave to another file is free again by the time its own file is
// renamed back. Ends early, with part of them, when `control.Stop` is requested.
std::vector<CandidateRow> ReverseRows(const files::FolderHandle& folder, const LoggedBatch& batch,
                                      const WorkControl& control) {
  std::vector<CandidateRow> rows;
  rows.reserve(batch.Renames.size());
  ProgressSteps progress(control, batch.Renames.size());
  for (auto it = batch.Renames.rbegin(); it != batch.Renames.rend(); ++it) {
    if (control.Stop.stop_requested()) break;
    rows.push_back(ReverseRow(folder, it->first, it->second));
    progress.Done(rows.size());
  }
  return rows;
}

}  // namespace

void ListLastBatch(CandidateList& list, const std::string& path, Interaction& ui, WorkRunner& runner) {
  if (!files::FileExists(path))
    return ShowError(ui, Owner::MainWindow, VASK_TR("Undo", "リネームのログファイルがありません。"));
  if (ui.MessageBox(
          Owner::MainWindow,
          VASK_TR("Undo", "最後のリネームをリストアップします。\n問題が無ければリネームをクリックしてください。"),
          VASK_TR("Undo", "確認"), Buttons::OkCancel, Icon::Information) != Answer::Ok) {
    return;
  }
  const files::FileRead read = files::ReadSmallFile(path, kMaxLogBytes);
  if (read.Status != files::FileStatus::Done) {
    return ShowError(ui, Owner::MainWindow,
                     VASK_TR("Undo", "ログファイルを読み込めませんでした。\n") + codepage::ToWide(path));
  }
  const auto batch = ParseRenameLog(read.Bytes);
  if (!batch) return ShowError(ui, Owner::MainWindow, VASK_TR("Undo", "ファイルが空です。"));
  if (batch->Renames.empty()) {
    ui.MessageBox(Owner::MainWindow, VASK_TR("Undo", "元に戻すリネームがありません。"), VASK_TR("Undo", "情報"),
                  Buttons::Ok, Icon::Information);
    return;
  }
  // Only an absolute folder surely names the folder of the batch. It is held
  // open from here, so the rows stay in the folder they were listed from.
  files::FolderHandle folder =
      batch->Folder.starts_with('/') ? files::FolderHandle::Open(batch->Folder) : files::FolderHandle();
  if (!folder.IsOpen()) return ShowError(ui, Owner::MainWindow, VASK_TR("Undo", "元のディレクトリが存在しません。"));
  files::SetWorkingFolder(batch->Folder);
  // The rows and their predictions are made on the runner's thread, as a
  // scan's are; the list shown takes them at once.
  CandidateList listed;
  bool stopped = false;
  runner.Run([&](const WorkControl& control) {
    std::vector<CandidateRow> rows = ReverseRows(folder, *batch, control);
    // The listing the predictions start from is read through the open folder too.
    std::optional<files::PackedListing> listing;
    if (!control.Stop.stop_requested()) listing = files::ListFolderPacked(folder, control.Stop);
    stopped = control.Stop.stop_requested();
    if (stopped) return;
    listed.Replace(batch->Folder, std::move(folder), std::move(rows), std::move(listing));
    listed.PredictedFailures();
  });
  if (stopped) {
    ui.MessageBox(Owner::MainWindow, VASK_TR("Undo", "リストアップを中止しました。"), VASK_TR("Undo", "結果"),
                  Buttons::Ok, Icon::Information);
    return;
  }
  list.ReplaceWith(std::move(listed));
}

}  // namespace vask
