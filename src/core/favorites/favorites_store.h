// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The favourite folders: the list kept in menu order, the file "vaskfav.dat"
// that carries it from one run to the next, and the changes made to it.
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

namespace vask {

// The favourites a favourites file's content holds, one a line (LF or CR LF),
// each line whole; an empty line gives an empty favourite.
std::vector<std::string> ParseFavorites(std::string_view content);

// The most favourites a file may hold: far more than anyone keeps in a menu,
// and few enough that a file of the shortest lines costs megabytes, not the
// 32 bytes a line that would make a gigabyte of a 16 MB file.
inline constexpr std::size_t kMaxFavorites = std::size_t{1} << 17;

// ParseFavorites of the file at `path`; no file gives no favourites. nullopt
// when the file exists but cannot be read, is no regular file, is larger
// than files::kMaxOwnFileBytes or holds more than kMaxFavorites favourites:
// it must then not be written over.
std::optional<std::vector<std::string>> LoadFavorites(const std::string& path);

// What writing the favourites file did.
enum class FavoritesWrite { Written, ReadOnly, Failed };
// Replaces the file at `path` atomically by each favourite as one line,
// creating it when it is missing; no favourites and no file write nothing. A
// read-only file, and a file that cannot be written, are left as they were.
FavoritesWrite WriteFavorites(const std::string& path, const std::vector<std::string>& favorites);

// The favourites to write when the file changed since this copy read
// `base` from it and now holds `theirs`, while this copy holds `ours`:
// theirs, less each favourite this copy removed since (one for each
// removal), then each one it added that they do not hold, in our order, as
// long as they stay within kMaxFavorites.
std::vector<std::string> MergeFavorites(const std::vector<std::string>& base, const std::vector<std::string>& ours,
                                        const std::vector<std::string>& theirs);

// True when `folder` can be a favourite: it holds no line break.
bool FitsOnOneLine(std::string_view folder);

// True when one more favourite fits: the list holds fewer than kMaxFavorites.
bool HasRoomForFavorite(const std::vector<std::string>& favorites);

// Appends `folder` to the favourites. False, and nothing added, when it holds
// a line break or the list has no room.
bool AddFavorite(std::vector<std::string>& favorites, std::string folder);

// Replaces favourite `index` by `folder`. False, and nothing changed, when it
// holds a line break.
bool ReplaceFavorite(std::vector<std::string>& favorites, std::size_t index, std::string folder);

}  // namespace vask
