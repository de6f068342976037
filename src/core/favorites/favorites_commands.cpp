// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/favorites/favorites_commands.h"

#include <optional>
#include <utility>

#include "core/favorites/favorites_store.h"
#include "core/platform/codepage.h"
#include "core/platform/file_paths.h"
#include "core/platform/text_format.h"
#include "core/platform/translation.h"

namespace vask {
// Puts boxes around the favourites list and its file: each failed write or refused folder ends in
// a message to the user. Both add commands go through AddFavoriteOrWarn, which tries the list
// first and, only when refused, works out the reason from the list itself. The list belongs to the
// caller and is changed in place; writing it to disk is a separate step through SaveFavorites.
void ReportUnreadableFavorites(Interaction& ui, const std::string& path) {
  ShowError(ui, Owner::MainWindow,
            VASK_TR("Favorites", "お気に入りファイルを読み込めなかったため、\nお気に入りは保存されません。\n") +
                codepage::ToWide(path));
}

bool SaveFavorites(const std::string& path, const std::vector<std::string>& favorites, Interaction& ui) {
  switch (WriteFavorites(path, favorites)) {
    case FavoritesWrite::Written: return true;
    case FavoritesWrite::ReadOnly:
      ShowError(ui, Owner::MainWindow,
                VASK_TR("Favorites", "お気に入りファイルが読み取り専用となっているため、\n保存されませんでした。"));
      return false;
    // Leaves the switch for the general message below; the other two outcomes return inside it.
    case FavoritesWrite::Failed: break;
  }
  ShowError(ui, Owner::MainWindow, VASK_TR("Favorites", "お気に入りファイルを保存できませんでした。"));
  return false;
}

void WarnLineBreakInFolder(Interaction& ui, Owner owner) {
  ui.MessageBox(owner, VASK_TR("Favorites", "改行を含むフォルダはお気に入りに追加できません。"),
                VASK_TR("Favorites", "警告"), Buttons::Ok, Icon::Warning);
}

void WarnFavoriteRefused(Interaction& ui, Owner owner, const std::vector<std::string>& favorites) {
  // The reason is deduced, not passed in: with room left, only a line break can have caused the
  // refusal. A full list is reported as full even if the folder also holds a line break, so call
  // this before the list changes.
  if (HasRoomForFavorite(favorites)) return WarnLineBreakInFolder(ui, owner);
  ui.MessageBox(owner,
                FormatCounts(VASK_TR("Favorites", "お気に入りは%d個までのため、これ以上追加できません。"),
                             {static_cast<long long>(kMaxFavorites)}),
                VASK_TR("Favorites", "警告"), Buttons::Ok, Icon::Warning);
}

bool AddFavoriteOrWarn(std::vector<std::string>& favorites, std::string folder, Interaction& ui, Owner owner) {
  // `folder` is moved from here, so the warning relies on the list alone.
  if (AddFavorite(favorites, std::move(folder))) return true;
  WarnFavoriteRefused(ui, owner, favorites);
  return false;
}

void AddFolderOfChosenFile(std::vector<std::string>& favorites, Interaction& ui) {
  std::optional<std::string> file = ui.ChooseFile(Owner::MainWindow, FilePurpose::FavoriteFolder, {});
  // The result can be ignored, since a refusal has already been shown to the user.
  if (file) AddFavoriteOrWarn(favorites, files::ExtractFileDir(*file), ui, Owner::MainWindow);
}

// A relative folder (a "." from the settings) is stored as the folder it
// names now: the working folder moves with every scan.
void AddCurrentFolder(std::vector<std::string>& favorites, const std::string& current_folder, Interaction& ui) {
  if (!current_folder.empty()) AddFavoriteOrWarn(favorites, files::AbsolutePath(current_folder), ui, Owner::MainWindow);
}

}  // namespace vask
