// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/favorites/favorites_store.h"

#include <algorithm>
#include <utility>

#include "core/platform/file_identity.h"
#include "core/platform/file_reads.h"
#include "core/platform/file_status.h"
#include "core/platform/file_writes.h"

namespace vask {
namespace {

// The favourites of `from` left over when each one of `taken` is taken away
// once, in the order of `from`.
std::vector<std::string> Without(const std::vector<std::string>& from, std::vector<std::string> taken) {
  std::vector<std::string> left;
  for (const std::string& favorite : from) {
    // Each match uses up one entry of taken, so the difference counts duplicates: a, a, b less one
    // a leaves a, b. The by-value copy of taken is what gets eaten, not the caller's list.
    auto it = std::find(taken.begin(), taken.end(), favorite);
    if (it == taken.end()) {
      left.push_back(favorite);
    } else {
      taken.erase(it);
    }
  }
  return left;
}

// The last line gets its line feed too. That is how an empty favourite at the end survives: "a"
// and "" become "a\n\n", which ParseFavorites reads back as two.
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
    // Text after the last line feed is a line of its own only when there is some: "a\nb" gives two
    // favourites, "a\n" gives one.
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    // Only a carriage return right before a line feed belongs to the line end; on an unterminated
    // last line it stays part of the folder.
    if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    favorites.emplace_back(line);
  }
  return favorites;
}

std::optional<std::vector<std::string>> LoadFavorites(const std::string& path) {
  files::FileRead read = files::ReadSmallFile(path, files::kMaxOwnFileBytes);
  if (read.Status == files::FileStatus::Missing) return std::vector<std::string>();
  if (read.Status != files::FileStatus::Done) return std::nullopt;
  const auto line_feeds = static_cast<std::size_t>(std::count(read.Bytes.begin(), read.Bytes.end(), '\n'));
  // Counts as ParseFavorites splits, but before any string is built, so a file with too many lines
  // is refused cheaply. "a\nb" has one line feed and an unterminated line, so 1 + 1 = 2.
  const std::size_t lines = line_feeds + (read.Bytes.ends_with('\n') || read.Bytes.empty() ? 0 : 1);
  if (lines > kMaxFavorites) return std::nullopt;
  return ParseFavorites(read.Bytes);
}

FavoritesWrite WriteFavorites(const std::string& path, const std::vector<std::string>& favorites) {
  if (files::IsReadOnly(path)) return FavoritesWrite::ReadOnly;
  // Must be asked before the write, as it records what stood at the path beforehand.
  const bool nothing_there = !files::IdentityOf(path);
  if (files::ReplaceFileAtomically(path, JoinLines(favorites))) return FavoritesWrite::Written;
  // Nothing to keep: a folder the user cannot write is no error then.
  return favorites.empty() && nothing_there ? FavoritesWrite::Written : FavoritesWrite::Failed;
}

std::vector<std::string> MergeFavorites(const std::vector<std::string>& base, const std::vector<std::string>& ours,
                                        const std::vector<std::string>& theirs) {
  // The inner call gives what this copy removed. With base a, b, ours b, c and theirs a, b, d it
  // is a, which leaves b, d; the loop then appends c, giving b, d, c.
  std::vector<std::string> merged = Without(theirs, Without(base, ours));
  for (const std::string& added : Without(ours, base)) {
    // Only additions stop at the limit; what is left of theirs is never cut.
    if (!HasRoomForFavorite(merged)) break;
    if (std::find(merged.begin(), merged.end(), added) == merged.end()) merged.push_back(added);
  }
  return merged;
}

bool FitsOnOneLine(std::string_view folder) { return folder.find_first_of("\r\n") == std::string_view::npos; }

bool HasRoomForFavorite(const std::vector<std::string>& favorites) { return favorites.size() < kMaxFavorites; }

bool AddFavorite(std::vector<std::string>& favorites, std::string folder) {
  if (!FitsOnOneLine(folder) || !HasRoomForFavorite(favorites)) return false;
  favorites.push_back(std::move(folder));
  return true;
}

bool ReplaceFavorite(std::vector<std::string>& favorites, std::size_t index, std::string folder) {
  if (!FitsOnOneLine(folder)) return false;
  // The count stays the same, so no room is needed. An index past the end throws
  // std::out_of_range.
  favorites.at(index) = std::move(folder);
  return true;
}

}  // namespace vask
