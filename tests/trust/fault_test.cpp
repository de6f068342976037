// SPDX-License-Identifier: GPL-3.0-or-later
// Batches that break off: a rename that fails half-way, a log that stops
// taking records, a process killed in the middle, an undo cut short.
// Afterwards the undo lists exactly the renames that happened and brings them
// back.

#include <stop_token>
#include <thread>

#include <gtest/gtest.h>

#include "core/workflow/history_files.h"
#include "core/workflow/listed_files.h"
#include "core/workflow/logged_renames.h"
#include "support/folder_snapshot.h"
#include "trust/killed_batch.h"
#include "workflow/workflow_fixture.h"

namespace vask::testing {
namespace {

using files::FaultOp;
using Renames = std::vector<std::pair<std::string, std::string>>;

class BrokenBatch : public WorkflowTest {
 protected:
  // Four files; the second row takes the name the first one frees, the third
  // the name the second frees.
  void SetUp() override {
    for (const char* name : {"a", "b", "c", "d"}) folder_.CreateFile(name, std::string("content of ") + name);
    rows_ = {Row("x", "a"), Row("a", "b"), Row("b", "c"), Row("y", "d")};
    ListRows(rows_);
    original_ = Snapshot(folder_);
  }

  // The renames of rows_ that happened, in row order, read off the disk: a
  // row happened when its file's content is under its new name.
  Renames RenamesOnDisk() const {
    const FolderSnapshot now = Snapshot(folder_);
    Renames happened;
    for (const CandidateRow& row : rows_) {
      const auto moved = now.find(row.NewName);
      if (moved != now.end() && moved->second == original_.at(row.OldName.str())) {
        happened.emplace_back(row.OldName, row.NewName);
      }
    }
    return happened;
  }

  Renames Logged() const {
    // A batch that renamed nothing leaves no log where there was none.
    if (!files::FileExists(LogPath())) return {};
    const auto batch = ParseRenameLog(Log());
    if (!batch) return {};
    EXPECT_EQ(batch->Folder, folder_.Path());
    return batch->Renames.Pairs();
  }

  // Undoes what the batch did and renames it back: the undo lists exactly
  // the renames that happened; none when the batch renamed nothing and its
  // log is the last one (killed before that, the batch before stays last).
  void UndoWhatHappened() {
    const std::size_t happened = RenamesOnDisk().size();
    if (happened == 0 && !(files::FileExists(LogPath()) && Log() == folder_.Path() + "\n")) return;
    Undo();
    ASSERT_EQ(list_.Size(), happened);
    if (happened > 0) Rename(static_cast<int>(happened), 0);
  }

  std::vector<CandidateRow> rows_;
  FolderSnapshot original_;
};

// A fault armed on the nth call of an operation, and how the batch ends.
struct FaultCase {
  const char* label;
  FaultOp op;
  int nth;  // for Write: 1 and 2 begin the batch, 3 writes the intents, 4 the renames
  int succeeded, failed;
};

void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.label; }

class FaultInBatch : public BrokenBatch, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(FaultInBatch, UndoRestoresWhatHappened) {
  const FaultCase& c = GetParam();
  files::InjectFault(c.op, c.nth, std::errc::io_error);
  ExpectRenameQuestion();
  if (c.op == FaultOp::Write) ExpectError(u"ログファイルに書き込めなかったため、リネームを中止しました。");
  ExpectSummary(c.succeeded, c.failed);
  RenameCheckedRows(list_, log_path_, ui_);

  EXPECT_EQ(static_cast<int>(RenamesOnDisk().size()), c.succeeded);
  if (c.op == FaultOp::Rename) {
    EXPECT_EQ(Logged(), RenamesOnDisk());
  }
  UndoWhatHappened();
  EXPECT_EQ(Snapshot(folder_), original_);
}

INSTANTIATE_TEST_SUITE_P(Cases, FaultInBatch,
                         ::testing::Values(
                             // The failed row stays where it is, so a row that wanted its name fails too.
                             FaultCase{"FirstRenameFails", FaultOp::Rename, 1, 1, 3},
                             FaultCase{"SecondRenameFails", FaultOp::Rename, 2, 2, 2},
                             FaultCase{"ThirdRenameFails", FaultOp::Rename, 3, 3, 1},
                             FaultCase{"LastRenameFails", FaultOp::Rename, 4, 3, 1},
                             // Intents the records refuse: nothing of their chunk is renamed.
                             FaultCase{"IntentsFail", FaultOp::Write, 3, 0, 0},
                             // Renames the log refuses: their intents still bring them back.
                             FaultCase{"RenamesFail", FaultOp::Write, 4, 4, 0}),
                         [](const auto& info) { return std::string(info.param.label); });

// A batch the user stops from its progress, on a thread of its own as a
// window runs it, after its nth rename: it ends there, the rows it did not
// reach stay as they were, the log holds exactly the n renames and an undo
// brings every name back.
TEST_F(BrokenBatch, StoppedAfterItsNthRenameLogsExactlyThoseRenames) {
  for (std::size_t n = 1; n <= 3; ++n) {
    SCOPED_TRACE("stopped after rename " + std::to_string(n));
    ListRows(rows_);
    ExpectRenameQuestion();
    auto log = BeginBatch(list_, LogPath(), ui_);
    ASSERT_TRUE(log);
    std::stop_source stop;
    const WorkControl control{stop.get_token(), [&](std::size_t done, std::size_t total) {
                                EXPECT_EQ(total, rows_.size());
                                if (done == n) stop.request_stop();
                              }};
    BatchOutcome outcome;
    std::jthread([&] { outcome = RenameRows(list_.Folder(), list_.Rows(), list_.Own(), *log, control); }).join();
    log->End(list_.Folder());
    ApplyOutcome(list_, outcome);

    EXPECT_TRUE(outcome.Stopped);
    EXPECT_EQ(outcome.Succeeded, static_cast<int>(n));
    EXPECT_EQ(RenamesOnDisk().size(), n);
    EXPECT_EQ(Logged(), RenamesOnDisk());
    for (std::size_t i = 0; i < rows_.size(); ++i) {
      EXPECT_EQ(list_.Row(i).Status, i < n ? RowStatus::Completed : RowStatus::Pending) << "row " << i;
      EXPECT_EQ(list_.Row(i).Checked, i >= n) << "row " << i;
    }
    UndoWhatHappened();
    EXPECT_EQ(Snapshot(folder_), original_);
  }
}

// The whole rename command stopped through its runner after its nth rename
// tells the user exactly the n renames, which the log holds.
TEST_F(BrokenBatch, CommandStoppedAfterItsNthRenameReportsExactlyThoseRenames) {
  for (std::size_t n = 1; n <= 3; ++n) {
    SCOPED_TRACE("stopped after rename " + std::to_string(n));
    ListRows(rows_);
    ExpectRenameQuestion();
    ExpectSummary(static_cast<int>(n), 0);
    StopWhenDone stop(n);
    RenameCheckedRows(list_, log_path_, ui_, stop);
    EXPECT_EQ(RenamesOnDisk().size(), n);
    EXPECT_EQ(Logged(), RenamesOnDisk());
    UndoWhatHappened();
    EXPECT_EQ(Snapshot(folder_), original_);
  }
}

// Killed right after any rename or any write of the batch, every rename
// made has its record: the undo lists exactly those and brings every name
// back, also when a rename took a name the batch had freed.
TEST_F(BrokenBatch, KilledAtAnyInstantLeavesEveryRenameUndoable) {
  const std::vector<std::vector<CandidateRow>> batches = {rows_,
                                                          {Row("w", "a"), Row("x", "b"), Row("y", "c"), Row("z", "d")}};
  for (const auto& rows : batches) {
    rows_ = rows;
    for (FaultOp op : {FaultOp::Rename, FaultOp::Write}) {
      for (int nth = 1; nth <= 4; ++nth) {
        SCOPED_TRACE((op == FaultOp::Rename ? "killed after rename " : "killed after write ") + std::to_string(nth));
        ListRows(rows_);
        ASSERT_TRUE(RenameInAChildKilledAfter(list_, log_path_, op, nth)) << "the batch was not killed";
        if (op == FaultOp::Rename) {
          EXPECT_EQ(static_cast<int>(RenamesOnDisk().size()), nth);
        }
        UndoWhatHappened();
        EXPECT_EQ(Snapshot(folder_), original_);
      }
    }
  }
}

// A batch of enough rows to find their files in one listing of the folder,
// killed in its first chunk and in its second: its intents name the files it
// moved, so the undo lists exactly the renames made.
TEST_F(BrokenBatch, AKilledBatchOfManyRowsLeavesEveryRenameUndoable) {
  rows_.clear();
  for (std::size_t i = 0; i < kFewestListedRows + 100; ++i) {
    const std::string name = "file" + std::to_string(i);
    folder_.CreateFile(name, name);
    rows_.push_back(Row(name + ".new", name));
  }
  original_ = Snapshot(folder_);
  for (const int nth : {1, static_cast<int>(kFewestListedRows) + 50}) {
    SCOPED_TRACE("killed after rename " + std::to_string(nth));
    ListRows(rows_);
    ASSERT_TRUE(RenameInAChildKilledAfter(list_, log_path_, FaultOp::Rename, nth)) << "the batch was not killed";
    EXPECT_EQ(static_cast<int>(RenamesOnDisk().size()), nth);
    UndoWhatHappened();
    EXPECT_EQ(Snapshot(folder_), original_);
  }
}

// A change of case on a file system that keeps the case on a plain rename
// goes through a temporary name: killed between its two steps, the file is
// under that name, and the undo finds it there and brings it back.
TEST_F(BrokenBatch, KilledBetweenTheStepsOfARenameThroughATemporaryNameStaysUndoable) {
  files::AnswerAs({.CaseInsensitive = true, .RenameKeepsCase = true});
  ListRows({Row("A", "a")});
  // The refused no-replace rename, the plain rename that keeps the case, then
  // the move to the temporary name.
  ASSERT_TRUE(RenameInAChildKilledAfter(list_, log_path_, FaultOp::RenameStep, 3)) << "the batch was not killed";
  ASSERT_FALSE(files::FileExists(folder_ / "a"));
  Undo();
  ASSERT_EQ(list_.Size(), 1u);
  EXPECT_EQ(list_.Row(0).NewName, "a");
  Rename(1, 0);
  EXPECT_EQ(Snapshot(folder_), original_);
}

// A batch killed after its first rename is the one the undo lists, never the
// batch before it, made in another folder.
TEST_F(BrokenBatch, ABatchKilledAfterItsFirstRenameIsTheLastOne) {
  TempDir other;
  other.CreateFile("p", "P");
  list_.Replace(other.Path(), {Row("q", "p")});
  Rename(1, 0);
  ListRows(rows_);
  ASSERT_TRUE(RenameInAChildKilledAfter(list_, log_path_, FaultOp::Rename, 1));
  Undo();
  EXPECT_EQ(list_.ListedFolder(), folder_.Path());
  ASSERT_EQ(list_.Size(), 1u);
  EXPECT_EQ(list_.Row(0).OldName, "x");
  // Settled before it was read, the log holds the rename.
  EXPECT_EQ(Log(), folder_.Path() + "\na\nx\n");
}

// An undo killed or stopped half-way is the last batch, with what it undid:
// the undo lists those renames forward again, and the history's undo of the
// batch lists the rest of it, never a redo of what the undo undid.
TEST_F(BrokenBatch, AnUndoCutShortLeavesTheRestUndoableThroughTheHistory) {
  rows_ = {Row("w", "a"), Row("x", "b"), Row("y", "c"), Row("z", "d")};
  for (bool kill : {true, false}) {
    SCOPED_TRACE(kill ? "killed" : "stopped");
    ListRows(rows_);
    Rename(4, 0);
    const std::uint64_t forward = HistoryBatches(log_path_).front().Number;
    Undo();
    ASSERT_EQ(list_.Size(), 4u);
    if (kill) {
      ASSERT_TRUE(RenameInAChildKilledAfter(list_, log_path_, FaultOp::Rename, 2));
    } else {
      StopWhenDone stop(2);
      ExpectRenameQuestion();
      ExpectSummary(2, 0);
      RenameCheckedRows(list_, log_path_, ui_, stop);
    }
    Undo();
    ASSERT_EQ(list_.Size(), 2u);
    EXPECT_EQ(list_.Row(0).OldName, "c");
    EXPECT_EQ(list_.Row(1).OldName, "d");

    ExpectUndoQuestion();
    ListHistoryBatch(list_, log_path_, forward, ui_);
    ASSERT_EQ(list_.Size(), 2u);
    EXPECT_EQ(list_.Row(0).OldName, "x");
    EXPECT_EQ(list_.Row(1).OldName, "w");
    Rename(2, 0);
    EXPECT_EQ(Snapshot(folder_), original_);
  }
}

}  // namespace
}  // namespace vask::testing
