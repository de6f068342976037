// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/workflow/listed_files.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace vask::testing {
namespace {

struct FolderCase {
  const char* name;
  std::size_t other_files;  // besides the rows' own
  bool all_found;
};
void PrintTo(const FolderCase& folder, std::ostream* out) { *out << folder.name; }

class ListedFilesOfAFolder : public ::testing::TestWithParam<FolderCase> {};

// Every file the listing shows is the one a stat finds; a folder of many more
// names than the batch renames is read only in part, the rest left to stats.
TEST_P(ListedFilesOfAFolder, ShowsTrueFilesAndReadsALargeFolderOnlyInPart) {
  TempDir folder;
  const files::FolderHandle handle = files::FolderHandle::Open(folder.Path());
  if (!files::ListsTrueInodes(handle)) GTEST_SKIP() << "the listing's inode numbers are not trusted here";
  std::vector<CandidateRow> rows;
  for (std::size_t i = 0; i < kFewestListedRows; ++i) {
    const std::string name = "row" + std::to_string(i);
    folder.CreateFile(name);
    rows.push_back({.NewName = name + ".new", .OldName = name});
  }
  for (std::size_t i = 0; i < GetParam().other_files; ++i) folder.CreateFile("other" + std::to_string(i));

  const ListedFiles listed(handle, rows);
  std::size_t found = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (const std::optional<files::FileIdentity> file = listed.Of(i)) {
      EXPECT_EQ(file, files::IdentityOf(handle, rows[i].OldName)) << i;
      ++found;
    }
  }
  if (GetParam().all_found) {
    EXPECT_EQ(found, rows.size());
  } else {
    EXPECT_LT(found, rows.size());
  }
}

INSTANTIATE_TEST_SUITE_P(Folders, ListedFilesOfAFolder,
                         ::testing::Values(FolderCase{"OnlyTheRows", 0, true},
                                           FolderCase{"ManyOthers", 3 * kEntriesReadPerRow* kFewestListedRows, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vask::testing
