#pragma once
// The favourite folders: the list the main window keeps in menu order, the
// file "vaskfav.dat" that carries it from one run to the next, and the changes
// the favourites menu and editor make to it.
//
// A favourite is stored as it comes (duplicates, empty text and folders that
// do not exist are kept), with one exception: a folder whose path holds a line
// feed or a carriage return is never added, since its line in the file would
// read back as two wrong favourites.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/interaction.h"

namespace vask {

// The favourites a favourites file's content holds, one a line (LF or CR LF),
// each line whole; an empty line gives an empty favourite.
std::vector<std::string> ParseFavorites(std::string_view content);

// ParseFavorites of the file at `path`; no file gives no favourites. nullopt
// when the file exists but cannot be read: it must then not be written over.
std::optional<std::vector<std::string>> LoadFavorites(const std::string& path);

// Tells the user, in a box of the main window, that the favourites file could
// not be read and that the favourites will therefore not be saved.
void ReportUnreadableFavorites(Interaction& ui);

// Writes each favourite as one line to `path`, creating the file when it is
// missing. A read-only file is left as it is, and a file that cannot be
// written is reported; both are told to the user in a box of the main window.
// True when every favourite reached the file.
bool SaveFavorites(const std::string& path, const std::vector<std::string>& favorites, Interaction& ui);

// True when `folder` can be a favourite: it holds no line break.
bool FitsOnOneLine(std::string_view folder);

// Appends `folder` to the favourites. False, and nothing added, when it holds
// a line break.
bool AddFavorite(std::vector<std::string>& favorites, std::string folder);

// Replaces favourite `index` by `folder`. False, and nothing changed, when it
// holds a line break.
bool ReplaceFavorite(std::vector<std::string>& favorites, std::size_t index, std::string folder);

// Tells the user that a folder with a line break cannot be a favourite.
void WarnLineBreakInFolder(Interaction& ui, Owner owner);

// Appends `folder`, or warns the user in a box of `owner` when it is refused.
bool AddFavoriteOrWarn(std::vector<std::string>& favorites, std::string folder, Interaction& ui, Owner owner);

// The main window's "お気に入りの追加": asks for a file with `dialog` and
// adds the file's folder. Cancelling adds nothing.
void AddFolderOfChosenFile(std::vector<std::string>& favorites, FileDialog& dialog, Interaction& ui);

// The main window's "現在のフォルダを追加": adds `current_folder` unless it
// is empty; the root "/" is a folder like any other.
void AddCurrentFolder(std::vector<std::string>& favorites, const std::string& current_folder, Interaction& ui);

}  // namespace vask
