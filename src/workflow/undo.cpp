#include "workflow/undo.h"

#include "platform/files.h"
#include "workflow/rename_log.h"

namespace vask {
namespace {

void ShowError(Interaction& ui, std::u16string_view text) {
  ui.MessageBox(Owner::MainWindow, text, u"エラー", Buttons::Ok, Icon::Error);
}

// The row that renames `after` back to `before`; missing when the file is no
// longer there.
CandidateRow ReverseRow(const std::string& folder, const std::string& before, const std::string& after) {
  CandidateRow row{.NewName = before, .OldName = after};
  if (!files::FileExists(folder + "/" + after)) {
    row.Result = RowResult::NotFound;
    row.Status = RowStatus::Missing;
  }
  return row;
}

}  // namespace

void ListLastBatch(BatchContext& context) {
  Interaction& ui = context.Ui;
  const std::string& path = context.LogPath;
  if (!files::FileExists(path)) return ShowError(ui, u"リネームのログファイルがありません。");
  if (ui.MessageBox(Owner::MainWindow, u"最後のリネームをリストアップします。\n問題が無ければリネームをクリックしてください。",
                    u"確認", Buttons::OkCancel, Icon::Information) != Answer::Ok) {
    return;
  }
  const auto content = files::ReadWholeFile(path);
  if (!content) return ShowError(ui, u"ログファイルを読み込めませんでした。");
  const auto batch = ParseRenameLog(*content);
  if (!batch) return ShowError(ui, u"ファイルが空です。");
  // Only an absolute folder surely names the folder of the batch.
  if (!batch->Folder.starts_with('/') || !files::DirectoryExists(batch->Folder)) {
    return ShowError(ui, u"元のディレクトリが存在しません。");
  }
  files::SetWorkingFolder(batch->Folder);
  std::vector<CandidateRow> rows;
  rows.reserve(batch->Renames.size());
  // Last rename first: a name the batch freed and then gave to another file
  // is free again by the time its own file is renamed back.
  for (auto it = batch->Renames.rbegin(); it != batch->Renames.rend(); ++it) {
    rows.push_back(ReverseRow(batch->Folder, it->first, it->second));
  }
  context.List.Replace(batch->Folder, std::move(rows), files::ListFolder(batch->Folder));
}

}  // namespace vask
