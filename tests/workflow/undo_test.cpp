#include "workflow/undo.h"

#include <unistd.h>


#include <gtest/gtest.h>

#include "workflow_fixture.h"

namespace vask::testing {
namespace {

using Names = std::vector<std::string>;
using UndoCommand = WorkflowTest;

TEST_F(UndoCommand, ListsTheBatchTurnedRoundAndRenamesItBack) {
  folder_.CreateFile("a.txt", "A");
  ListRows({Row("b.txt", "a.txt")});
  Rename(1, 0);

  Undo();
  ASSERT_EQ(list_.Size(), 1u);
  const CandidateRow& row = list_.Row(0);
  EXPECT_EQ(row.NewName, "a.txt");
  EXPECT_EQ(row.OldName, "b.txt");
  EXPECT_EQ(row.Status, RowStatus::Pending);
  EXPECT_EQ(row.Result, RowResult::None);
  EXPECT_TRUE(row.Checked);
  EXPECT_EQ(Log(), folder_.Path() + "\na.txt\nb.txt\n");  // only read

  Rename(1, 0);
  EXPECT_EQ(folder_.Names(), Names{"a.txt"});
  EXPECT_EQ(folder_.Read("a.txt"), "A");

  Undo();
  ASSERT_EQ(list_.Size(), 1u);
  EXPECT_EQ(list_.Row(0).NewName, "b.txt");
  EXPECT_EQ(list_.Row(0).OldName, "a.txt");
}

TEST_F(UndoCommand, TwiceInARowListsTheSameRows) {
  folder_.CreateFile("a");
  ListRows({Row("b", "a")});
  Rename(1, 0);

  Undo();
  const auto first = list_.Rows();
  Undo();
  ASSERT_EQ(list_.Size(), first.size());
  EXPECT_EQ(list_.Row(0).NewName, first[0].NewName);
  EXPECT_EQ(list_.Row(0).OldName, first[0].OldName);
}

TEST_F(UndoCommand, FileGoneSinceTheBatchIsListedMissingAndFailsAtRename) {
  folder_.CreateFile("a");
  folder_.CreateFile("c");
  ListRows({Row("b", "a"), Row("d", "c")});
  Rename(2, 0);
  ::unlink((folder_ / "b").c_str());

  Undo();
  ASSERT_EQ(list_.Size(), 2u);  // the last rename first
  EXPECT_EQ(list_.Row(0).Status, RowStatus::Pending);
  EXPECT_EQ(list_.Row(1).Status, RowStatus::Missing);
  EXPECT_EQ(list_.Row(1).Result, RowResult::NotFound);
  EXPECT_TRUE(list_.Row(1).Checked);

  Rename(1, 1);
  EXPECT_EQ(list_.Row(1).Result, RowResult::SourceMissing);
  EXPECT_EQ(folder_.Names(), Names{"c"});
  EXPECT_EQ(Log(), folder_.Path() + "\nd\nc\n");
}

TEST_F(UndoCommand, ListsTheFolderOfTheBatchNotTheOneListedNow) {
  folder_.CreateFile("a");
  ListRows({Row("b", "a")});
  Rename(1, 0);
  TempDir other;
  list_.Replace(other.Path(), {Row("y", "x")});

  Undo();
  EXPECT_EQ(list_.ListedFolder(), folder_.Path());
  ASSERT_EQ(list_.Size(), 1u);
  EXPECT_EQ(list_.Row(0).OldName, "b");
}

TEST_F(UndoCommand, AfterABatchWithoutSuccessListsNothing) {
  ListRows({Row("b", "gone")});
  Rename(0, 1);

  Undo();
  EXPECT_TRUE(list_.Empty());
  EXPECT_EQ(list_.ListedFolder(), folder_.Path());
}

TEST_F(UndoCommand, CutShortLogListsTheCompletePairsOnly) {
  for (const char* name : {"b", "d", "d.t"}) folder_.CreateFile(name);
  exe_.CreateFile("vasklog.vbk", folder_.Path() + "\na\nb\nc\nd.t");

  Undo();
  ASSERT_EQ(list_.Size(), 1u);
  EXPECT_EQ(list_.Row(0).NewName, "a");
  EXPECT_EQ(list_.Row(0).OldName, "b");
}

// The batch refuses names with line breaks, so they never shift the pairs of
// the log, and the undo touches no file the batch left alone.
TEST_F(UndoCommand, NamesWithLineBreaksNeverShiftThePairs) {
  for (const char* name : {"x\ny", "y", "z", "a"}) folder_.CreateFile(name, name);
  ListRows({Row("z2", "x\ny"), Row("y2\nz", "y"), Row("b", "a")});
  Rename(1, 2);
  EXPECT_EQ(Log(), folder_.Path() + "\na\nb\n");

  Undo();
  ASSERT_EQ(list_.Size(), 1u);
  Rename(1, 0);
  EXPECT_EQ(folder_.Names(), (Names{"a", "x\ny", "y", "z"}));
  for (const auto& name : folder_.Names()) EXPECT_EQ(folder_.Read(name), name);
}

TEST_F(UndoCommand, FolderPathLongerThanAnyLineBuffer) {
  std::string deep;
  for (int i = 0; i < 8; ++i) deep += (i ? "/" : "") + std::string(200, static_cast<char>('a' + i));
  const std::string folder = folder_.CreateDir(deep);
  folder_.CreateFile(deep + "/one");
  folder_.CreateFile(deep + "/two");
  list_.Replace(folder, {Row("1", "one"), Row("2", "two")});
  Rename(2, 0);

  Undo();
  EXPECT_EQ(list_.ListedFolder(), folder);
  ASSERT_EQ(list_.Size(), 2u);
  Rename(2, 0);
  EXPECT_TRUE(files::FileExists(folder + "/one"));
  EXPECT_TRUE(files::FileExists(folder + "/two"));
}

TEST_F(UndoCommand, RoundTripsLeaveEveryFileAsItWas) {
  const Names names = {"a.txt", "b.txt", "c.txt", "keep.txt"};
  for (const auto& name : names) folder_.CreateFile(name, "content of " + name);
  // A chain in the order that succeeds, and a case-only change.
  const std::vector<CandidateRow> forward = {Row("d.txt", "c.txt"), Row("c.txt", "b.txt"), Row("A.TXT", "a.txt")};

  for (int round = 0; round < 2; ++round) {
    ListRows(forward);
    Rename(3, 0);
    Undo();
    ASSERT_EQ(list_.Size(), 3u);
    // The undo lists the last rename first, so the chain goes back at once:
    // b.txt is free again before c.txt is renamed back to it.
    EXPECT_EQ(list_.Row(0).OldName, "A.TXT");
    EXPECT_EQ(list_.Row(2).OldName, "d.txt");
    Rename(3, 0);
    EXPECT_EQ(folder_.Names(), names);
    for (const auto& name : names) EXPECT_EQ(folder_.Read(name), "content of " + name);
  }
}

TEST_F(UndoCommand, RefusesWhenTheLogGivesNothingToList) {
  const std::vector<CandidateRow> before = {Row("y", "x")};
  ListRows(before);

  ExpectError(u"リネームのログファイルがありません。");
  ListLastBatch(list_, log_path_, ui_);

  exe_.CreateFile("vasklog.vbk", "");
  ExpectUndoQuestion();
  ExpectError(u"ファイルが空です。");
  ListLastBatch(list_, log_path_, ui_);

  exe_.CreateFile("vasklog.vbk", folder_.Path() + "/gone\na\nb\n");
  ExpectUndoQuestion();
  ExpectError(u"元のディレクトリが存在しません。");
  ListLastBatch(list_, log_path_, ui_);

  // A relative folder names whatever folder is the working one now.
  folder_.CreateDir("sub");
  folder_.CreateFile("sub/b");
  ASSERT_TRUE(files::SetWorkingFolder(folder_.Path()));
  exe_.CreateFile("vasklog.vbk", "sub\na\nb\n");
  ExpectUndoQuestion();
  ExpectError(u"元のディレクトリが存在しません。");
  ListLastBatch(list_, log_path_, ui_);

  exe_.CreateFile("vasklog.vbk", folder_.Path() + "\na\nb\n");
  ExpectUndoQuestion(Answer::Cancel);
  ListLastBatch(list_, log_path_, ui_);

  ASSERT_EQ(list_.Size(), 1u);
  EXPECT_EQ(list_.Row(0).OldName, "x");
  EXPECT_EQ(list_.ListedFolder(), folder_.Path());
}

TEST_F(UndoCommand, LogThatCannotBeReadChangesNothing) {
  ListRows({Row("y", "x")});
  MakeSocket(LogPath());
  ExpectUndoQuestion();
  ExpectError(u"ログファイルを読み込めませんでした。");

  ListLastBatch(list_, log_path_, ui_);
  ASSERT_EQ(list_.Size(), 1u);
}

}  // namespace
}  // namespace vask::testing
