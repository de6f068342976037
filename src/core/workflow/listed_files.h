// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The files a batch is to rename, known from one listing of their folder read
// as the batch begins rather than from a stat of each name: a stat costs about
// as much as a rename's own lookup, a listed name a small part of it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/platform/file_identity.h"
#include "core/workflow/candidate_list.h"

namespace vask {

// Fewer rows than this are looked up by a stat each: their stats cost less
// than a listing of a folder that may hold a million other names.
inline constexpr std::size_t kFewestListedRows = 1024;
// The listing reads at most this many entries a row: a stat costs about as
// much as reading this many, so a batch of a few rows in a large folder stops
// reading early and stats the rows it has not found.
inline constexpr std::size_t kEntriesReadPerRow = 4;

class ListedFiles {
 public:
  // Reads the listing of `folder` for the old names of the rows of `rows` a
  // batch takes, when there are kFewestListedRows of them or more and the
  // folder's file system lists true inode numbers; otherwise knows no file.
  // Reads until it has found them all or read kEntriesReadPerRow entries a
  // row.
  ListedFiles(const files::FolderHandle& folder, const std::vector<CandidateRow>& rows);

  // The entry the old name of row `row` was when the listing was read, never
  // shown as a folder (a link, or an entry of unknown type, may yet be one:
  // the check before each rename finds out). nullopt when the listing did not
  // show it or was not read: only a stat can tell then.
  std::optional<files::FileIdentity> Of(std::size_t row) const;

 private:
  std::uint64_t device_ = 0;
  std::vector<std::uint64_t> inodes_;  // by row; 0 where the listing did not show the name
};

}  // namespace vask
