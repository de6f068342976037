// SPDX-License-Identifier: GPL-3.0-or-later
// Folders as rows on real trees: a folder whose name the rules change is
// renamed after the files in it, deeper folders first, the undo turns the
// batch round, and a folder moved or replaced since the scan is left alone
// with everything in it.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/workflow/prediction.h"
#include "core/workflow/scan.h"
#include "support/folder_snapshot.h"
#include "support/rule_rows.h"
#include "workflow_fixture.h"

namespace vask::testing {
namespace {

struct Listed {
  std::string Old, New;
  bool IsFolder;
  friend bool operator==(const Listed&, const Listed&) = default;
};

class FolderRows : public WorkflowTest {
 protected:
  FolderRows() { SetRuleRows(rules_, {{u"a", u"b"}}); }

  void ScanWith(int rows, const ScanScope& scope) {
    ui_.ExpectMessageBox(FormatCounts(u"マッチするファイルが%d個ありました。", {rows}), u"結果", Buttons::Ok,
                         Icon::Information, Answer::Ok);
    ScanIntoList(folder_.Path(), rules_, list_, ui_, {}, WorkHere(), scope);
  }
  void ScanTree(int rows) { ScanWith(rows, {.Only = nullptr, .Subfolders = true, .Folders = true}); }
  std::vector<Listed> Rows() const {
    std::vector<Listed> rows;
    for (const CandidateRow& row : list_.Rows()) rows.push_back({row.OldName.str(), row.NewName.str(), row.IsFolder});
    return rows;
  }

  RuleState rules_;
};

TEST_F(FolderRows, AFolderAndItsFilesAreRenamedInOneBatchAndUndone) {
  for (const char* name : {"a_top/a1.txt", "a_top/a_deep/a2.txt", "a_top/keep.txt", "x/a3.txt"}) {
    folder_.CreateFile(name, name);
  }
  const auto before = TreeSnapshot(folder_);
  ScanTree(5);
  // The files first, then the folders, the deeper one before the one it is in.
  const std::vector<Listed> rows = Rows();
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[3], (Listed{"a_top/a_deep", "a_top/b_deep", true}));
  EXPECT_EQ(rows[4], (Listed{"a_top", "b_top", true}));
  EXPECT_EQ(list_.PredictedFailures(), 0u);
  Rename(5, 0);
  EXPECT_EQ(folder_.Read("b_top/b1.txt"), "a_top/a1.txt");
  EXPECT_EQ(folder_.Read("b_top/b_deep/b2.txt"), "a_top/a_deep/a2.txt");
  EXPECT_EQ(folder_.Read("b_top/keep.txt"), "a_top/keep.txt");
  EXPECT_EQ(folder_.Read("x/b3.txt"), "x/a3.txt");
  // The rows name their files where they are now.
  for (const CandidateRow& row : list_.Rows()) {
    EXPECT_TRUE(std::filesystem::exists(folder_ / row.OldName.str())) << row.OldName.str();
  }

  Undo();
  const std::vector<Listed> undo = Rows();
  ASSERT_EQ(undo.size(), 5u);
  EXPECT_EQ(undo[0], (Listed{"b_top", "a_top", true}));
  EXPECT_EQ(undo[1], (Listed{"a_top/b_deep", "a_top/a_deep", true}));
  EXPECT_EQ(undo[2].IsFolder, false);
  Rename(5, 0);
  EXPECT_EQ(TreeSnapshot(folder_), before);
}

// Another program moves the folder away between the scan and the batch: its
// row fails with the reason, and so do the rows of its files, untouched.
TEST_F(FolderRows, AFolderMovedAwaySinceTheScanIsLeftAlone) {
  folder_.CreateFile("a_top/a1.txt", "inside");
  ScanTree(2);
  ASSERT_EQ(::rename((folder_ / "a_top").c_str(), (folder_ / "moved").c_str()), 0);
  Rename(0, 2);
  for (const CandidateRow& row : list_.Rows()) EXPECT_EQ(row.Result, RowResult::SourceMissing) << row.OldName.str();
  EXPECT_EQ(TreeSnapshot(folder_), (FolderSnapshot{{"moved", kFolderMark}, {"moved/a1.txt", "inside"}}));
}

// Without the option no folder is a row, with subfolders or without; with
// it, a link to a folder is never one, and the listed folder's folders are
// rows without their files when subfolders are left out.
TEST_F(FolderRows, AreRowsOnlyWithTheOptionAndNeverForALink) {
  folder_.CreateFile("a_top/a1.txt");
  folder_.CreateFile("a.txt");
  ASSERT_EQ(::symlink((folder_ / "a_top").c_str(), (folder_ / "a_link").c_str()), 0);
  ScanWith(1, {});
  EXPECT_EQ(Rows(), (std::vector<Listed>{{"a.txt", "b.txt", false}}));
  ScanWith(2, {.Only = nullptr, .Subfolders = true, .Folders = false});
  EXPECT_FALSE(list_.Row(0).IsFolder || list_.Row(1).IsFolder);
  ScanWith(2, {.Only = nullptr, .Subfolders = false, .Folders = true});
  EXPECT_EQ(Rows(), (std::vector<Listed>{{"a.txt", "b.txt", false}, {"a_top", "b_top", true}}));
  Rename(2, 0);
  EXPECT_EQ(TreeSnapshot(folder_),
            (FolderSnapshot{
                {"a_link", "-> " + (folder_ / "a_top")}, {"b.txt", ""}, {"b_top", kFolderMark}, {"b_top/a1.txt", ""}}));
}

}  // namespace
}  // namespace vask::testing
