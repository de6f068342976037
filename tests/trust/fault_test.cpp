// Batches that break off: a rename that fails half-way, a log that stops
// taking records, a process killed in the middle. Afterwards the log holds
// exactly the renames that happened (save the one a kill can catch between a
// rename and its record) and an undo brings them back.

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <stop_token>
#include <thread>

#include <gtest/gtest.h>

#include "core/workflow/rename_log.h"
#include "support/folder_snapshot.h"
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
      if (moved != now.end() && moved->second == original_.at(row.OldName)) {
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
    return batch->Renames;
  }

  // Undoes what the log holds and renames it back.
  void UndoTheLog() {
    if (!files::FileExists(LogPath())) {
      ExpectError(u"リネームのログファイルがありません。");
      ListLastBatch(list_, log_path_, ui_);
      return;
    }
    const std::size_t logged = Logged().size();
    Undo();
    ASSERT_EQ(list_.Size(), logged);
    if (logged > 0) Rename(static_cast<int>(logged), 0);
  }

  std::vector<CandidateRow> rows_;
  FolderSnapshot original_;
};

// A fault armed on the nth call of an operation, and how the batch ends.
struct FaultCase {
  const char* label;
  FaultOp op;
  int nth;  // for Write, call 1 writes line 1 and call n + 1 records the nth rename
  int succeeded, failed;
};

void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.label; }

class FaultInBatch : public BrokenBatch, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(FaultInBatch, LogHoldsWhatHappenedAndUndoRestoresIt) {
  const FaultCase& c = GetParam();
  files::InjectFault(c.op, c.nth, std::errc::io_error);
  ExpectRenameQuestion();
  if (c.op == FaultOp::Write) ExpectError(u"ログファイルに書き込めなかったため、リネームを中止しました。");
  ExpectSummary(c.succeeded, c.failed);
  RenameCheckedRows(list_, log_path_, ui_);

  EXPECT_EQ(static_cast<int>(RenamesOnDisk().size()), c.succeeded);
  EXPECT_EQ(Logged(), RenamesOnDisk());
  UndoTheLog();
  EXPECT_EQ(Snapshot(folder_), original_);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FaultInBatch,
    ::testing::Values(
        // The failed row stays where it is, so a row that wanted its name fails too.
        FaultCase{"FirstRenameFails", FaultOp::Rename, 1, 1, 3},
        FaultCase{"SecondRenameFails", FaultOp::Rename, 2, 2, 2},
        FaultCase{"ThirdRenameFails", FaultOp::Rename, 3, 3, 1}, FaultCase{"LastRenameFails", FaultOp::Rename, 4, 3, 1},
        // The rename the log refused is taken back and the batch stops.
        FaultCase{"FirstRecordFails", FaultOp::Write, 2, 0, 0}, FaultCase{"SecondRecordFails", FaultOp::Write, 3, 1, 0},
        FaultCase{"ThirdRecordFails", FaultOp::Write, 4, 2, 0}, FaultCase{"LastRecordFails", FaultOp::Write, 5, 3, 0}),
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
    std::jthread([&] { outcome = RenameRows(list_.Folder(), list_.Rows(), *log, control); }).join();
    log->End();
    ApplyOutcome(list_, outcome);

    EXPECT_TRUE(outcome.Stopped);
    EXPECT_EQ(outcome.Succeeded, static_cast<int>(n));
    EXPECT_EQ(RenamesOnDisk().size(), n);
    EXPECT_EQ(Logged(), RenamesOnDisk());
    for (std::size_t i = 0; i < rows_.size(); ++i) {
      EXPECT_EQ(list_.Row(i).Status, i < n ? RowStatus::Completed : RowStatus::Pending) << "row " << i;
      EXPECT_EQ(list_.Row(i).Checked, i >= n) << "row " << i;
    }
    UndoTheLog();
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
    UndoTheLog();
    EXPECT_EQ(Snapshot(folder_), original_);
  }
}

// Runs the batch in a child process that the file seam kills with SIGKILL
// right after the nth call of `op`.
void RenameInAChildKilledAfter(CandidateList& list, const std::string& log_path, FaultOp op, int nth) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ScriptedInteraction ui([](const std::string&, const ScriptedInteraction::Where&) {});
    ui.ExpectMessageBox(u"リネームを行います。", u"確認", Buttons::OkCancel, Icon::Information, Answer::Ok);
    files::InjectKill(op, nth);
    RenameCheckedRows(list, log_path, ui);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the batch was not killed";
}

class KilledBatch : public BrokenBatch {
 protected:
  // Rows that never take a name another row frees.
  void SetUp() override {
    BrokenBatch::SetUp();
    rows_ = {Row("w", "a"), Row("x", "b"), Row("y", "c"), Row("z", "d")};
    ListRows(rows_);
  }
};

// Killed after a record, the log holds every rename made so far.
TEST_F(KilledBatch, AfterARecordTheLogHoldsEveryRename) {
  for (int made = 0; made < 4; ++made) {
    SCOPED_TRACE("killed after rename " + std::to_string(made) + " was recorded");
    RenameInAChildKilledAfter(list_, log_path_, FaultOp::Write, made + 1);
    EXPECT_EQ(static_cast<int>(RenamesOnDisk().size()), made);
    EXPECT_EQ(Logged(), RenamesOnDisk());
    UndoTheLog();
    EXPECT_EQ(Snapshot(folder_), original_);
    ListRows(rows_);
  }
}

// Killed between a rename and its record, the log holds every rename before
// it; that last one stays, and the undo brings the others back.
TEST_F(KilledBatch, BetweenARenameAndItsRecordOnlyThatRenameIsMissing) {
  for (int made = 1; made <= 4; ++made) {
    SCOPED_TRACE("killed right after rename " + std::to_string(made));
    RenameInAChildKilledAfter(list_, log_path_, FaultOp::Rename, made);
    Renames happened = RenamesOnDisk();
    ASSERT_EQ(static_cast<int>(happened.size()), made);
    const auto [lastOld, lastNew] = happened.back();
    happened.pop_back();
    EXPECT_EQ(Logged(), happened);
    UndoTheLog();
    FolderSnapshot expected = original_;
    expected[lastNew] = expected.extract(lastOld).mapped();
    EXPECT_EQ(Snapshot(folder_), expected);
    // Put the folder back for the next round.
    ASSERT_FALSE(files::RenameNoReplace(folder_ / lastNew, folder_ / lastOld));
    ListRows(rows_);
  }
}

// When the unrecorded rename took a name the batch had freed, the undo cannot
// give that name back: its row fails as taken, and no file is lost.
TEST_F(BrokenBatch, AnUnrecordedRenameOntoAFreedNameKeepsItsFileAndItsName) {
  RenameInAChildKilledAfter(list_, log_path_, FaultOp::Rename, 2);  // a to x recorded, b to a not
  EXPECT_EQ(Logged(), (Renames{{"a", "x"}}));
  Undo();
  ASSERT_EQ(list_.Size(), 1u);
  Rename(0, 1);
  EXPECT_EQ(list_.Row(0).Result, RowResult::NameTaken);
  FolderSnapshot expected = original_;
  expected["x"] = original_.at("a");
  expected["a"] = original_.at("b");
  expected.erase("b");
  EXPECT_EQ(Snapshot(folder_), expected);
}

}  // namespace
}  // namespace vask::testing
