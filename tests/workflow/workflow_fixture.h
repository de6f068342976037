// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A listed folder and an executable folder of their own for each test, with
// the candidate list, the scripted user and shorthands for the usual boxes.

#include <gtest/gtest.h>

#include <functional>
#include <stop_token>
#include <string>
#include <vector>

#include "core/platform/file_faults.h"
#include "core/platform/file_identity.h"
#include "core/platform/folder_listing.h"
#include "core/platform/text_format.h"
#include "core/platform/work_control.h"
#include "core/workflow/batch_rename.h"
#include "core/workflow/candidate_list.h"
#include "core/workflow/undo.h"
#include "support/gtest_reporter.h"
#include "support/temp_dir.h"

namespace vask::testing {

// The user stops the work once it reported `done` items done; 0 stops it
// before it starts.
class StopWhenDone : public WorkRunner {
 public:
  explicit StopWhenDone(std::size_t done) : done_(done) {}
  void Run(const std::function<void(const WorkControl&)>& work) override {
    std::stop_source stop;
    if (done_ == 0) stop.request_stop();
    work(WorkControl{stop.get_token(), [&](std::size_t done, std::size_t) {
                       if (done >= done_) stop.request_stop();
                     }});
  }

 private:
  std::size_t done_;
};

inline CandidateRow Row(std::string new_name, std::string old_name) {
  return CandidateRow{.NewName = std::move(new_name), .OldName = std::move(old_name)};
}

class WorkflowTest : public ::testing::Test {
 protected:
  void TearDown() override { files::ClearFaults(); }

  // Lists `rows` in the test's folder with the folder's entries, as a scan would.
  void ListRows(std::vector<CandidateRow> rows) {
    list_.Replace(folder_.Path(), std::move(rows), files::ListFolderPacked(files::FolderHandle::Open(folder_.Path())));
  }

  std::string LogPath() const { return exe_ / "vasklog.vbk"; }
  std::string Log() const { return exe_.Read("vasklog.vbk"); }

  using Where = GTestInteraction::Where;

  GTestInteraction& ExpectRenameQuestion(Answer answer = Answer::Ok, Where where = Where::current()) {
    ui_.ExpectMessageBox(u"リネームを行います。", u"確認", Buttons::OkCancel, Icon::Information, answer,
                         Owner::MainWindow, where);
    return ui_;
  }
  GTestInteraction& ExpectSummary(int succeeded, int failed, Where where = Where::current()) {
    ui_.ExpectMessageBox(FormatSummary(succeeded, failed), u"結果", Buttons::Ok, Icon::Information, Answer::Ok,
                         Owner::MainWindow, where);
    return ui_;
  }
  GTestInteraction& ExpectUndoQuestion(Answer answer = Answer::Ok, Where where = Where::current()) {
    ui_.ExpectMessageBox(u"最後のリネームをリストアップします。\n問題が無ければリネームをクリックしてください。",
                         u"確認", Buttons::OkCancel, Icon::Information, answer, Owner::MainWindow, where);
    return ui_;
  }
  GTestInteraction& ExpectError(std::u16string text, Where where = Where::current()) {
    ui_.ExpectMessageBox(std::move(text), u"エラー", Buttons::Ok, Icon::Error, Answer::Ok, Owner::MainWindow, where);
    return ui_;
  }

  // A whole rename command that the user confirms.
  void Rename(int succeeded, int failed, Where where = Where::current()) {
    ExpectRenameQuestion(Answer::Ok, where);
    ExpectSummary(succeeded, failed, where);
    RenameCheckedRows(list_, log_path_, ui_);
  }
  // A whole undo command that the user confirms.
  void Undo(Where where = Where::current()) {
    ExpectUndoQuestion(Answer::Ok, where);
    ListLastBatch(list_, log_path_, ui_);
  }

  static std::u16string FormatSummary(int succeeded, int failed) {
    return FormatCounts(u"%d個のリネームを行いました。\n(%d個のリネームに失敗しました。)", {succeeded, failed});
  }

  TempDir folder_;  // the listed folder
  TempDir exe_;     // the executable's folder, home of the log
  CandidateList list_;
  GTestInteraction ui_;
  const std::string log_path_ = exe_ / "vasklog.vbk";
};

}  // namespace vask::testing
