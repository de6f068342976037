// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/workflow/shell_menu.h"

#include <algorithm>

#include "core/platform/codepage.h"
#include "core/platform/file_identity.h"
#include "core/platform/file_paths.h"
#include "core/platform/text_format.h"
#include "core/platform/translation.h"
#include "core/workflow/list_operations.h"

namespace vask {
namespace {

// A file of the selection, named in the listed folder, and the entry it was
// when the user was offered it.
struct OfferedFile {
  std::string Name;
  files::FileIdentity Identity;
};

// The files of the selected rows that exist, in list order. A row's file is
// under its old name, which a successful rename sets to the new one.
struct SelectedFiles {
  std::vector<OfferedFile> Offerable;  // the files the desktop may be handed
  std::vector<std::string> Paths;      // their paths when they were gathered
  bool AnyRefused = false;             // some existing file may not be handed
};

// Only a plain name that the code page holds is offered: any other could
// reach a file outside the folder or reach the desktop changed.
// The files are named by the path that names the listed folder now, never by
// a path another folder has taken since.
SelectedFiles FilesOfSelection(const CandidateList& list, const std::string& folder,
                               std::vector<std::size_t> selected) {
  SelectedFiles found;
  for (std::size_t i : DistinctRows(std::move(selected))) {
    if (i >= list.Size()) continue;
    const CompactName& name = list.Row(i).OldName;
    std::string path = folder + "/" + name.str();
    if (!files::FileExists(path)) continue;
    const std::optional<files::FileIdentity> identity = files::IdentityOf(list.Folder(), name);
    if (IsPlainFileName(name) && codepage::RoundTrips(path) && identity) {
      found.Offerable.push_back({name.str(), *identity});
      found.Paths.push_back(std::move(path));
    } else {
      found.AnyRefused = true;
    }
  }
  return found;
}

// The paths of `offered` after the user was asked: through the path that
// names the listed folder now, and only while each name still holds the
// entry it held when offered. nullopt when one of them changed meanwhile.
std::optional<std::vector<std::string>> PathsStillAsOffered(const CandidateList& list,
                                                            const std::vector<OfferedFile>& offered) {
  const std::optional<std::string> folder = FolderOfRows(list);
  if (!folder) return std::nullopt;
  std::vector<std::string> paths;
  for (const OfferedFile& file : offered) {
    if (files::IdentityOf(list.Folder(), file.Name) != file.Identity) return std::nullopt;
    paths.push_back(*folder + "/" + file.Name);
  }
  return paths;
}

bool ConfirmTrash(const std::vector<OfferedFile>& offered, Interaction& ui) {
  std::u16string text =
      offered.size() == 1
          ? VASK_TR("ShellMenu", "このファイルをごみ箱に移動しますか？\n") + codepage::ToWide(offered[0].Name)
          : FormatCounts(VASK_TR("ShellMenu", "これらの%d個のファイルをごみ箱に移動しますか？"),
                         {static_cast<long long>(offered.size())});
  return ui.MessageBox(Owner::MainWindow, text, VASK_TR("ShellMenu", "ファイルの削除"), Buttons::YesNo,
                       Icon::Warning) == Answer::Yes;
}

void MoveToTrash(CandidateList& list, const std::vector<std::string>& paths, Interaction& ui) {
  std::vector<std::string> moved = ui.MoveToTrash(paths);
  for (const std::string& path : moved) list.NoteRemoved(files::ExtractFileName(path));
  if (moved.size() != paths.size()) {
    ui.MessageBox(Owner::MainWindow, VASK_TR("ShellMenu", "ごみ箱に移動できなかったファイルがあります。"),
                  VASK_TR("ShellMenu", "エラー"), Buttons::Ok, Icon::Error);
  }
  RemoveVanishedRows(list);
}

// The desktop found no application to hand the files or their folder to.
void ReportNoApplication(std::u16string_view text, Interaction& ui) {
  ui.MessageBox(Owner::MainWindow, text, VASK_TR("ShellMenu", "エラー"), Buttons::Ok, Icon::Error);
}

// Runs `action` on the offered files, once the user has confirmed it and only
// when every file is still the one offered.
void RunAction(ShellAction action, CandidateList& list, const std::vector<OfferedFile>& offered, Interaction& ui) {
  if (action == ShellAction::None) return;
  if (action == ShellAction::MoveToTrash && !ConfirmTrash(offered, ui)) return;
  const std::optional<std::vector<std::string>> paths = PathsStillAsOffered(list, offered);
  if (!paths)
    return ShowError(ui, Owner::MainWindow, VASK_TR("ShellMenu", "確認の間にファイルが変わったため、中止しました。"));
  switch (action) {
    case ShellAction::Open:
      if (!ui.OpenWithDefaultApplication(*paths)) {
        ReportNoApplication(VASK_TR("ShellMenu", "ファイルを開くアプリケーションが見つかりませんでした。"), ui);
      }
      break;
    case ShellAction::ShowInFolder:
      if (!ui.ShowInFileManager(*paths)) {
        ReportNoApplication(VASK_TR("ShellMenu", "フォルダを開くアプリケーションが見つかりませんでした。"), ui);
      }
      break;
    case ShellAction::CopyPath: ui.CopyPaths(*paths); break;
    case ShellAction::MoveToTrash: MoveToTrash(list, *paths, ui); break;
    case ShellAction::None: break;
  }
}

}  // namespace

void InvokeShellMenu(CandidateList& list, const std::vector<std::size_t>& selected, ShellMenuMode mode,
                     Interaction& ui) {
  const std::optional<std::string> folder = FolderOfRows(list);
  if (!folder) {
    ui.ShowMessage(VASK_TR("ShellMenu", "Invalid file name."));
    return;
  }
  SelectedFiles found = FilesOfSelection(list, *folder, selected);
  if (found.Offerable.empty()) {
    if (found.AnyRefused) {
      ShowError(ui, Owner::MainWindow, VASK_TR("ShellMenu", "ファイルが存在しません。"));
    }
    return;
  }
  switch (mode) {
    case ShellMenuMode::Popup:
      RunAction(ui.ChooseShellAction(Owner::MainWindow, found.Paths), list, found.Offerable, ui);
      break;
    case ShellMenuMode::Default: RunAction(ShellAction::Open, list, found.Offerable, ui); break;
    case ShellMenuMode::Delete: RunAction(ShellAction::MoveToTrash, list, found.Offerable, ui); break;
  }
}

}  // namespace vask
