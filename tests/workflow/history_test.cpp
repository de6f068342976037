// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/workflow/history.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include "core/workflow/undo.h"
#include "workflow_fixture.h"

namespace vask::testing {
namespace {

using Names = std::vector<std::string>;

class History : public WorkflowTest {
 protected:
  // The undo of batch `batch` through the history, confirmed.
  void UndoBatch(std::uint64_t batch) {
    ExpectUndoQuestion();
    ListHistoryBatch(list_, log_path_, batch, ui_);
  }
  std::vector<HistoryEntry> Entries() {
    auto entries = ReadHistory(log_path_);
    EXPECT_TRUE(entries);
    return entries.value_or(std::vector<HistoryEntry>());
  }
};

// An older batch of another folder is undone in its own folder, whatever
// came after it.
TEST_F(History, UndoesAnOlderBatchInItsFolder) {
  TempDir other;
  folder_.CreateFile("a", "A");
  other.CreateFile("c", "C");
  ListRows({Row("b", "a")});
  Rename(1, 0);
  list_.Replace(other.Path(), {Row("d", "c")});
  Rename(1, 0);

  UndoBatch(1);
  EXPECT_EQ(list_.ListedFolder(), folder_.Path());
  ASSERT_EQ(list_.Size(), 1u);
  EXPECT_EQ(list_.Row(0).OldName, "b");
  Rename(1, 0);
  EXPECT_EQ(folder_.Names(), Names{"a"});
  EXPECT_EQ(other.Names(), Names{"d"});
}

// Only the renames still in effect are listed: a file renamed back since, by
// an undo or by anyone, is left out, and a batch with none left says so.
TEST_F(History, ListsOnlyTheRenamesStillInEffect) {
  for (const char* name : {"a", "c", "e"}) folder_.CreateFile(name, name);
  ListRows({Row("b", "a"), Row("d", "c"), Row("f", "e")});
  Rename(3, 0);
  ASSERT_EQ(::rename((folder_ / "b").c_str(), (folder_ / "a").c_str()), 0);
  folder_.CreateFile("b", "another file under the new name");

  UndoBatch(1);
  ASSERT_EQ(list_.Size(), 2u);
  EXPECT_EQ(list_.Row(0).OldName, "f");
  EXPECT_EQ(list_.Row(1).OldName, "d");
  Rename(2, 0);
  EXPECT_EQ(folder_.Names(), (Names{"a", "b", "c", "e"}));

  ExpectUndoQuestion();
  ui_.ExpectMessageBox(u"元に戻すリネームがありません。", u"情報", Buttons::Ok, Icon::Information, Answer::Ok);
  ListHistoryBatch(list_, log_path_, 1, ui_);
}

// Each batch as the window shows it: its folder, kind, counts and how it ended.
TEST_F(History, TellsWhatEachBatchDidAndHowItEnded) {
  for (const char* name : {"a", "c", "e"}) folder_.CreateFile(name, name);
  ListRows({Row("b", "a"), Row("d", "c"), Row("f", "e")});
  ExpectRenameQuestion();
  ExpectSummary(2, 0);
  StopWhenDone stop(2);
  RenameCheckedRows(list_, log_path_, ui_, stop);
  Undo();
  ASSERT_EQ(list_.Size(), 2u);
  list_.Update(1, [](CandidateRow& row) { row.Checked = false; });
  Rename(1, 0);

  const std::vector<HistoryEntry> entries = Entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].Number, 2u);
  EXPECT_EQ(entries[0].Kind, BatchLog::Kind::Undo);
  EXPECT_EQ(entries[0].Undoes, 1u);
  EXPECT_EQ(entries[0].Made, 1u);
  EXPECT_EQ(entries[0].InEffect, 1u);
  EXPECT_EQ(entries[0].How, HistoryEntry::End::Ended);
  EXPECT_EQ(entries[1].Number, 1u);
  EXPECT_EQ(entries[1].Folder, folder_.Path());
  EXPECT_EQ(entries[1].Kind, BatchLog::Kind::Rename);
  EXPECT_EQ(entries[1].Made, 2u);
  EXPECT_EQ(entries[1].InEffect, 1u);
  EXPECT_EQ(entries[1].How, HistoryEntry::End::Stopped);
  EXPECT_GT(entries[1].WrittenNs, 0);
}

}  // namespace
}  // namespace vask::testing

namespace vask::testing {
namespace {

// However many undos were made, the sixteen newest batches that were no undo
// stay within reach, with the undos made of them.
TEST_F(History, KeepsSixteenBatchesBesideTheirUndos) {
  constexpr int kBatches = 20;
  for (int i = 0; i < kBatches; ++i) {
    const std::string name = "f" + std::to_string(i);
    folder_.CreateFile(name, name);
    ListRows({Row(name + ".new", name)});
    Rename(1, 0);
  }
  for (std::uint64_t batch = kBatches; batch > kBatches - kHistoryBatches; --batch) {
    UndoBatch(batch);
    ASSERT_EQ(list_.Size(), 1u) << "batch " << batch;
    Rename(1, 0);
  }
  const std::vector<HistoryBatch> kept = HistoryBatches(log_path_);
  ASSERT_EQ(kept.size(), 2 * kHistoryBatches);
  EXPECT_EQ(kept.back().Number, kBatches - kHistoryBatches + 1);
  for (int i = 0; i < kBatches; ++i) {
    const std::string name = "f" + std::to_string(i);
    EXPECT_TRUE(files::FileExists(folder_ / (i < kBatches - static_cast<int>(kHistoryBatches) ? name + ".new" : name)));
  }
}

}  // namespace
}  // namespace vask::testing

namespace vask::testing {
namespace {

// Stray files in the history: a huge number neither wraps the count round
// nor passes for a batch, and a stray 100.rec, no batch's records, makes the
// next batch 101, is never removed and takes no earlier batch out of reach.
TEST_F(History, StrayNumbersNeitherWrapNorTrim) {
  auto batch_of_file = [&](const std::string& name) {
    folder_.CreateFile(name, name);
    ListRows({Row(name + ".new", name)});
    Rename(1, 0);
  };
  for (const char* name : {"f1", "f2", "f3"}) batch_of_file(name);
  const Names strays = {"007.vbk", "100.rec", "18446744073709551615.rec", "99999999999999999.vbk"};
  for (const std::string& stray : strays) exe_.CreateFile("vasklog.vbk.history/" + stray, "not a batch\n");
  batch_of_file("f4");

  std::vector<std::uint64_t> numbers;
  for (const HistoryBatch& batch : HistoryBatches(log_path_)) numbers.push_back(batch.Number);
  EXPECT_EQ(numbers, (std::vector<std::uint64_t>{101, 100, 3, 2, 1}));
  UndoBatch(1);
  ASSERT_EQ(list_.Size(), 1u);
  EXPECT_EQ(list_.Row(0).OldName, "f1.new");
  for (const std::string& stray : strays) EXPECT_EQ(exe_.Read("vasklog.vbk.history/" + stray), "not a batch\n");
  EXPECT_EQ(Entries().size(), 4u);  // the strays are shown as no batch
}

}  // namespace
}  // namespace vask::testing
