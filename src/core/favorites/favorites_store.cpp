// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/favorites/favorites_store.h"

#include <utility>

#include "core/platform/files.h"

namespace vask {
namespace {

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string joined;
  for (const std::string& line : lines) joined.append(line).append("\n");
  return joined;
}

}  // namespace

std::vector<std::string> ParseFavorites(std::string_view content) {
  std::vector<std::string> favorites;
  std::string_view rest = content;
  while (!rest.empty()) {
    std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    favorites.emplace_back(line);
  }
  return favorites;
}

std::optional<std::vector<std::string>> LoadFavorites(const std::string& path) {
  files::FileRead read = files::ReadSmallFile(path, files::kMaxOwnFileBytes);
  if (read.Status == files::FileStatus::Missing) return std::vector<std::string>();
  if (read.Status != files::FileStatus::Done) return std::nullopt;
  return ParseFavorites(read.Bytes);
}

FavoritesWrite WriteFavorites(const std::string& path, const std::vector<std::string>& favorites) {
  if (files::IsReadOnly(path)) return FavoritesWrite::ReadOnly;
  const bool nothing_there = !files::IdentityOf(path);
  if (files::ReplaceFileAtomically(path, JoinLines(favorites))) return FavoritesWrite::Written;
  // Nothing to keep: a folder the user cannot write is no error then.
  return favorites.empty() && nothing_there ? FavoritesWrite::Written : FavoritesWrite::Failed;
}

bool FitsOnOneLine(std::string_view folder) { return folder.find_first_of("\r\n") == std::string_view::npos; }

bool AddFavorite(std::vector<std::string>& favorites, std::string folder) {
  if (!FitsOnOneLine(folder)) return false;
  favorites.push_back(std::move(folder));
  return true;
}

bool ReplaceFavorite(std::vector<std::string>& favorites, std::size_t index, std::string folder) {
  if (!FitsOnOneLine(folder)) return false;
  favorites.at(index) = std::move(folder);
  return true;
}

}  // namespace vask
