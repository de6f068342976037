// SPDX-License-Identifier: GPL-3.0-or-later
// The program's saves never replace a file it did not write: what another
// copy of the program on the same folder, or another program, put in the
// place of the settings, the table, the favourites or the log since this
// copy read or wrote it is merged into, asked about or left as it is, never
// overwritten silently.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/app/renamer.h"
#include "core/favorites/favorites_store.h"
#include "support/gtest_reporter.h"
#include "support/renamer_access.h"
#include "support/table_file_bytes.h"
#include "support/temp_dir.h"

namespace vask {
namespace {

using testing::GTestInteraction;
using testing::TableFileBytes;
using testing::TempDir;

class ProgramSavesTest : public ::testing::Test {
 protected:
  ProgramSavesTest() {
    exe_.CreateFile("vasksetting.vsk", TableFileBytes({{u"a", u"b"}}));
    exe_.CreateFile("vaskrenamer.ini", "[SETTINGS]\nSCANDIR=" + data_.Path() + "\n");
  }

  void ExpectError(std::u16string text) {
    ui_.ExpectMessageBox(std::move(text), u"エラー", Buttons::Ok, Icon::Error, Answer::Ok, Owner::MainWindow);
  }

  TempDir exe_, data_;
  GTestInteraction ui_;
  Renamer first_{FilesBesideProgram(exe_.Path()), ui_};
  Renamer second_{FilesBesideProgram(exe_.Path()), ui_};
};

// Two copies on one program folder: a copy that merely opens and closes the
// table editor leaves the other's table; a change of its own asks first; the
// favourites of both are kept; the settings get the keys of each window as it
// closes, over what the other wrote.
TEST_F(ProgramSavesTest, TwoCopiesNeverUndoEachOthersEdits) {
  first_.Start(WindowSettings{});
  second_.Start(WindowSettings{});

  ASSERT_TRUE(first_.AppendRule(u"c", u"d"));
  first_.SaveRuleTable(Owner::TableEditor);
  const std::string table = TableFileBytes({{u"a", u"b"}, {u"c", u"d"}});
  ASSERT_EQ(exe_.Read("vasksetting.vsk"), table);

  second_.SaveRuleTable(Owner::TableEditor);  // opened and closed, nothing changed
  EXPECT_EQ(exe_.Read("vasksetting.vsk"), table);
  ASSERT_TRUE(second_.AppendRule(u"e", u"f"));
  ui_.ExpectMessageBox(
      u"テーブルファイルが読み込んだ後に他で変更されているため、上書きしません。\n他のファイルとして保存しますか？",
      u"確認", Buttons::YesNo, Icon::Question, Answer::No, Owner::TableEditor);
  second_.SaveRuleTable(Owner::TableEditor);
  EXPECT_EQ(exe_.Read("vasksetting.vsk"), table);

  ASSERT_TRUE(first_.AddFavorite("/first"));
  ASSERT_TRUE(second_.AddFavorite("/second"));
  WindowSettings window;
  window.Column0Width = 111;
  first_.Close(window);
  EXPECT_NE(exe_.Read("vaskrenamer.ini").find("COLUMN0WIDTH=111"), std::string::npos);
  exe_.CreateFile("vaskrenamer.ini", exe_.Read("vaskrenamer.ini") + "THEIRS=kept\n");
  second_.Close(WindowSettings{});
  const std::string settings = exe_.Read("vaskrenamer.ini");
  EXPECT_NE(settings.find("COLUMN0WIDTH=380"), std::string::npos);
  EXPECT_NE(settings.find("THEIRS=kept"), std::string::npos);
  EXPECT_EQ(exe_.Read("vaskfav.dat"), "/first\n/second\n");
}

// A favourite removed by one copy goes, one added by the other stays.
TEST(MergeFavorites, KeepsTheirsLessOurRemovalsPlusOurAdditions) {
  EXPECT_EQ(MergeFavorites({"/a", "/b", "/a"}, {"/b", "/c", "/a"}, {"/x", "/a", "/b", "/a", "/c"}),
            (std::vector<std::string>{"/x", "/b", "/a", "/c"}));
  EXPECT_EQ(MergeFavorites({}, {"/new"}, {"/new"}), (std::vector<std::string>{"/new"}));
}

// Files another program put in the program's places after it read them stay
// as they are: the favourites unchanged here are not written, the settings
// keep every line and only get the window's keys, and the log is never
// replaced: the batch asks whether to go on without one.
TEST_F(ProgramSavesTest, FilesPutInTheProgramsPlacesAreNeverReplaced) {
  first_.Start(WindowSettings{});
  testing::RenamerAccess::Candidates(first_).Replace(data_.Path(),
                                                     {CandidateRow{.NewName = "b.txt", .OldName = "a.txt"}});
  data_.CreateFile("a.txt");
  ui_.ExpectMessageBox(u"リネームを行います。", u"確認", Buttons::OkCancel, Icon::Information, Answer::Ok);
  ui_.ExpectMessageBox(u"1個のリネームを行いました。\n(0個のリネームに失敗しました。)", u"結果", Buttons::Ok,
                       Icon::Information, Answer::Ok);
  first_.RenameCheckedRows();

  std::filesystem::remove(exe_ / "vasklog.vbk");
  exe_.CreateFile("vasklog.vbk", "a user's file");
  exe_.CreateFile("vaskfav.dat", "a user's favourites");
  exe_.CreateFile("vaskrenamer.ini", "a user's notes");
  testing::RenamerAccess::Candidates(first_).Replace(data_.Path(),
                                                     {CandidateRow{.NewName = "a.txt", .OldName = "b.txt"}});
  ui_.ExpectMessageBox(u"リネームを行います。", u"確認", Buttons::OkCancel, Icon::Information, Answer::Ok);
  ui_.ExpectMessageBox(
      u"ログファイルが本プログラムの書いたものではないため、上書きせず、元に戻すことができません。\n続行しますか？",
      u"確認", Buttons::OkCancel, Icon::Information, Answer::Cancel);
  first_.RenameCheckedRows();
  EXPECT_TRUE(std::filesystem::exists(data_ / "b.txt"));

  first_.Close(WindowSettings{});
  EXPECT_EQ(exe_.Read("vasklog.vbk"), "a user's file");
  EXPECT_EQ(exe_.Read("vaskfav.dat"), "a user's favourites");
  const std::string settings = exe_.Read("vaskrenamer.ini");
  EXPECT_TRUE(settings.starts_with("a user's notes\n"));
  EXPECT_NE(settings.find("\n[SETTINGS]\nSCREENWIDTH=754\n"), std::string::npos);
}

// A settings file that became a folder or a FIFO while the program ran is
// left as it is at close, and nothing is said.
TEST_F(ProgramSavesTest, SettingsThatBecameNoFileAreLeftAlone) {
  first_.Start(WindowSettings{});
  second_.Start(WindowSettings{});
  std::filesystem::remove(exe_ / "vaskrenamer.ini");
  testing::MakeFifo(exe_ / "vaskrenamer.ini");
  first_.Close(WindowSettings{});
  EXPECT_TRUE(testing::IsFifoOrDevice(exe_ / "vaskrenamer.ini"));
  std::filesystem::remove(exe_ / "vaskrenamer.ini");
  exe_.CreateDir("vaskrenamer.ini");
  second_.Close(WindowSettings{});
  EXPECT_TRUE(std::filesystem::is_directory(exe_ / "vaskrenamer.ini"));
}

}  // namespace
}  // namespace vask
