// SPDX-License-Identifier: GPL-3.0-or-later
// Two copies on one history: one writer at a time, and every batch of each
// kept whole, however they meet.

#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "core/workflow/history.h"
#include "core/workflow/undo.h"
#include "support/folder_snapshot.h"
#include "workflow_fixture.h"

namespace vask::testing {
namespace {

using Names = std::vector<std::string>;

// A copy that answers every question as a user in a hurry: OK, and Yes to
// waiting for the other copy.
class AnsweringAll : public ScriptedInteraction {
 public:
  AnsweringAll() : ScriptedInteraction([](const std::string&, const Where&) {}) {}
  Answer MessageBox(Owner, std::u16string_view, std::u16string_view, Buttons buttons, Icon) override {
    return buttons == Buttons::YesNoCancel ? Answer::Yes : Answer::Ok;
  }
};

// The rename command of another copy, on a thread of its own, held after its
// nth rename until released.
class HeldBatch : public WorkRunner {
 public:
  HeldBatch(CandidateList& list, const std::string& log_path, std::size_t hold_at) : hold_at_(hold_at) {
    thread_ = std::thread([this, &list, log_path] {
      AnsweringAll ui;
      RenameCheckedRows(list, log_path, ui, *this);
    });
    held_.get_future().wait();
  }
  ~HeldBatch() {
    Release();
    thread_.join();
  }
  void Release() {
    if (!released_) release_.set_value();
    released_ = true;
  }
  void Run(const std::function<void(const WorkControl&)>& work) override {
    work(WorkControl{{}, [this](std::size_t done, std::size_t total) {
                       if (total != hold_at_ * 2 || done < hold_at_ || holding_) return;
                       holding_ = true;
                       held_.set_value();
                       release_future_.wait();
                     }});
  }

 private:
  std::size_t hold_at_;
  bool holding_ = false;
  bool released_ = false;
  std::promise<void> held_;
  std::promise<void> release_;
  std::shared_future<void> release_future_ = release_.get_future().share();
  std::thread thread_;
};

class TwoCopies : public WorkflowTest {
 protected:
  static constexpr std::size_t kLongRows = 200;

  // Lists in `list` the long batch of the first copy, over files f0... of the folder.
  void ListLongBatch(CandidateList& list) {
    std::vector<CandidateRow> rows;
    for (std::size_t i = 0; i < kLongRows; ++i) {
      const std::string name = "f" + std::to_string(i);
      folder_.CreateFile(name, name);
      rows.push_back(Row(name + ".new", name));
    }
    list.Replace(folder_.Path(), std::move(rows), files::ListFolderPacked(files::FolderHandle::Open(folder_.Path())));
  }

  // Undoes every batch of the history, newest first.
  void UndoEverything() {
    for (const HistoryBatch& batch : HistoryBatches(log_path_)) {
      AnsweringAll ui;
      ListHistoryBatch(list_, log_path_, batch.Number, ui);
      if (list_.Size() > 0 && list_.Row(0).Status == RowStatus::Pending) RenameCheckedRows(list_, log_path_, ui);
    }
  }

  const std::u16string kLockQuestion =
      u"別のリネームが履歴に書き込んでいます。\n終わるまで待ちますか？\n（いいえを選ぶと、元に戻せないままリネームしま"
      u"す。）";
};

// A short batch started while a long one runs waits for it when asked to,
// and never takes the running batch for a dead one: undoing the history
// brings back every name of both.
TEST_F(TwoCopies, AShortBatchWaitsForTheLongOneAndBothUndo) {
  CandidateList long_list;
  ListLongBatch(long_list);
  TempDir other;
  other.CreateFile("x", "X");
  const FolderSnapshot before = Snapshot(folder_);
  {
    HeldBatch long_batch(long_list, log_path_, kLongRows / 2);
    list_.Replace(other.Path(), {Row("y", "x")});
    ExpectRenameQuestion();
    ui_.ExpectMessageBox(kLockQuestion, u"確認", Buttons::YesNoCancel, Icon::Question, Answer::Yes);
    ExpectSummary(1, 0);
    int asked = 0;
    ui_.WhenAsked([&] {
      if (++asked == 2) long_batch.Release();  // the long batch goes on while this one waits
    });
    RenameCheckedRows(list_, log_path_, ui_);
    ui_.WhenAsked({});
  }
  const std::vector<HistoryEntry> entries = ReadHistory(log_path_).value();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].Folder, other.Path());
  EXPECT_EQ(entries[1].Made, kLongRows);
  EXPECT_EQ(entries[1].How, HistoryEntry::End::Ended);

  UndoEverything();
  EXPECT_EQ(Snapshot(folder_), before);
  EXPECT_EQ(other.Names(), Names{"x"});
}

// Told not to wait, the short batch renames without a log and leaves the
// running batch's log and records alone.
TEST_F(TwoCopies, AShortBatchThatDoesNotWaitRenamesWithoutALog) {
  CandidateList long_list;
  ListLongBatch(long_list);
  TempDir other;
  other.CreateFile("x", "X");
  {
    HeldBatch long_batch(long_list, log_path_, kLongRows / 2);
    list_.Replace(other.Path(), {Row("y", "x")});
    ExpectRenameQuestion();
    ui_.ExpectMessageBox(kLockQuestion, u"確認", Buttons::YesNoCancel, Icon::Question, Answer::No);
    ExpectSummary(1, 0);
    RenameCheckedRows(list_, log_path_, ui_);
    // The running batch is the last one, and is not settled by an undo.
    Undo();
    EXPECT_EQ(list_.ListedFolder(), folder_.Path());
  }
  ASSERT_EQ(HistoryBatches(log_path_).size(), 1u);
  const std::vector<HistoryEntry> entries = ReadHistory(log_path_).value();
  EXPECT_EQ(entries[0].Made, kLongRows);
  EXPECT_EQ(entries[0].How, HistoryEntry::End::Ended);
  EXPECT_EQ(other.Names(), Names{"y"});
}

// Two batches started at the same instant, again and again: each gets the
// history in turn, under a number of its own, and each rename is kept.
TEST_F(TwoCopies, BatchesStartedTogetherAreEachKept) {
  constexpr int kRounds = 12;
  TempDir first;
  TempDir second;
  first.CreateFile("a0", "A");
  second.CreateFile("b0", "B");
  for (int round = 0; round < kRounds; ++round) {
    const std::string suffix = std::to_string(round);
    const std::string next = std::to_string(round + 1);
    CandidateList one;
    CandidateList two;
    one.Replace(first.Path(), {Row("a" + next, "a" + suffix)});
    two.Replace(second.Path(), {Row("b" + next, "b" + suffix)});
    std::promise<void> go;
    std::shared_future<void> started = go.get_future().share();
    auto rename = [&](CandidateList& list) {
      started.wait();
      AnsweringAll ui;
      RenameCheckedRows(list, log_path_, ui);
    };
    std::thread a(rename, std::ref(one));
    std::thread b(rename, std::ref(two));
    go.set_value();
    a.join();
    b.join();
  }
  EXPECT_EQ(first.Names(), Names{"a" + std::to_string(kRounds)});
  const std::vector<HistoryEntry> entries = ReadHistory(log_path_).value();
  ASSERT_EQ(entries.size(), kHistoryBatches);
  for (const HistoryEntry& entry : entries) {
    EXPECT_EQ(entry.Made, 1u) << "batch " << entry.Number;
    EXPECT_EQ(entry.How, HistoryEntry::End::Ended) << "batch " << entry.Number;
  }
  UndoEverything();
  EXPECT_EQ(first.Names(), Names{"a" + std::to_string(kRounds - 8)});
  EXPECT_EQ(second.Names(), Names{"b" + std::to_string(kRounds - 8)});
}

}  // namespace
}  // namespace vask::testing
