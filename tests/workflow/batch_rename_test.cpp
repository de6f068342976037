// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/workflow/batch_rename.h"
#include "core/workflow/history_files.h"
#include "core/workflow/listed_files.h"
#include "core/workflow/prediction.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include <cerrno>

#include "workflow_fixture.h"

namespace vask::testing {
namespace {

using Names = std::vector<std::string>;

// One row renamed alone in a folder holding `files` and `folders`.
struct OutcomeCase {
  const char* label;
  Names files, folders;
  std::string new_name, old_name;
  RowResult result;
  Names namesAfter;  // the listed folder's entries after the batch
};

void PrintTo(const OutcomeCase& c, std::ostream* out) { *out << c.label; }

class RowOutcome : public WorkflowTest, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(RowOutcome, MarksTheRowAndLeavesTheFolderAsExpected) {
  const OutcomeCase& c = GetParam();
  for (const auto& name : c.folders) folder_.CreateDir(name);
  for (const auto& name : c.files) folder_.CreateFile(name, name);
  ListRows({Row(c.new_name, c.old_name)});
  const bool success = c.result == RowResult::Success;

  Rename(success ? 1 : 0, success ? 0 : 1);

  const CandidateRow& row = list_.Row(0);
  EXPECT_EQ(row.Result, c.result);
  EXPECT_EQ(row.Status, success ? RowStatus::Completed : RowStatus::Failed);
  EXPECT_EQ(row.OldName, success ? c.new_name : c.old_name);
  EXPECT_EQ(row.NewName, c.new_name);
  EXPECT_FALSE(row.Checked);
  EXPECT_EQ(folder_.Names(), c.namesAfter);
  // The batch is logged before it renames; nothing renamed, line 1 alone.
  EXPECT_EQ(Log(), folder_.Path() + "\n" + (success ? c.old_name + "\n" + c.new_name + "\n" : ""));
  // No temporary file left behind.
  EXPECT_EQ(exe_.Names(), (Names{"vasklog.vbk", "vasklog.vbk.history"}));
  EXPECT_EQ(exe_.Names("vasklog.vbk.history"), (Names{"1.rec", "1.vbk", "lock"}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RowOutcome,
    ::testing::Values(
        OutcomeCase{"Renamed", {"a.txt"}, {}, "b.txt", "a.txt", RowResult::Success, {"b.txt"}},
        OutcomeCase{"CaseOnly", {"a.txt"}, {}, "A.TXT", "a.txt", RowResult::Success, {"A.TXT"}},
        OutcomeCase{"SourceGone", {}, {}, "b.txt", "a.txt", RowResult::SourceMissing, {}},
        OutcomeCase{"TargetTaken", {"a.txt", "b.txt"}, {}, "b.txt", "a.txt", RowResult::NameTaken, {"a.txt", "b.txt"}},
        OutcomeCase{
            "TargetIsFolder", {"a.txt"}, {"b.txt"}, "b.txt", "a.txt", RowResult::NameInvalid, {"a.txt", "b.txt"}},
        OutcomeCase{"EmptyNewName", {"a.txt"}, {}, "", "a.txt", RowResult::NameInvalid, {"a.txt"}},
        OutcomeCase{"EmptyNewNameSourceGone", {}, {}, "", "a.txt", RowResult::SourceMissing, {}},
        OutcomeCase{"DotNewName", {"a.txt"}, {}, ".", "a.txt", RowResult::NameInvalid, {"a.txt"}},
        OutcomeCase{"DotDotNewName", {"a.txt"}, {}, "..", "a.txt", RowResult::NameInvalid, {"a.txt"}},
        // A "/" would move the file out of the listed folder.
        OutcomeCase{
            "NewNameIntoSubfolder", {"a.txt"}, {"sub"}, "sub/b.txt", "a.txt", RowResult::NameInvalid, {"a.txt", "sub"}},
        OutcomeCase{
            "OldNameInSubfolder", {"sub/a.txt"}, {"sub"}, "b.txt", "sub/a.txt", RowResult::NameInvalid, {"sub"}},
        // Line breaks would break the pairs of the line-based log apart.
        OutcomeCase{"LineFeedInNewName", {"a.txt"}, {}, "b\n.txt", "a.txt", RowResult::NameInvalid, {"a.txt"}},
        OutcomeCase{"CarriageReturnInNewName", {"a.txt"}, {}, "b\r.txt", "a.txt", RowResult::NameInvalid, {"a.txt"}},
        OutcomeCase{"LineFeedInOldName", {"x\ny"}, {}, "xy", "x\ny", RowResult::NameInvalid, {"x\ny"}},
        // A rule can write U+0000; the system would read the name only up to it.
        OutcomeCase{
            "NulInNewName", {"a.txt"}, {}, std::string("b\0.txt", 6), "a.txt", RowResult::NameInvalid, {"a.txt"}}),
    [](const auto& info) { return std::string(info.param.label); });

using BatchRename = WorkflowTest;

// Chains and swaps over the files a.txt ("A") and b.txt ("B").
class TwoFiles : public WorkflowTest {
 protected:
  void SetUp() override {
    folder_.CreateFile("a.txt", "A");
    folder_.CreateFile("b.txt", "B");
  }
};

TEST_F(TwoFiles, ChainFailsInThisOrderAndSucceedsWhenRetried) {
  ListRows({Row("b.txt", "a.txt"), Row("c.txt", "b.txt")});

  Rename(1, 1);
  EXPECT_EQ(list_.Row(0).Result, RowResult::NameTaken);
  EXPECT_EQ(list_.Row(1).Result, RowResult::Success);
  EXPECT_EQ(folder_.Read("a.txt"), "A");
  EXPECT_EQ(folder_.Read("c.txt"), "B");

  list_.Update(0, [](CandidateRow& row) { row.Checked = true; });
  Rename(1, 0);
  EXPECT_EQ(list_.Row(0).Result, RowResult::Success);
  EXPECT_EQ(folder_.Names(), (Names{"b.txt", "c.txt"}));
  EXPECT_EQ(folder_.Read("b.txt"), "A");
  EXPECT_EQ(Log(), folder_.Path() + "\na.txt\nb.txt\n");
}

TEST_F(TwoFiles, ChainInTheOtherOrderSucceedsAtOnce) {
  ListRows({Row("c.txt", "b.txt"), Row("b.txt", "a.txt")});

  Rename(2, 0);
  EXPECT_EQ(folder_.Read("c.txt"), "B");
  EXPECT_EQ(folder_.Read("b.txt"), "A");
  EXPECT_EQ(Log(), folder_.Path() + "\nb.txt\nc.txt\na.txt\nb.txt\n");
}

// b.txt vanishes after the listing, so a.txt may take its name; the row of
// b.txt must not then move a.txt on: a batch moves each file at most once,
// as predicted, and the undo brings a.txt back.
TEST_F(TwoFiles, AFileMovedIntoAListedNameIsNotMovedAgain) {
  std::filesystem::remove(folder_ / "b.txt");
  ListRows({Row("b.txt", "a.txt"), Row("c.txt", "b.txt")});
  list_.PredictedFailures();
  EXPECT_EQ(list_.Predicted(0).Result, RowResult::Success);
  EXPECT_EQ(list_.Predicted(1).Result, RowResult::SourceMissing);

  Rename(1, 1);
  EXPECT_EQ(list_.Row(1).Result, RowResult::SourceMissing);
  EXPECT_EQ(folder_.Names(), (Names{"b.txt"}));
  EXPECT_EQ(folder_.Read("b.txt"), "A");

  Undo();
  ASSERT_EQ(list_.Size(), 1u);
  Rename(1, 0);
  EXPECT_EQ(folder_.Names(), (Names{"a.txt"}));
}

TEST_F(TwoFiles, SwapFailsForBothRowsAndKeepsBothFiles) {
  ListRows({Row("b.txt", "a.txt"), Row("a.txt", "b.txt")});

  Rename(0, 2);
  EXPECT_EQ(list_.Row(0).Result, RowResult::NameTaken);
  EXPECT_EQ(list_.Row(1).Result, RowResult::NameTaken);
  EXPECT_EQ(folder_.Read("a.txt"), "A");
  EXPECT_EQ(folder_.Read("b.txt"), "B");
}

TEST_F(BatchRename, TakesOnlyCheckedRowsThatAreNotCompleted) {
  for (const char* name : {"a", "c", "e"}) folder_.CreateFile(name);
  std::vector<CandidateRow> rows = {Row("b", "a"), Row("d", "c"), Row("f", "e"), Row("g", "g")};
  rows[1].Checked = false;
  rows[3].Status = RowStatus::Completed;  // checked again by the user
  rows[3].Result = RowResult::Success;
  ListRows(rows);

  Rename(2, 0);
  EXPECT_EQ(folder_.Names(), (Names{"b", "c", "f"}));
  EXPECT_EQ(list_.Row(1).Status, RowStatus::Pending);
  EXPECT_FALSE(list_.Row(1).Checked);
  EXPECT_TRUE(list_.Row(3).Checked);
  EXPECT_EQ(list_.Row(3).Result, RowResult::Success);
  EXPECT_EQ(Log(), folder_.Path() + "\na\nb\ne\nf\n");
}

// Counts what the list tells its view.
class CountingObserver : public CandidateListObserver {
 public:
  void RowsAboutToBeReset() override { ++resets; }
  void RowsReset() override {}
  void RowsChanged(std::size_t first, std::size_t last) override { changes.emplace_back(first, last); }
  int resets = 0;
  std::vector<std::pair<std::size_t, std::size_t>> changes;
};

// However many rows a batch marks, the view is told once, for the span of
// the rows it reached.
TEST_F(BatchRename, TellsTheViewOnceABatch) {
  for (const char* name : {"a", "c", "e"}) folder_.CreateFile(name);
  std::vector<CandidateRow> rows = {Row("x", "none"), Row("b", "a"), Row("d", "c"), Row("f", "e"), Row("y", "z")};
  rows[0].Checked = false;
  rows[4].Checked = false;
  ListRows(rows);
  CountingObserver observer;
  list_.SetObserver(&observer);

  Rename(3, 0);
  list_.SetObserver(nullptr);
  EXPECT_EQ(observer.resets, 0);
  EXPECT_EQ(observer.changes, (std::vector<std::pair<std::size_t, std::size_t>>{{1, 3}}));
}

TEST_F(BatchRename, FailedAndMissingRowsAreTriedAgain) {
  folder_.CreateFile("a");
  folder_.CreateFile("c");
  std::vector<CandidateRow> rows = {Row("b", "a"), Row("d", "c")};
  rows[0].Status = RowStatus::Failed;
  rows[1].Status = RowStatus::Missing;
  ListRows(rows);

  Rename(2, 0);
  EXPECT_EQ(folder_.Names(), (Names{"b", "d"}));
}

// A folder that has taken the name of a listed file is never renamed: the row
// fails as a file that is gone.
TEST_F(BatchRename, AFolderUnderAListedNameIsNeverRenamed) {
  folder_.CreateDir("a");
  folder_.CreateFile("a/inside", "kept");
  ListRows({Row("b", "a")});
  Rename(0, 1);
  EXPECT_EQ(folder_.Read("a/inside"), "kept");
  EXPECT_FALSE(files::DirectoryExists(folder_ / "b"));
  EXPECT_EQ(list_.Row(0).Result, RowResult::SourceMissing);
}

// Another program puts a folder under a listed name while the batch runs,
// at its first progress after a rename: that folder is never renamed either,
// whether the batch found its files by a stat each or, with more rows before
// them, by one listing.
class FolderPutDuringTheBatch : public WorkflowTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(FolderPutDuringTheBatch, IsNeverRenamed) {
  class SwapAfterFirstRename : public WorkRunner {
   public:
    explicit SwapAfterFirstRename(TempDir& folder) : folder_(folder) {}
    void Run(const std::function<void(const WorkControl&)>& work) override {
      work(WorkControl{{}, [&](std::size_t done, std::size_t) {
                         if (done == 0 || swapped_) return;
                         swapped_ = true;
                         std::filesystem::remove(folder_ / "c");
                         folder_.CreateDir("c");
                         folder_.CreateFile("c/inside", "kept");
                       }});
    }

   private:
    TempDir& folder_;
    bool swapped_ = false;
  } runner(folder_);
  const std::size_t more_rows = GetParam();
  std::vector<CandidateRow> rows;
  std::string logged = folder_.Path() + "\n";
  for (std::size_t i = 0; i < more_rows; ++i) {
    const std::string old_name = std::to_string(i) + ".old";
    const std::string new_name = std::to_string(i) + ".new";
    folder_.CreateFile(old_name);
    rows.push_back(Row(new_name, old_name));
    logged.append(old_name).append("\n").append(new_name).append("\n");
  }
  folder_.CreateFile("a");
  folder_.CreateFile("c");
  rows.push_back(Row("b", "a"));
  rows.push_back(Row("d", "c"));
  ListRows(rows);
  ExpectRenameQuestion();
  ExpectSummary(static_cast<int>(more_rows + 1), 1);
  RenameCheckedRows(list_, log_path_, ui_, runner);
  EXPECT_EQ(folder_.Read("c/inside"), "kept");
  EXPECT_FALSE(files::DirectoryExists(folder_ / "d"));
  EXPECT_EQ(list_.Row(more_rows + 1).Result, RowResult::SourceMissing);
  EXPECT_EQ(Log(), logged + "a\nb\n");
}

INSTANTIATE_TEST_SUITE_P(Rows, FolderPutDuringTheBatch, ::testing::Values(0, kFewestListedRows));

// A link to a file is renamed as a file is, the link itself; a link to a
// folder never is, whether the batch looked the names up by a stat each or,
// with more rows before them, in one listing that does not read links.
class LinksInTheBatch : public WorkflowTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(LinksInTheBatch, OnlyALinkToAFileIsRenamed) {
  const std::size_t more_rows = GetParam();
  std::vector<CandidateRow> rows;
  for (std::size_t i = 0; i < more_rows; ++i) {
    const std::string old_name = std::to_string(i) + ".old";
    folder_.CreateFile(old_name);
    rows.push_back(Row(std::to_string(i) + ".new", old_name));
  }
  folder_.CreateFile("file");
  folder_.CreateDir("dir");
  ASSERT_EQ(::symlink("file", (folder_ / "to-file").c_str()), 0);
  ASSERT_EQ(::symlink("dir", (folder_ / "to-dir").c_str()), 0);
  rows.push_back(Row("renamed-to-file", "to-file"));
  rows.push_back(Row("renamed-to-dir", "to-dir"));
  ListRows(rows);
  Rename(static_cast<int>(more_rows + 1), 1);
  EXPECT_TRUE(std::filesystem::is_symlink(folder_ / "renamed-to-file"));
  EXPECT_TRUE(std::filesystem::is_symlink(folder_ / "to-dir"));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(folder_ / "renamed-to-dir")));
  EXPECT_EQ(list_.Row(more_rows + 1).Result, RowResult::SourceMissing);
}

INSTANTIATE_TEST_SUITE_P(Rows, LinksInTheBatch, ::testing::Values(0, kFewestListedRows));

// Two names of one file (hard links) are two files to the user: the batch
// renames both, as predicted, whether they fall in one chunk of renames or,
// with a chunk's rows between them, in two; the undo renames both back.
class HardLinksInTheBatch : public WorkflowTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(HardLinksInTheBatch, AreBothRenamedAndBothUndone) {
  folder_.CreateFile("a", "A");
  ASSERT_EQ(::link((folder_ / "a").c_str(), (folder_ / "b").c_str()), 0);
  std::vector<CandidateRow> rows = {Row("x", "a")};
  for (std::size_t i = 0; i < GetParam(); ++i) {
    folder_.CreateFile(std::to_string(i) + ".old");
    rows.push_back(Row(std::to_string(i) + ".new", std::to_string(i) + ".old"));
  }
  rows.push_back(Row("y", "b"));
  ListRows(rows);
  EXPECT_EQ(list_.Predicted(list_.Size() - 1).Result, RowResult::Success);
  Rename(static_cast<int>(rows.size()), 0);
  EXPECT_EQ(folder_.Read("x"), "A");
  EXPECT_EQ(folder_.Read("y"), "A");

  Undo();
  EXPECT_EQ(list_.Size(), rows.size());
  Rename(static_cast<int>(rows.size()), 0);
  EXPECT_EQ(files::IdentityOf(folder_ / "a"), files::IdentityOf(folder_ / "b"));
  EXPECT_FALSE(files::FileExists(folder_ / "x"));
  EXPECT_FALSE(files::FileExists(folder_ / "y"));
}

INSTANTIATE_TEST_SUITE_P(Rows, HardLinksInTheBatch, ::testing::Values(0, kFewestListedRows));

// A batch that renames nothing is the last batch all the same: its log holds
// line 1 alone, and the log before it, kept in the history, stays to undo.
TEST_F(BatchRename, BatchWithoutSuccessKeepsTheLogBeforeInTheHistory) {
  exe_.CreateFile("vasklog.vbk", "/elsewhere\nx\ny\n");
  CandidateRow done = Row("b", "b");
  done.Status = RowStatus::Completed;
  ListRows({done});
  Rename(0, 0);
  EXPECT_EQ(Log(), folder_.Path() + "\n");

  folder_.CreateFile("a");
  folder_.CreateFile("b");
  ListRows({Row("b", "a"), Row("a", "b"), Row("c", "gone")});  // a swap and a file gone
  Rename(0, 3);
  EXPECT_EQ(Log(), folder_.Path() + "\n");
  EXPECT_EQ(exe_.Names(), (Names{"vasklog.vbk", "vasklog.vbk.history"}));
  EXPECT_EQ(exe_.Read("vasklog.vbk.history/0.vbk"), "/elsewhere\nx\ny\n");
}

TEST_F(BatchRename, DoesNothingWithoutCheckedRows) {
  RenameCheckedRows(list_, log_path_, ui_);  // empty list: no question

  folder_.CreateFile("a");
  CandidateRow row = Row("b", "a");
  row.Checked = false;
  ListRows({row});
  RenameCheckedRows(list_, log_path_, ui_);

  EXPECT_EQ(folder_.Names(), Names{"a"});
  EXPECT_FALSE(files::FileExists(LogPath()));
}

TEST_F(BatchRename, CancelChangesNothing) {
  folder_.CreateFile("a");
  exe_.CreateFile("vasklog.vbk", "/before\n");
  ListRows({Row("b", "a")});
  ExpectRenameQuestion(Answer::Cancel);

  RenameCheckedRows(list_, log_path_, ui_);
  EXPECT_EQ(folder_.Names(), Names{"a"});
  EXPECT_EQ(list_.Row(0).Status, RowStatus::Pending);
  EXPECT_TRUE(list_.Row(0).Checked);
  EXPECT_EQ(Log(), "/before\n");
}

TEST_F(BatchRename, FirstBatchCreatesTheLogWithoutAsking) {
  folder_.CreateFile("a");
  ListRows({Row("b", "a")});
  ASSERT_FALSE(files::FileExists(LogPath()));

  Rename(1, 0);
  EXPECT_EQ(Log(), folder_.Path() + "\na\nb\n");
}

// The batch with a log that cannot be written: asked first, run without a
// log on OK, nothing renamed on Cancel.
class UnwritableLog : public WorkflowTest, public ::testing::WithParamInterface<Answer> {
 protected:
  // Renames the file `folder`/a to b with the log at `log_path`, answering `question`.
  void RenameAfter(std::u16string question, const std::string& folder, const std::string& log_path) {
    list_.Replace(folder, {Row("b", "a")});
    ExpectRenameQuestion();
    ui_.ExpectMessageBox(std::move(question), u"確認", Buttons::OkCancel, Icon::Information, GetParam());
    const bool go_on = GetParam() == Answer::Ok;
    if (go_on) ExpectSummary(1, 0);

    RenameCheckedRows(list_, log_path, ui_);
    EXPECT_EQ(files::FileExists(folder + "/b"), go_on);
    EXPECT_EQ(files::FileExists(folder + "/a"), !go_on);
    EXPECT_EQ(list_.Row(0).Status, go_on ? RowStatus::Completed : RowStatus::Pending);
  }
  void RenameAfter(std::u16string question) {
    folder_.CreateFile("a");
    RenameAfter(std::move(question), folder_.Path(), log_path_);
  }

  static constexpr const char16_t* kCannotCreate =
      u"ログファイルを作成できないため、元に戻すことができません。\n続行しますか？";
};

TEST_P(UnwritableLog, ReadOnlyLogKeepsTheBatchBefore) {
  exe_.CreateFile("vasklog.vbk", "/before\nx\ny\n");
  SetMode(LogPath(), 0444);
  RenameAfter(u"ログファイルが読み取り専用のため、元に戻すことができません。\n続行しますか？");
  EXPECT_EQ(Log(), "/before\nx\ny\n");
}

TEST_P(UnwritableLog, ExecutableFolderThatIsNoFolder) {
  const std::string log_in_no_folder = exe_.CreateFile("file") + "/vasklog.vbk";
  folder_.CreateFile("a");
  RenameAfter(kCannotCreate, folder_.Path(), log_in_no_folder);
}

TEST_P(UnwritableLog, LogThatIsAFolder) {
  exe_.CreateDir("vasklog.vbk");
  RenameAfter(kCannotCreate);
  EXPECT_TRUE(files::DirectoryExists(LogPath()));
}

TEST_P(UnwritableLog, FirstLineCannotBeWritten) {
  files::InjectFault(files::FaultOp::Write, 1, std::errc::no_space_on_device);
  RenameAfter(kCannotCreate);
  EXPECT_EQ(exe_.Names(), Names{"vasklog.vbk.history"});
  EXPECT_TRUE(HistoryBatches(LogPath()).empty());
}

// The log is never written through a link, nor into a FIFO or a device: the
// user is asked as for any log that cannot be written, and what is there stays.
TEST_P(UnwritableLog, LogThatIsALinkAFifoOrADevice) {
  const std::string target = exe_.CreateFile("target", "not a log");
  std::vector<std::string> nodes{exe_ / "link", exe_ / "fifo"};
  ASSERT_EQ(::symlink(target.c_str(), nodes[0].c_str()), 0);
  MakeFifo(nodes[1]);
  if (MakeZeroDevice(exe_ / "zero")) nodes.push_back(exe_ / "zero");
  for (const std::string& log : nodes) {
    SCOPED_TRACE(log);
    folder_.CreateFile("a");
    std::filesystem::remove(folder_ / "b");
    RenameAfter(kCannotCreate, folder_.Path(), log);
  }
  EXPECT_EQ(exe_.Read("target"), "not a log");
  EXPECT_TRUE(std::filesystem::is_symlink(nodes[0]));
  for (std::size_t i = 1; i < nodes.size(); ++i) EXPECT_TRUE(IsFifoOrDevice(nodes[i]));
}

TEST_P(UnwritableLog, ListedFolderWithALineBreakIsNeverWrittenAsLineOne) {
  exe_.CreateFile("vasklog.vbk", "/before\n");
  const std::string folder = folder_.CreateDir("line\nbreak");
  folder_.CreateFile("line\nbreak/a");
  RenameAfter(kCannotCreate, folder, log_path_);
  EXPECT_EQ(Log(), "/before\n");
}

INSTANTIATE_TEST_SUITE_P(Answers, UnwritableLog, ::testing::Values(Answer::Ok, Answer::Cancel),
                         [](const auto& info) { return info.param == Answer::Ok ? "Ok" : "Cancel"; });

// Intents the records refuse stop the batch before the renames of their
// chunk; renames the log refuses after they happened stay undoable through
// their intents.
TEST_F(BatchRename, LogWriteFailingStopsTheBatchAndLosesNoUndo) {
  for (const int failing_write : {3, 4}) {  // writes 1 and 2 begin the batch
    SCOPED_TRACE("write " + std::to_string(failing_write) + " fails");
    const bool renamed = failing_write == 4;
    // A fresh history: the next batch would first settle this one's, with
    // writes of its own.
    std::filesystem::remove_all(exe_ / "vasklog.vbk.history");
    for (const char* name : {"a", "c", "e"}) folder_.CreateFile(name, name);
    ListRows({Row("b", "a"), Row("d", "c"), Row("f", "e")});
    files::InjectFault(files::FaultOp::Write, failing_write, std::errc::no_space_on_device);
    ExpectRenameQuestion();
    ExpectError(u"ログファイルに書き込めなかったため、リネームを中止しました。");
    ExpectSummary(renamed ? 3 : 0, 0);

    RenameCheckedRows(list_, log_path_, ui_);
    EXPECT_EQ(folder_.Names(), renamed ? (Names{"b", "d", "f"}) : (Names{"a", "c", "e"}));
    EXPECT_EQ(Log(), folder_.Path() + "\n");
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(list_.Row(i).Status, renamed ? RowStatus::Completed : RowStatus::Pending);
    }
    if (renamed) {
      Undo();
      ASSERT_EQ(list_.Size(), 3u);
      Rename(3, 0);
    }
    EXPECT_EQ(folder_.Names(), (Names{"a", "c", "e"}));
    EXPECT_EQ(folder_.Read("a"), "a");
  }
}

// The folder the rows were listed from is renamed away and a new one made at
// its path with the same names: the batch acts in the folder it listed, and
// the log names that folder where it is now.
TEST_F(BatchRename, AFolderSwappedAfterTheScanIsNeverEntered) {
  folder_.CreateDir("photos");
  folder_.CreateFile("photos/a", "listed");
  list_.Replace(folder_ / "photos", {Row("b", "a")});
  ASSERT_EQ(::rename((folder_ / "photos").c_str(), (folder_ / "moved").c_str()), 0);
  folder_.CreateDir("photos");
  folder_.CreateFile("photos/a", "new folder");

  Rename(1, 0);
  EXPECT_EQ(folder_.Read("moved/b"), "listed");
  EXPECT_EQ(folder_.Read("photos/a"), "new folder");
  EXPECT_FALSE(files::FileExists(folder_ / "photos/b"));
  EXPECT_EQ(Log(), folder_ / "moved" + "\na\nb\n");
  EXPECT_EQ(FolderOfRows(list_), folder_ / "moved");

  // Its failures are judged in the folder listed too: "a" is gone there.
  list_.Update(0, [](CandidateRow& row) { row = Row("c", "a"); });
  Rename(0, 1);
  EXPECT_EQ(list_.Row(0).Result, RowResult::SourceMissing);
  EXPECT_EQ(folder_.Read("photos/a"), "new folder");
}

TEST_F(BatchRename, RenameFailingHalfWayGoesOnWithTheNextRow) {
  for (const char* name : {"a", "c", "e"}) folder_.CreateFile(name);
  ListRows({Row("b", "a"), Row("d", "c"), Row("f", "e")});
  files::InjectFault(files::FaultOp::Rename, 2, std::errc::io_error);

  Rename(2, 1);
  EXPECT_EQ(list_.Row(1).Result, RowResult::NameInvalid);
  EXPECT_EQ(list_.Row(1).Status, RowStatus::Failed);
  EXPECT_EQ(list_.Row(1).RenameError, EIO);
  EXPECT_EQ(folder_.Names(), (Names{"b", "c", "f"}));
  EXPECT_EQ(Log(), folder_.Path() + "\na\nb\ne\nf\n");
}

// A failed row keeps the system's reason for the failure; a name the batch
// refuses itself, which the system never saw, has none.
TEST_F(BatchRename, AFailedRowKeepsTheSystemsReason) {
  for (const char* name : {"a", "b", "c"}) folder_.CreateFile(name);
  ListRows({Row("b", "a"), Row("x", "gone"), Row("", "c")});
  Rename(0, 3);
  EXPECT_EQ(list_.Row(0).RenameError, EEXIST);
  EXPECT_EQ(list_.Row(1).RenameError, ENOENT);
  EXPECT_EQ(list_.Row(2).RenameError, 0);
}

// A change of case through a temporary name whose file can neither go on nor
// go back: the row names the file where it is.
TEST_F(BatchRename, AFileLeftUnderATemporaryNameIsListedThere) {
  folder_.CreateFile("photo.jpg", "picture");
  ListRows({Row("Photo.JPG", "photo.jpg")});
  files::AnswerAs({.CaseInsensitive = true, .RenameKeepsCase = true});
  // The refused no-replace rename, the one that keeps the case, the move to
  // the temporary name; then the move on and the way back fail.
  files::InjectFault(files::FaultOp::RenameStep, 4, std::errc::io_error, 2);
  Rename(0, 1);
  const std::string temporary = ".vask-rename-" + std::to_string(::getpid()) + "-0";
  EXPECT_EQ(list_.Row(0).Result, RowResult::Stranded);
  EXPECT_EQ(list_.Row(0).OldName, temporary);
  EXPECT_EQ(folder_.Read(temporary), "picture");
}

// exFAT through FUSE has neither RENAME_NOREPLACE nor links: the row tells
// so, whether the name is new or its case alone changes.
TEST_F(BatchRename, AFileSystemThatCannotRenameSafelySaysSo) {
  for (const char* name : {"a.txt", "b.txt"}) folder_.CreateFile(name);
  ListRows({Row("c.txt", "a.txt"), Row("B.TXT", "b.txt")});
  files::AnswerAs({.CaseInsensitive = true, .RenameKeepsCase = true, .NoRenameNoReplace = true, .NoLinks = true});
  Rename(0, 2);
  for (std::size_t i : {0, 1}) {
    EXPECT_EQ(list_.Row(i).Result, RowResult::NoSafeRename) << i;
    EXPECT_EQ(list_.Row(i).RenameError, EOPNOTSUPP) << i;
  }
  EXPECT_EQ(folder_.Names(), (std::vector<std::string>{"a.txt", "b.txt"}));
}

}  // namespace
}  // namespace vask::testing
