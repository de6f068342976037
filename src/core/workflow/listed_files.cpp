// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/workflow/listed_files.h"

#include <bit>
#include <functional>
#include <limits>
#include <string_view>

#include "core/platform/assert.h"

namespace vask {
namespace {

// The rows a batch takes, found by their old names: open addressing over row
// indices, four bytes a slot, at most half the slots taken.
class RowsByOldName {
 public:
  RowsByOldName(const std::vector<CandidateRow>& rows, const std::vector<std::uint32_t>& wanted)
      : rows_(rows), slots_(std::bit_ceil(2 * wanted.size()), kEmpty) {
    for (const std::uint32_t row : wanted) slots_[FreeSlotOf(rows[row].OldName)] = row;
  }

  // The row whose old name is `name`; nullopt when none is.
  std::optional<std::uint32_t> Find(std::string_view name) const {
    for (std::size_t slot = Home(name);; slot = Next(slot)) {
      if (slots_[slot] == kEmpty) return std::nullopt;
      if (rows_[slots_[slot]].OldName == name) return slots_[slot];
    }
  }

 private:
  static constexpr std::uint32_t kEmpty = std::numeric_limits<std::uint32_t>::max();

  std::size_t Home(std::string_view name) const { return std::hash<std::string_view>{}(name) & (slots_.size() - 1); }
  std::size_t Next(std::size_t slot) const { return (slot + 1) & (slots_.size() - 1); }
  std::size_t FreeSlotOf(std::string_view name) const {
    std::size_t slot = Home(name);
    while (slots_[slot] != kEmpty) slot = Next(slot);
    return slot;
  }

  const std::vector<CandidateRow>& rows_;
  std::vector<std::uint32_t> slots_;
};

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
  const RowsByOldName index(rows, wanted);
  inodes_.assign(rows.size(), 0);
  std::size_t found = 0;
  const bool read = files::ListFileInodes(folder, [&](std::string_view name, std::uint64_t inode) {
    const std::optional<std::uint32_t> row = index.Find(name);
    if (row && inodes_[*row] == 0 && inode != 0) {
      inodes_[*row] = inode;
      ++found;
    }
    return found < wanted.size();  // the rest of the folder holds none of them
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
