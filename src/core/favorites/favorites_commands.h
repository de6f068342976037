// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The favourites as the user works with them: the boxes that report the
// favourites file, and the commands that add a folder, with their warnings.

#include <string>
#include <vector>

#include "core/platform/interaction.h"

namespace vask {

// Tells the user, in a box of the main window, that the favourites file at
// `path` could not be read and that the favourites will therefore not be saved.
void ReportUnreadableFavorites(Interaction& ui, const std::string& path);

// Writes the favourites to `path`; a read-only file, and a file that cannot be
// written, are told to the user in a box of the main window. True when every
// favourite reached the file.
bool SaveFavorites(const std::string& path, const std::vector<std::string>& favorites, Interaction& ui);

// Tells the user that a folder with a line break cannot be a favourite.
void WarnLineBreakInFolder(Interaction& ui, Owner owner);

// Tells the user, in a box of `owner`, why a folder was not added to
// `favorites`: the list is full, or else the folder holds a line break.
void WarnFavoriteRefused(Interaction& ui, Owner owner, const std::vector<std::string>& favorites);

// Appends `folder`, or warns the user in a box of `owner` when it is refused.
bool AddFavoriteOrWarn(std::vector<std::string>& favorites, std::string folder, Interaction& ui, Owner owner);

// The main window's "お気に入りの追加": asks for a file and adds its folder.
// Cancelling adds nothing.
void AddFolderOfChosenFile(std::vector<std::string>& favorites, Interaction& ui);

// The main window's "現在のフォルダを追加": adds `current_folder` unless it
// is empty; the root "/" is a folder like any other.
void AddCurrentFolder(std::vector<std::string>& favorites, const std::string& current_folder, Interaction& ui);

}  // namespace vask
