// SPDX-License-Identifier: GPL-3.0-or-later
// Random histories over one folder: batches and undos (of the last batch, or
// of any batch through the history), each run to its end, stopped by the
// user part-way or killed part-way. Whatever happened, undoing every batch
// still in effect through the history, newest first, brings back every name
// the folder had, and no file is ever lost or touched by a batch that did
// not list it.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

#include "core/workflow/history_files.h"
#include "core/workflow/undo.h"
#include "support/folder_snapshot.h"
#include "trust/killed_batch.h"
#include "workflow/workflow_fixture.h"

namespace vask::testing {
namespace {

constexpr std::uint64_t kDefaultSeed = 20261216;
constexpr std::uint64_t kDefaultCases = 100;
constexpr std::uint64_t kShards = 4;
// Most histories stay within the batches the history keeps, so the whole of
// them is undoable; one in four runs past that bound.
constexpr std::size_t kMostSteps = 10;
constexpr std::size_t kMostLongSteps = 30;

// The names the batches give and take; "z" and the folder "keep" are never
// listed and must stay as they are.
const std::vector<std::string> kNames = {"a", "b", "c", "d", "e", "f"};

std::uint64_t NumberFromEnvironment(const char* name, std::uint64_t fallback) {
  const char* text = std::getenv(name);
  return text && *text ? std::strtoull(text, nullptr, 10) : fallback;
}

// An interaction that confirms the command's question and passes over every
// other box: how a step ends is read off the disk, not off the boxes.
class Confirming : public ScriptedInteraction {
 public:
  explicit Confirming(std::u16string question) : ScriptedInteraction([](const std::string&, const Where&) {}) {
    ExpectMessageBox(std::move(question), u"確認", Buttons::OkCancel, Icon::Information, Answer::Ok);
  }
};

class RandomHistory : public WorkflowTest {
 protected:
  // Runs one history; false when it failed.
  bool RunCase(std::uint64_t seed) {
    Reset(seed);
    const State original = Now();
    const std::size_t most = Below(4) == 0 ? kMostLongSteps : kMostSteps;
    for (std::size_t steps = Below(most) + 1; steps > 0 && !HasFailure(); --steps) {
      if (Below(3) == 0) {
        UndoStep();
      } else {
        // The second copy's batches, in a folder of their own, share the history.
        BatchStep(Below(4) == 0 ? second_ : folder_);
      }
      EXPECT_EQ(Contents(Now().first), Contents(original.first)) << "a file was lost or replaced";
      EXPECT_EQ(Contents(Now().second), Contents(original.second)) << "a file was lost or replaced";
    }
    // Undoing every batch kept brings back the folders as they were before
    // the oldest of them: as at the start while the bound was not crossed.
    const std::vector<HistoryBatch> kept = HistoryBatches(log_path_);
    const State expected =
        kept.empty() || !before_.contains(kept.back().Number) ? original : before_[kept.back().Number];
    UndoEverything(kept);
    EXPECT_EQ(Now(), expected) << "undoing the history left names changed";
    if (kept.empty() || kept.back().Number <= 1) {
      EXPECT_EQ(Now(), original) << "undoing the whole history left names changed";
    }
    if (!HasFailure()) return true;
    ADD_FAILURE() << "replay with VASK_PROPERTY_SEED=" << seed << " VASK_PROPERTY_ITERATIONS=10\n" << steps_.str();
    return false;
  }

 private:
  using State = std::pair<FolderSnapshot, FolderSnapshot>;  // the first copy's folder and the second's
  State Now() const { return {Snapshot(folder_), Snapshot(second_)}; }

  void Reset(std::uint64_t seed) {
    before_.clear();
    for (const auto& name : second_.Names()) std::filesystem::remove_all(second_ / name);
    for (const auto& name : folder_.Names()) std::filesystem::remove_all(folder_ / name);
    for (const auto& name : exe_.Names()) std::filesystem::remove_all(exe_ / name);
    random_.seed(seed);
    steps_.str({});
    for (std::size_t i = 0; i < kNames.size(); ++i) {
      if (Below(3) != 0) folder_.CreateFile(kNames[i], "#" + std::to_string(i));
      if (Below(3) != 0) second_.CreateFile(kNames[i], "second #" + std::to_string(i));
    }
    folder_.CreateFile("z", "never listed");
    folder_.CreateDir("keep");
    folder_.CreateFile("keep/inside", "never listed");
  }

  // A batch over some of the files, each given one of the names, in a random
  // order: chains, clashes and names freed by an earlier row.
  void BatchStep(const TempDir& folder) {
    std::vector<CandidateRow> rows;
    for (const auto& name : folder.Names()) {
      const bool listable = std::find(kNames.begin(), kNames.end(), name) != kNames.end();
      if (listable && Below(3) != 0) rows.push_back(Row(kNames[Below(kNames.size())], name));
    }
    if (rows.empty()) return;
    std::shuffle(rows.begin(), rows.end(), random_);
    steps_ << (&folder == &second_ ? "second copy's batch:" : "batch:");
    for (const auto& row : rows) steps_ << ' ' << row.OldName << "->" << row.NewName;
    list_.Replace(folder.Path(), std::move(rows), files::ListFolderPacked(files::FolderHandle::Open(folder.Path())));
    RenameListed();
  }

  void UndoStep() {
    const std::vector<HistoryBatch> batches = HistoryBatches(log_path_);
    const bool of_history = !batches.empty() && Below(2) == 0;
    const std::uint64_t batch = of_history ? batches[Below(batches.size())].Number : 0;
    if (of_history) {
      steps_ << "undo of batch " << batch << ":";
    } else {
      steps_ << "undo:";
    }
    if (!(of_history ? ListHistoryUndo(batch) : ListUndo())) {
      steps_ << " nothing\n";
      return;
    }
    for (const auto& row : list_.Rows()) steps_ << ' ' << row.OldName << "->" << row.NewName;
    RenameListed();
  }

  // Lists the undo of the last batch; false when there is nothing to undo.
  bool ListUndo() {
    list_.Replace(folder_.Path(), {});
    Confirming ui{std::u16string(kUndoQuestion)};
    ListLastBatch(list_, log_path_, ui);
    return list_.Size() > 0;
  }
  // Lists the undo of batch `batch` through the history; false when none of
  // its renames is in effect.
  bool ListHistoryUndo(std::uint64_t batch) {
    list_.Replace(folder_.Path(), {});
    Confirming ui{std::u16string(kUndoQuestion)};
    ListHistoryBatch(list_, log_path_, batch, ui);
    return list_.Size() > 0;
  }
  static constexpr std::u16string_view kUndoQuestion =
      u"最後のリネームをリストアップします。\n問題が無ければリネームをクリックしてください。";

  // Renames the listed rows to the end, stopped after a random count of
  // renames, or killed after a random rename or write.
  void RenameListed() {
    const State before = Now();
    struct NoteTheBatch {
      RandomHistory& test;
      const State& before;
      // The state before the batch the command made, when it made one.
      ~NoteTheBatch() {
        const std::vector<HistoryBatch> batches = HistoryBatches(test.log_path_);
        if (!batches.empty() && !test.before_.contains(batches.front().Number)) {
          test.before_[batches.front().Number] = before;
        }
      }
    } note{*this, before};
    Confirming ui(u"リネームを行います。");
    switch (Below(3)) {
      case 0:
        steps_ << " (whole)\n";
        RenameCheckedRows(list_, log_path_, ui);
        break;
      case 1: {
        const std::size_t n = Below(list_.Size() + 1);
        steps_ << " (stopped after " << n << ")\n";
        StopWhenDone stop(n);
        RenameCheckedRows(list_, log_path_, ui, stop);
        break;
      }
      default: {
        const auto op = Below(2) == 0 ? files::FaultOp::Rename : files::FaultOp::Write;
        const int nth = static_cast<int>(Below(list_.Size() + 4)) + 1;
        steps_ << " (killed after " << (op == files::FaultOp::Rename ? "rename " : "write ") << nth << ")\n";
        RenameInAChildKilledAfter(list_, log_path_, op, nth);
        break;
      }
    }
  }

  // Undoes, newest first, every batch of `kept` with renames in effect.
  void UndoEverything(const std::vector<HistoryBatch>& kept) {
    for (const HistoryBatch& batch : kept) {
      steps_ << "final undo of batch " << batch.Number << ":";
      if (!ListHistoryUndo(batch.Number)) {
        steps_ << " nothing\n";
        continue;
      }
      for (const auto& row : list_.Rows()) steps_ << ' ' << row.OldName << "->" << row.NewName;
      steps_ << '\n';
      Confirming ui(u"リネームを行います。");
      RenameCheckedRows(list_, log_path_, ui);
    }
  }

  std::size_t Below(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }

  std::mt19937_64 random_;
  std::ostringstream steps_;
  TempDir second_;                         // the second copy's folder
  std::map<std::uint64_t, State> before_;  // by batch: the folders before it
};

// The histories are cut into shards, each a test of its own, so that ctest
// runs them side by side. A tenth of the random batches' count.
class RandomHistoryShard : public RandomHistory, public ::testing::WithParamInterface<std::uint64_t> {};

TEST_P(RandomHistoryShard, UndoingTheWholeHistoryBringsEveryNameBack) {
  const std::uint64_t first = NumberFromEnvironment("VASK_PROPERTY_SEED", kDefaultSeed);
  const std::uint64_t count = NumberFromEnvironment("VASK_PROPERTY_ITERATIONS", kDefaultCases * 10) / 10;
  const std::uint64_t shard = GetParam();
  for (std::uint64_t i = count * shard / kShards; i < count * (shard + 1) / kShards; ++i) {
    if (!RunCase(first + i)) break;
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomHistoryShard, ::testing::Range<std::uint64_t>(0, kShards));

}  // namespace
}  // namespace vask::testing
