// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/workflow/listed_files.h"

#include <limits>
#include <string_view>

#include "core/platform/assert.h"
#include "core/workflow/name_table.h"

namespace vask {
namespace {

// The rows a batch takes whose names it may rename at all.
std::vector<std::uint32_t> RowsToLookUp(const std::vector<CandidateRow>& rows) {
  VASK_ASSERT(rows.size() < std::numeric_limits<std::uint32_t>::max());
  std::vector<std::uint32_t> wanted;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (ShouldRename(rows[i]) && IsPlainFileName(rows[i].OldName)) wanted.push_back(static_cast<std::uint32_t>(i));
  }
  return wanted;
}

}  // namespace

ListedFiles::ListedFiles(const files::FolderHandle& folder, const std::vector<CandidateRow>& rows) {
  const std::vector<std::uint32_t> wanted = RowsToLookUp(rows);
  if (wanted.size() < kFewestListedRows || !files::ListsTrueInodes(folder)) return;
  const std::optional<files::FileIdentity> folder_identity = files::IdentityOf(folder);
  if (!folder_identity) return;
  // The old names by number, and the row each number stands for.
  NameTable old_names;
  std::vector<std::uint32_t> row_of;
  old_names.Reserve(wanted.size(), 0);
  for (const std::uint32_t row : wanted) {
    if (old_names.Intern(rows[row].OldName) == row_of.size()) row_of.push_back(row);
  }
  inodes_.assign(rows.size(), 0);
  std::size_t found = 0;
  std::size_t entries_left = kEntriesReadPerRow * row_of.size();
  const bool read = files::ListFileInodes(folder, [&](std::string_view name, std::uint64_t inode) {
    const std::optional<std::uint32_t> number = old_names.Find(name);
    if (number && inodes_[row_of[*number]] == 0 && inode != 0) {
      inodes_[row_of[*number]] = inode;
      ++found;
    }
    // Once all are found, the rest of the folder holds none of them.
    return found < row_of.size() && --entries_left > 0;
  });
  if (read) {
    device_ = folder_identity->Device;
  } else {
    inodes_.clear();
  }
}

std::optional<files::FileIdentity> ListedFiles::Of(std::size_t row) const {
  if (row >= inodes_.size() || inodes_[row] == 0) return std::nullopt;
  return files::FileIdentity{.Device = device_, .Inode = inodes_[row]};
}

}  // namespace vask
