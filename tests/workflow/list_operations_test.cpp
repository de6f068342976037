// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/workflow/list_operations.h"

#include <gtest/gtest.h>

#include "workflow_fixture.h"

namespace vask::testing {
namespace {

using Names = std::vector<std::string>;
using ListOperations = WorkflowTest;

// Builds on the fixture's Row and overrides the status and the tick. The tick defaults to true, so
// a test spells it out just where a row must start unticked.
CandidateRow RowWith(std::string new_name, std::string old_name, RowStatus status, bool checked = true) {
  CandidateRow row = Row(std::move(new_name), std::move(old_name));
  row.Status = status;
  row.Checked = checked;
  return row;
}

// Keeps list order, so comparing the result checks which rows survived and that their order held.
Names NewNames(const CandidateList& list) {
  Names names;
  for (const auto& row : list.Rows()) names.push_back(row.NewName.str());
  return names;
}

TEST_F(ListOperations, CheckAndUncheckAllKeepStatuses) {
  ListRows({RowWith("a", "a", RowStatus::Completed, false), RowWith("b", "x", RowStatus::Failed, false)});

  CheckAllRows(list_);
  EXPECT_TRUE(list_.Row(0).Checked && list_.Row(1).Checked);
  EXPECT_EQ(list_.Row(0).Status, RowStatus::Completed);
  EXPECT_EQ(list_.Row(1).Status, RowStatus::Failed);

  UncheckAllRows(list_);
  EXPECT_FALSE(list_.Row(0).Checked || list_.Row(1).Checked);
}

TEST_F(ListOperations, CheckAllDoesNotMakeCompletedRowsRenameAgain) {
  folder_.CreateFile("b");
  ListRows({RowWith("b", "b", RowStatus::Completed, false)});

  // The row's two names are both b already. Rename(0, 0) expects a batch with no success and no
  // failure, so ticking must not have made the row pending again.
  CheckAllRows(list_);
  Rename(0, 0);
  EXPECT_EQ(folder_.Names(), Names{"b"});
}

TEST_F(ListOperations, RemoveCompletedRowsKeepsTheOthers) {
  // Completed rows stand side by side at the start and alone between kept ones, so a removal that
  // skips a neighbour after erasing would show.
  ListRows({RowWith("1", "x", RowStatus::Completed), RowWith("2", "x", RowStatus::Completed),
            RowWith("3", "x", RowStatus::Failed), RowWith("4", "x", RowStatus::Completed),
            RowWith("5", "x", RowStatus::Pending), RowWith("6", "x", RowStatus::Missing)});

  RemoveCompletedRows(list_);
  EXPECT_EQ(NewNames(list_), (Names{"3", "5", "6"}));
}

TEST_F(ListOperations, RemoveAndFlipTakeEachGivenRowOnce) {
  ListRows({Row("0", "x"), Row("1", "x"), Row("2", "x"), Row("3", "x")});

  // Row 2 is given twice. Flipped twice it would end up ticked again, so the repeat has to be
  // dropped.
  FlipChecks(list_, {2, 0, 2});
  EXPECT_FALSE(list_.Row(0).Checked);
  EXPECT_TRUE(list_.Row(1).Checked);
  EXPECT_FALSE(list_.Row(2).Checked);

  // The indices are unsorted and repeated, and they refer to the list before the call: removing
  // row 1 must not shift what 3 means.
  RemoveRows(list_, {3, 1, 3});
  EXPECT_EQ(NewNames(list_), (Names{"0", "2"}));
}

TEST_F(ListOperations, RemoveVanishedRowsLooksForTheNameOnDisk) {
  folder_.CreateFile("old-there");
  folder_.CreateFile("new-there");
  ListRows({
      RowWith("new-gone", "old-there", RowStatus::Pending),     // kept: by old name
      RowWith("new-there", "old-gone", RowStatus::Pending),     // removed
      RowWith("new-gone", "old-there", RowStatus::Failed),      // kept
      RowWith("new-there", "old-gone", RowStatus::Failed),      // removed
      RowWith("new-there", "new-there", RowStatus::Completed),  // kept: by new name
      RowWith("new-gone", "old-there", RowStatus::Completed),   // removed
      RowWith("new-gone", "old-gone", RowStatus::Missing),      // kept: never removed
  });

  RemoveVanishedRows(list_);
  // One row of every status is left, in the order listed, so the statuses identify the survivors.
  ASSERT_EQ(list_.Size(), 4u);
  EXPECT_EQ(list_.Row(0).Status, RowStatus::Pending);
  EXPECT_EQ(list_.Row(1).Status, RowStatus::Failed);
  EXPECT_EQ(list_.Row(2).Status, RowStatus::Completed);
  EXPECT_EQ(list_.Row(3).Status, RowStatus::Missing);
}

}  // namespace
}  // namespace vask::testing
