// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The favourites editor: adds, removes, replaces and reorders the program's
// favourites. Every change reaches the list at once, so there is no
// cancel: closing the dialog in any way keeps what was done.

#include <optional>
#include <string>
#include <vector>

#include "core/app/renamer.h"
#include "core/platform/interaction.h"
#include "ui/kit/editor_dialog.h"

class QListWidget;
class QPushButton;

namespace vask {

class TFavDialog : public EditorDialog {
  Q_OBJECT

 public:
  // Edits the favourites of `renamer` (row i of the list is favourite i);
  // `ui` shows the file dialog and the warnings.
  TFavDialog(Renamer& renamer, Interaction& ui, QWidget* parent = nullptr);

  // Shows the favourites afresh, nothing selected.
  void FormShow() override;

 private:
  // Components.
  QPushButton* OKBtn = nullptr;
  QListWidget* ListBox1 = nullptr;
  QPushButton* Button1 = nullptr;  // "追加(&A)"
  QPushButton* Button2 = nullptr;  // "削除(&R)"
  QPushButton* Button3 = nullptr;  // "編集(&E)"
  QPushButton* Button4 = nullptr;  // "↑"
  QPushButton* Button5 = nullptr;  // "↓"

  // Follows a new selection: the buttons, and the folder the file dialog opens in.
  void ListBox1Click();
  // Adds the folder of a chosen file.
  void Button1Click();
  // Removes the selected favourite.
  void Button2Click();
  // Replaces the selected favourite by the folder of a chosen file.
  void Button3Click();
  // Moves the selected favourite up.
  void Button4Click();
  // Moves the selected favourite down.
  void Button5Click();

  // Appends the folder of `path` to the favourites and the list. False when
  // it holds a line break and was refused.
  bool AddFolderOfFile(const std::string& path);
  // Enables "↑" and "↓" where the selected favourite can move.
  void UpdateArrowButtons();
  // Swaps favourites i and j and selects j.
  void SwapEntries(int i, int j);
  // Adds every dropped file's folder and every dropped folder.
  void WMDropFiles(const std::vector<std::string>& paths);

  void OnClick(QPushButton* button, void (TFavDialog::*handler)());
  void BuildControls();
  void LayOutControls();
  int SelectedIndex() const;
  void SelectRow(int row);
  void DisableSelectionButtons();
  std::optional<std::string> ChooseFile();

  Renamer& renamer_;
  Interaction& ui_;
  std::string initial_dir_;  // the file dialog opens in the last selected favourite
};

}  // namespace vask
