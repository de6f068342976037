// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/workflow/candidate_list.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "core/workflow/prediction.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace vask {
namespace {

auto FieldsOf(const CandidateRow& row) {
  return std::tuple(row.NewName, row.OldName, row.Result, row.Status, row.Checked, row.RenameError);
}

// Rows put aside for a scan come back as they were, every field and byte of
// them, with their predictions: from a scratch file, or from memory when the
// temporary folder takes no file.
TEST(RowsAside, ComeBackAsTheyWere) {
  for (const std::optional<std::string>& temporary :
       {std::optional<std::string>(), std::optional<std::string>("/gone")}) {
    SCOPED_TRACE(temporary.value_or("the temporary folder"));
    testing::TempDir folder;
    folder.CreateFile("a");
    folder.CreateFile("b");
    testing::ScopedEnv env;
    env.Set("TMPDIR", temporary);
    std::vector<CandidateRow> rows{
        {.NewName = "b", .OldName = "a"},
        {.NewName = std::string("n\0l\n", 4),
         .OldName = "",
         .Result = RowResult::NameTaken,
         .Status = RowStatus::Failed,
         .Checked = false,
         .RenameError = EEXIST},
    };
    // More rows than one chunk of the scratch file holds.
    for (int i = 0; i < 40'000; ++i) {
      rows.push_back({.NewName = std::string(30, 'x') + std::to_string(i),
                      .OldName = "o" + std::to_string(i),
                      .Result = RowResult::Success,
                      .Status = RowStatus::Completed});
    }
    CandidateList list;
    list.Replace(folder.Path(), rows, files::ListFolderPacked(files::FolderHandle::Open(folder.Path())));
    ASSERT_EQ(list.Predicted(0).Result, RowResult::NameTaken);  // b is there

    list.PutRowsAside();
    EXPECT_TRUE(list.Empty());
    list.BringRowsBack();
    ASSERT_EQ(list.Size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) ASSERT_EQ(FieldsOf(list.Row(i)), FieldsOf(rows[i])) << i;
    EXPECT_EQ(list.ListedFolder(), folder.Path());
    EXPECT_EQ(list.Predicted(0).Result, RowResult::NameTaken);
    EXPECT_EQ(list.PredictedFailures(), 1u);
  }
}

}  // namespace
}  // namespace vask
