// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/workflow/shell_menu.h"

#include <gtest/gtest.h>
#include <stdio.h>

#include <filesystem>
#include <utility>

#include "support/gtest_reporter.h"
#include "support/temp_dir.h"

namespace vask {
namespace {

using testing::GTestInteraction;
using testing::TempDir;

CandidateRow Row(std::string new_name, std::string old_name, RowStatus status = RowStatus::Pending) {
  return CandidateRow{.NewName = std::move(new_name), .OldName = std::move(old_name), .Status = status};
}

class ShellMenuTest : public ::testing::Test {
 protected:
  TempDir folder_;
  CandidateList list_;
  GTestInteraction ui_;
};

TEST_F(ShellMenuTest, AListedFolderThatIsGoneGivesThePlainMessage) {
  list_.Replace(folder_ / "gone", {Row("b", "a")});
  ui_.ExpectShowMessage(u"Invalid file name.");
  InvokeShellMenu(list_, {0}, ShellMenuMode::Popup, ui_);
}

// The listed folder renamed away and another made at its path: the desktop
// is handed the file where the listed folder is now, never one of the new folder.
TEST_F(ShellMenuTest, AFolderSwappedAfterTheScanIsNeverEntered) {
  folder_.CreateDir("photos");
  folder_.CreateFile("photos/a", "listed");
  list_.Replace(folder_ / "photos", {Row("x", "a")});
  ASSERT_EQ(::rename((folder_ / "photos").c_str(), (folder_ / "moved").c_str()), 0);
  folder_.CreateDir("photos");
  folder_.CreateFile("photos/a", "new folder");
  ui_.ExpectShellAction(ShellAction::Open);
  InvokeShellMenu(list_, {0}, ShellMenuMode::Popup, ui_);
  EXPECT_EQ(ui_.Opened(), std::vector<std::string>{folder_ / "moved/a"});
}

// The folder swapped while the trash question is up: the file that goes is
// the listed one, where its folder is now, never one of the new folder.
TEST_F(ShellMenuTest, AFolderSwappedDuringTheQuestionIsNeverEntered) {
  folder_.CreateDir("photos");
  folder_.CreateFile("photos/a", "listed");
  list_.Replace(folder_ / "photos", {Row("x", "a")});
  ui_.WhenAsked([&] {
    ASSERT_EQ(::rename((folder_ / "photos").c_str(), (folder_ / "moved").c_str()), 0);
    folder_.CreateDir("photos");
    folder_.CreateFile("photos/a", "new folder");
  });
  ui_.ExpectMessageBox(u"このファイルをごみ箱に移動しますか？\na", u"ファイルの削除", Buttons::YesNo, Icon::Warning,
                       Answer::Yes);
  InvokeShellMenu(list_, {0}, ShellMenuMode::Delete, ui_);
  EXPECT_EQ(ui_.Trashed(), std::vector<std::string>{folder_ / "moved/a"});
}

// A listed file replaced by another while the user is asked: nothing of the
// selection is acted on, and the user is told why.
TEST_F(ShellMenuTest, AFileReplacedDuringTheQuestionIsLeftAlone) {
  folder_.CreateFile("a", "listed");
  folder_.CreateFile("b", "listed");
  list_.Replace(folder_.Path(), {Row("x", "a"), Row("y", "b")});
  bool replaced = false;
  ui_.WhenAsked([&] {
    if (std::exchange(replaced, true)) return;
    folder_.CreateFile("b.new", "another");  // made first: it cannot take the inode b frees
    std::filesystem::rename(folder_ / "b.new", folder_ / "b");
  });
  for (const ShellAction action : {ShellAction::MoveToTrash, ShellAction::Open}) {
    replaced = false;
    ui_.ExpectShellAction(action);
    if (action == ShellAction::MoveToTrash) {
      ui_.ExpectMessageBox(u"これらの2個のファイルをごみ箱に移動しますか？", u"ファイルの削除", Buttons::YesNo,
                           Icon::Warning, Answer::Yes);
    }
    ui_.ExpectMessageBox(u"確認の間にファイルが変わったため、中止しました。", u"エラー", Buttons::Ok, Icon::Error,
                         Answer::Ok);
    InvokeShellMenu(list_, {0, 1}, ShellMenuMode::Popup, ui_);
  }
  EXPECT_TRUE(ui_.Trashed().empty());
  EXPECT_TRUE(ui_.Opened().empty());
}

TEST_F(ShellMenuTest, OnlyExistingPlainNamesOfTheSelectionAreOffered) {
  folder_.CreateFile("a");
  folder_.CreateFile("c");
  folder_.CreateDir("sub");
  TempDir outside;
  outside.CreateFile("secret");
  std::string up = "../" + outside.Path().substr(outside.Path().rfind('/') + 1) + "/secret";
  list_.Replace(folder_.Path(), {Row("x", "a"), Row("y", "gone"), Row("z", up), Row("w", "sub"), Row("v", "c")});
  ui_.ExpectShellAction(ShellAction::Open);
  InvokeShellMenu(list_, {3, 2, 1, 0}, ShellMenuMode::Popup, ui_);
  EXPECT_EQ(ui_.Opened(), std::vector<std::string>{folder_ / "a"});
}

TEST_F(ShellMenuTest, NothingOfTheSelectionOnDiskShowsNothing) {
  list_.Replace(folder_.Path(), {Row("x", "gone")});
  InvokeShellMenu(list_, {0}, ShellMenuMode::Delete, ui_);
  InvokeShellMenu(list_, {0}, ShellMenuMode::Default, ui_);
  EXPECT_TRUE(ui_.Trashed().empty());
  EXPECT_TRUE(ui_.Opened().empty());
}

TEST_F(ShellMenuTest, FilesTheDesktopCannotBeHandedAreRefused) {
  folder_.CreateFile("bad\xff");
  list_.Replace(folder_.Path(), {Row("x", "bad\xff")});
  ui_.ExpectMessageBox(u"ファイルが存在しません。", u"エラー", Buttons::Ok, Icon::Error, Answer::Ok);
  InvokeShellMenu(list_, {0}, ShellMenuMode::Delete, ui_);
  EXPECT_TRUE(ui_.Trashed().empty());
}

// Without an application to open them, the user is told so, and not that
// some desktop folder was missing.
TEST_F(ShellMenuTest, NoApplicationToOpenWithIsReportedAsSuch) {
  folder_.CreateFile("a");
  list_.Replace(folder_.Path(), {Row("x", "a")});
  ui_.SetDesktopApplications(false);
  ui_.ExpectMessageBox(u"ファイルを開くアプリケーションが見つかりませんでした。", u"エラー", Buttons::Ok, Icon::Error,
                       Answer::Ok);
  InvokeShellMenu(list_, {0}, ShellMenuMode::Default, ui_);
  ui_.ExpectShellAction(ShellAction::ShowInFolder);
  ui_.ExpectMessageBox(u"フォルダを開くアプリケーションが見つかりませんでした。", u"エラー", Buttons::Ok, Icon::Error,
                       Answer::Ok);
  InvokeShellMenu(list_, {0}, ShellMenuMode::Popup, ui_);
  EXPECT_TRUE(ui_.Opened().empty());
}

TEST_F(ShellMenuTest, TrashFromThePopupAsksAndPrunesVanishedRows) {
  folder_.CreateFile("a");
  list_.Replace(folder_.Path(), {Row("x", "a"), Row("y", "vanished"), Row("z", "gone", RowStatus::Missing)});
  ui_.SetTrash([](const std::vector<std::string>& paths) {
    for (const auto& path : paths) ::remove(path.c_str());
    return paths;
  });
  ui_.ExpectShellAction(ShellAction::MoveToTrash);
  ui_.ExpectMessageBox(u"このファイルをごみ箱に移動しますか？\na", u"ファイルの削除", Buttons::YesNo, Icon::Warning,
                       Answer::Yes);
  InvokeShellMenu(list_, {0}, ShellMenuMode::Popup, ui_);
  ASSERT_EQ(list_.Size(), 1u);
  EXPECT_EQ(list_.Row(0).Status, RowStatus::Missing);
}

}  // namespace
}  // namespace vask
