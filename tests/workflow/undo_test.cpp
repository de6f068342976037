// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/workflow/undo.h"

#include <unistd.h>

#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "core/platform/codepage.h"
#include "core/platform/file_paths.h"
#include "core/workflow/history_files.h"
#include "workflow_fixture.h"

namespace vask::testing {
namespace {

using Names = std::vector<std::string>;
using UndoCommand = WorkflowTest;

// The old name and the status of each row of `list`, in order.
std::vector<std::pair<std::string, RowStatus>> Listed(const CandidateList& list) {
  std::vector<std::pair<std::string, RowStatus>> rows;
  for (const CandidateRow& row : list.Rows()) rows.emplace_back(row.OldName, row.Status);
  return rows;
}
using Listing = std::vector<std::pair<std::string, RowStatus>>;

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

  // The undo batch is the last batch: a further undo lists the forward rename again.
  Undo();
  ASSERT_EQ(list_.Size(), 1u);
  EXPECT_EQ(list_.Row(0).NewName, "b.txt");
  EXPECT_EQ(list_.Row(0).OldName, "a.txt");
  EXPECT_EQ(list_.Row(0).Status, RowStatus::Pending);
}

// Only the log tells the undo what the last batch was: without it the undo
// has nothing to list, whatever the history keeps; a log put in its place is
// the one listed.
TEST_F(UndoCommand, ListsWhatTheLogHoldsNotTheHistory) {
  folder_.CreateFile("a", "A");
  ListRows({Row("b", "a")});
  Rename(1, 0);
  ASSERT_EQ(::unlink(LogPath().c_str()), 0);
  ExpectError(u"リネームのログファイルがありません。");
  ListLastBatch(list_, log_path_, ui_);

  TempDir other;
  other.CreateFile("y", "Y");
  exe_.CreateFile("vasklog.vbk", other.Path() + "\nx\ny\n");
  Undo();
  EXPECT_EQ(list_.ListedFolder(), other.Path());
  ASSERT_EQ(list_.Size(), 1u);
  EXPECT_EQ(list_.Row(0).OldName, "y");
  EXPECT_EQ(list_.Row(0).Status, RowStatus::Pending);
}

// Another folder put at the path of the batch's folder is never touched: the
// undo refuses with a word.
TEST_F(UndoCommand, RefusesWhenAnotherFolderTookThePath) {
  folder_.CreateDir("photos");
  folder_.CreateFile("photos/a", "A");
  list_.Replace(folder_ / "photos", {Row("b", "a")});
  Rename(1, 0);
  ASSERT_EQ(::rename((folder_ / "photos").c_str(), (folder_ / "moved").c_str()), 0);
  folder_.CreateDir("photos");
  folder_.CreateFile("photos/b", "other");

  ExpectUndoQuestion();
  ExpectError(u"元のディレクトリが別のフォルダに置き換えられているため、元に戻せません。");
  ListLastBatch(list_, log_path_, ui_);
  EXPECT_EQ(list_.ListedFolder(), folder_ / "photos");
  EXPECT_EQ(list_.Row(0).Status, RowStatus::Completed);
  EXPECT_EQ(folder_.Read("photos/b"), "other");
  EXPECT_EQ(folder_.Read("moved/b"), "A");
}

// The folder is moved while the batch runs, between two renames: the log
// names it where it is at the end, and the undo acts there.
TEST_F(UndoCommand, FollowsAFolderMovedDuringTheBatch) {
  class MoveAfterFirstRename : public WorkRunner {
   public:
    explicit MoveAfterFirstRename(TempDir& folder) : folder_(folder) {}
    void Run(const std::function<void(const WorkControl&)>& work) override {
      work(WorkControl{{}, [&](std::size_t done, std::size_t) {
                         if (done == 1) ::rename((folder_ / "photos").c_str(), (folder_ / "moved").c_str());
                       }});
    }

   private:
    TempDir& folder_;
  } runner(folder_);
  folder_.CreateDir("photos");
  folder_.CreateFile("photos/a", "A");
  folder_.CreateFile("photos/c", "C");
  list_.Replace(folder_ / "photos", {Row("b", "a"), Row("d", "c")});
  ExpectRenameQuestion();
  ExpectSummary(2, 0);
  RenameCheckedRows(list_, log_path_, ui_, runner);
  EXPECT_EQ(Log(), folder_ / "moved" + "\na\nb\nc\nd\n");
  folder_.CreateDir("photos");
  folder_.CreateFile("photos/b", "other");

  Undo();
  EXPECT_EQ(list_.ListedFolder(), folder_ / "moved");
  Rename(2, 0);
  EXPECT_EQ(folder_.Read("moved/a"), "A");
  EXPECT_EQ(folder_.Read("moved/c"), "C");
  EXPECT_EQ(folder_.Read("photos/b"), "other");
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

// A batch in which nothing is renamed leaves a log of its folder alone: the
// undo empties the list, lists nothing and says nothing, and the batch
// before is no longer the last.
TEST_F(UndoCommand, ABatchWithoutSuccessListsNothing) {
  folder_.CreateFile("a", "A");
  ListRows({Row("b", "a")});
  Rename(1, 0);
  TempDir other;
  list_.Replace(other.Path(), {Row("d", "gone"), Row("b", "b")});
  list_.Update(1, [](CandidateRow& row) { row.Status = RowStatus::Completed; });  // checked again, completed
  Rename(0, 1);
  EXPECT_EQ(Log(), other.Path() + "\n");

  Undo();
  EXPECT_EQ(list_.Size(), 0u);
  EXPECT_EQ(list_.ListedFolder(), other.Path());
  EXPECT_EQ(folder_.Names(), Names{"b"});
}

// Every file of the batch gone: each rename is listed missing, checked, and
// fails at the rename.
TEST_F(UndoCommand, ABatchWhoseFilesAreAllGoneListsThemMissing) {
  folder_.CreateFile("a");
  folder_.CreateFile("c");
  ListRows({Row("b", "a"), Row("d", "c")});
  Rename(2, 0);
  for (const char* name : {"b", "d"}) ::unlink((folder_ / name).c_str());

  Undo();
  ASSERT_EQ(list_.Size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(list_.Row(i).Status, RowStatus::Missing);
    EXPECT_EQ(list_.Row(i).Result, RowResult::NotFound);
    EXPECT_TRUE(list_.Row(i).Checked);
  }
  Rename(0, 2);
}

TEST_F(UndoCommand, CutShortLogListsTheCompletePairsOnly) {
  for (const char* name : {"b", "d", "d.t"}) folder_.CreateFile(name);
  exe_.CreateFile("vasklog.vbk", folder_.Path() + "\na\nb\nc\nd.t");

  Undo();
  ASSERT_EQ(list_.Size(), 1u);
  EXPECT_EQ(list_.Row(0).NewName, "a");
  EXPECT_EQ(list_.Row(0).OldName, "b");
}

// A log that repeats one rename of a file that is gone lists it once: rows of
// the same missing pair tell nothing more, and a hostile log of millions of
// them costs one row. A file still under its new name is listed as always.
TEST_F(UndoCommand, ARepeatedRenameOfAGoneFileIsListedOnce) {
  folder_.CreateFile("d");
  std::string log = folder_.Path() + "\n";
  for (int i = 0; i < 1000; ++i) log += "a\nb\n";
  exe_.CreateFile("vasklog.vbk", log + "c\nd\n" + "a\nb\n");

  Undo();
  EXPECT_EQ(Listed(list_), (Listing{{"b", RowStatus::Missing}, {"d", RowStatus::Pending}}));
}

// A log of more distinct renames of gone files than the undo lists: the
// first of them (last renamed first) are listed, the files still there all
// are, and the undo says how many it left out.
TEST_F(UndoCommand, ALogOfManyGoneFilesListsABoundedNumberAndSaysHowManyMore) {
  folder_.CreateFile("kept.new");
  std::string log = folder_.Path() + "\nkept\nkept.new\n";
  const std::size_t gone = kMaxMissingRows + 25;
  for (std::size_t i = 0; i < gone; ++i) log += "a" + std::to_string(i) + "\nb" + std::to_string(i) + "\n";
  exe_.CreateFile("vasklog.vbk", log);

  ExpectUndoQuestion();
  ui_.ExpectMessageBox(u"元ファイルがないリネームがほかに25個あるため、一覧に並べていません。", u"情報", Buttons::Ok,
                       Icon::Information, Answer::Ok, Owner::MainWindow);
  ListLastBatch(list_, log_path_, ui_);
  ASSERT_EQ(list_.Size(), kMaxMissingRows + 1);
  EXPECT_EQ(list_.Row(0).OldName, "b" + std::to_string(gone - 1));
  EXPECT_EQ(list_.Row(kMaxMissingRows - 1).Status, RowStatus::Missing);
  EXPECT_EQ(Listed(list_).back(), (std::pair<std::string, RowStatus>{"kept.new", RowStatus::Pending}));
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

// A log that is a socket, a FIFO or a device is read at once (never waited
// on), reported by its name, and the list stays.
TEST_F(UndoCommand, LogThatCannotBeReadChangesNothing) {
  ListRows({Row("y", "x")});
  MakeSocket(exe_ / "socket");
  MakeFifo(exe_ / "fifo");
  for (const std::string& log : {exe_ / "socket", exe_ / "fifo", std::string("/dev/zero")}) {
    SCOPED_TRACE(log);
    ExpectUndoQuestion();
    ExpectError(u"ログファイルを読み込めませんでした。\n" + codepage::ToWide(log));
    ListLastBatch(list_, log, ui_);
    ASSERT_EQ(list_.Size(), 1u);
  }
}

// The undo lists the folder the log names, held open: a folder made at that
// path afterwards is never entered.
TEST_F(UndoCommand, RowsStayInTheFolderTheUndoListed) {
  folder_.CreateDir("photos");
  folder_.CreateFile("photos/a", "A");
  list_.Replace(folder_ / "photos", {Row("b", "a")});
  Rename(1, 0);
  Undo();
  ASSERT_EQ(::rename((folder_ / "photos").c_str(), (folder_ / "moved").c_str()), 0);
  folder_.CreateDir("photos");
  folder_.CreateFile("photos/b", "other");

  Rename(1, 0);
  EXPECT_EQ(folder_.Read("moved/a"), "A");
  EXPECT_EQ(folder_.Read("photos/b"), "other");
  EXPECT_EQ(Log(), folder_ / "moved" + "\nb\na\n");
}

}  // namespace
}  // namespace vask::testing

namespace vask::testing {
namespace {

// Stopped before its rows are made or while they are, the listing leaves the
// rows as they were, and says so.
TEST_F(UndoCommand, AStoppedListingLeavesTheRowsAsTheyWere) {
  for (const char* name : {"a", "b", "c"}) folder_.CreateFile(name);
  ListRows({Row("x", "a"), Row("y", "b"), Row("z", "c")});
  Rename(3, 0);
  for (std::size_t done : {0, 1}) {
    SCOPED_TRACE("stopped after " + std::to_string(done));
    ExpectUndoQuestion();
    ui_.ExpectMessageBox(u"リストアップを中止しました。", u"結果", Buttons::Ok, Icon::Information, Answer::Ok);
    StopWhenDone stop(done);
    ListLastBatch(list_, log_path_, ui_, {}, stop);
    ASSERT_EQ(list_.Size(), 3u);
    EXPECT_EQ(list_.Row(0).Status, RowStatus::Completed);
    EXPECT_EQ(list_.Row(0).OldName, "x");
  }
}

}  // namespace
}  // namespace vask::testing

namespace vask::testing {
namespace {

// The records of batch 1 as if the system had handed the freed inode
// numbers back: the folder's and each listed file's made those of the
// folder and files at those names now, as ext4 does at once.
void GiveTheNumbersBack(const TempDir& exe, const std::string& folder, const std::vector<std::string>& names) {
  const std::string path = exe / "vasklog.vbk.history/1.rec";
  std::string records = exe.Read("vasklog.vbk.history/1.rec");
  const auto folder_now = files::IdentityOf(folder).value();
  std::vector<std::string> fields;
  std::string header = records.substr(0, records.find('\n'));
  for (std::size_t at; (at = header.find(' ')) != std::string::npos; header.erase(0, at + 1)) {
    fields.push_back(header.substr(0, at));
  }
  fields.push_back(header);
  fields[3] = std::to_string(folder_now.Device);
  fields[4] = std::to_string(folder_now.Inode);
  std::string rewritten;
  for (const std::string& field : fields) rewritten += (rewritten.empty() ? "" : " ") + field;
  std::string rest = records.substr(records.find('\n') + 1);
  for (const std::string& name : names) {
    const std::string marker = name + std::string(1, '\0');
    const std::size_t at = rest.find(marker, rest.find('\0') + 1);
    ASSERT_NE(at, std::string::npos);
    const std::size_t digits = at + marker.size();
    rest.replace(digits, rest.find('\n', digits) - digits,
                 std::to_string(files::IdentityOf(folder + "/" + name).value().Inode));
  }
  ASSERT_EQ(::unlink(path.c_str()), 0);
  exe.CreateFile("vasklog.vbk.history/1.rec", rewritten + "\n" + rest);
}

// A folder deleted and made again at the path, holding a new file under the
// new name, is refused even with the numbers of the folder and the file
// given back.
TEST_F(UndoCommand, RefusesAFolderMadeAgainUnderItsNumber) {
  folder_.CreateDir("photos");
  folder_.CreateFile("photos/a", "A");
  list_.Replace(folder_ / "photos", {Row("b", "a")});
  Rename(1, 0);
  std::filesystem::remove_all(folder_ / "photos");
  folder_.CreateDir("photos");
  folder_.CreateFile("photos/b", "new");
  GiveTheNumbersBack(exe_, folder_ / "photos", {"b"});

  ExpectUndoQuestion();
  ExpectError(u"元のディレクトリが別のフォルダに置き換えられているため、元に戻せません。");
  ListLastBatch(list_, log_path_, ui_);
  EXPECT_EQ(folder_.Read("photos/b"), "new");
}

// A file made again under a new name the batch gave, even under the number
// of the file it moved there, is no file of the batch: listed missing and
// unticked, so the rename leaves it alone.
TEST_F(UndoCommand, AFileMadeAgainUnderItsNumberIsMissing) {
  folder_.CreateFile("a", "A");
  folder_.CreateFile("c", "C");
  ListRows({Row("b", "a"), Row("d", "c")});
  Rename(2, 0);
  ASSERT_EQ(::unlink((folder_ / "b").c_str()), 0);
  folder_.CreateFile("b", "new");
  GiveTheNumbersBack(exe_, folder_.Path(), {"b"});

  Undo();
  EXPECT_EQ(Listed(list_), (Listing{{"d", RowStatus::Pending}, {"b", RowStatus::Missing}}));
  EXPECT_FALSE(list_.Row(1).Checked);
  Rename(1, 0);
  EXPECT_EQ(folder_.Read("b"), "new");
  EXPECT_EQ(folder_.Read("c"), "C");
}

}  // namespace
}  // namespace vask::testing

namespace vask::testing {
namespace {

// With its records deleted or damaged the undo cannot tell the folder at the
// logged path from the one renamed in: its question says so, and the rows
// come unticked, so nothing is renamed there unless the user ticks it.
TEST_F(UndoCommand, WithoutItsRecordsTheFolderIsNotTakenOnTrust) {
  for (const bool damaged : {false, true}) {
    SCOPED_TRACE(damaged ? "damaged" : "deleted");
    std::filesystem::remove_all(folder_ / "photos");
    folder_.CreateDir("photos");
    folder_.CreateFile("photos/a", "A");
    list_.Replace(folder_ / "photos", {Row("b", "a")});
    Rename(1, 0);
    const std::string records = HistoryBatches(log_path_).front().RecordsPath;
    ASSERT_EQ(::unlink(records.c_str()), 0);
    if (damaged) exe_.CreateFile(records.substr(exe_.Path().size() + 1), "not records\n");
    std::filesystem::remove_all(folder_ / "moved");
    ASSERT_EQ(::rename((folder_ / "photos").c_str(), (folder_ / "moved").c_str()), 0);
    folder_.CreateDir("photos");
    folder_.CreateFile("photos/b", "other");

    ui_.ExpectMessageBox(
        u"最後のリネームをリストアップします。\n問題が無ければリネームをクリックしてください。\n\n"
        u"このリネームの記録が見つからないか壊れているため、元のフォルダが同じものか確かめられません。\n"
        u"行はチェックを外して並べます。",
        u"確認", Buttons::OkCancel, Icon::Information, Answer::Ok);
    ListLastBatch(list_, log_path_, ui_);
    ASSERT_EQ(list_.Size(), 1u);
    EXPECT_FALSE(list_.Row(0).Checked);
    RenameCheckedRows(list_, log_path_, ui_);  // nothing ticked: nothing asked, nothing renamed
    EXPECT_EQ(folder_.Read("photos/b"), "other");
  }
}

}  // namespace
}  // namespace vask::testing
