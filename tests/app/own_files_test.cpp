// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own files are never the batch's to touch: a row that would
// rename a file to or from one of them, existing or not yet, directly or
// through a link, is predicted to fail and refused, after a scan and after an
// undo of a crafted log alike.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/app/renamer.h"
#include "core/workflow/prediction.h"
#include "support/gtest_reporter.h"
#include "support/rule_rows.h"
#include "support/table_file_bytes.h"
#include "support/temp_dir.h"

namespace vask {
namespace {

using testing::GTestInteraction;
using testing::TableFileBytes;
using testing::TempDir;

class OwnFilesTest : public ::testing::Test {
 protected:
  // Starts the program in its folder with `rules`, scanning `scan_folder`.
  void Start(const testing::RuleRows& rules, const std::string& scan_folder) {
    exe_.CreateFile("vasksetting.vsk", TableFileBytes(rules));
    if (!std::filesystem::exists(exe_ / "vaskrenamer.ini")) {
      exe_.CreateFile("vaskrenamer.ini", "[SETTINGS]\nSCANDIR=" + scan_folder + "\n");
    }
    renamer_.Start(WindowSettings{});
  }

  void Scan(int matched) {
    ui_.ExpectMessageBox(u"マッチするファイルが" + Number(matched) + u"個ありました。", u"結果", Buttons::Ok,
                         Icon::Information, Answer::Ok);
    renamer_.ScanFolder(false);
  }

  void Rename(int succeeded, int failed) {
    ui_.ExpectMessageBox(u"リネームを行います。", u"確認", Buttons::OkCancel, Icon::Information, Answer::Ok);
    ui_.ExpectMessageBox(
        u"" + Number(succeeded) + u"個のリネームを行いました。\n(" + Number(failed) + u"個のリネームに失敗しました。)",
        u"結果", Buttons::Ok, Icon::Information, Answer::Ok);
    renamer_.RenameCheckedRows();
  }

  static std::u16string Number(int n) {
    const std::string digits = std::to_string(n);
    return std::u16string(digits.begin(), digits.end());
  }

  // The row whose old name is `old_name`; fails the test when none is.
  std::size_t RowOf(const std::string& old_name) const {
    const auto& rows = renamer_.Candidates().Rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].OldName == old_name) return i;
    }
    ADD_FAILURE() << "no row for " << old_name;
    return 0;
  }

  TempDir exe_, data_;
  GTestInteraction ui_;
  Renamer renamer_{FilesBesideProgram(exe_.Path()), ui_};
};

// A portable copy's first scan may well be its own folder: user files named
// like the program's files, existing (settings, table) or not yet (log,
// favourites, the log's history, the executable, a save's temporary), keep
// their names, and the program's saves leave them alone.
TEST_F(OwnFilesTest, UserFilesAreNeverRenamedOntoTheProgramsFiles) {
  const std::vector<std::string> onto_own = {"vasklog.vbk.txt",        "vaskfav.dat.txt", "vaskrenamer.ini.txt",
                                             "vasksetting.vsk.txt",    "vaskrenamer.txt", "vasklog.vbk.history.txt",
                                             ".vaskfav.dat.a1b2c3.txt"};
  for (const std::string& name : onto_own) exe_.CreateFile(name, "mine " + name);
  exe_.CreateFile("notes.md.txt", "notes");
  Start({{u"\\.txt$", u""}}, exe_.Path());

  Scan(static_cast<int>(onto_own.size()) + 1);
  for (const std::string& name : onto_own) {
    EXPECT_EQ(renamer_.Candidates().Predicted(RowOf(name)).Result, RowResult::OwnFile) << name;
  }
  EXPECT_EQ(renamer_.Candidates().Predicted(RowOf("notes.md.txt")).Result, RowResult::Success);
  // A new name typed in place is looked at as well.
  ASSERT_TRUE(renamer_.SetNewName(RowOf("notes.md.txt"), "vaskfav.dat"));
  EXPECT_EQ(renamer_.Candidates().Predicted(RowOf("notes.md.txt")).Result, RowResult::OwnFile);
  ASSERT_TRUE(renamer_.SetNewName(RowOf("notes.md.txt"), "notes.md"));

  Rename(1, static_cast<int>(onto_own.size()));
  for (const std::string& name : onto_own) {
    const CandidateRow& row = renamer_.Candidates().Row(RowOf(name));
    EXPECT_EQ(row.Status, RowStatus::Failed) << name;
    EXPECT_EQ(row.Result, RowResult::OwnFile) << name;
  }
  EXPECT_EQ(exe_.Read("notes.md"), "notes");
  renamer_.Close(WindowSettings{});
  for (const std::string& name : onto_own) EXPECT_EQ(exe_.Read(name), "mine " + name);
  // The close writes the favourites, none here, in a file of their own.
  EXPECT_EQ(exe_.Read("vaskfav.dat"), "");
  EXPECT_FALSE(std::filesystem::exists(exe_ / "vaskrenamer"));
}

// An own file that is a link is the program's by its name, by the link and
// by the file it leads to, which keeps its place even before it exists.
TEST_F(OwnFilesTest, AnOwnFileThatIsALinkIsNeitherListedNorTakenThroughTheLink) {
  data_.CreateFile("real.ini", "[SETTINGS]\nSCANDIR=" + exe_.Path() + "\n");
  ASSERT_EQ(::symlink((data_ / "real.ini").c_str(), (exe_ / "vaskrenamer.ini").c_str()), 0);
  ASSERT_EQ(::symlink((data_ / "favs.list").c_str(), (exe_ / "vaskfav.dat").c_str()), 0);  // not there yet
  exe_.CreateFile("vask_notes");
  data_.CreateFile("favs.txt", "mine");
  Start({{u"^vask", u"old_vask"}, {u"\\.txt$", u".list"}}, exe_.Path());

  Scan(1);  // vask_notes alone: the links and the table are the program's
  EXPECT_EQ(renamer_.Candidates().Row(0).OldName, "vask_notes");

  renamer_.SetCurrentFolder(data_.Path());
  Scan(1);
  EXPECT_EQ(renamer_.Candidates().Predicted(RowOf("favs.txt")).Result, RowResult::OwnFile);
  Rename(0, 1);
  EXPECT_EQ(data_.Read("favs.txt"), "mine");
  EXPECT_FALSE(std::filesystem::exists(data_ / "favs.list"));
  EXPECT_EQ(data_.Read("real.ini"), "[SETTINGS]\nSCANDIR=" + exe_.Path() + "\n");
}

// An undo lists what a log says; a crafted log that would rename the
// settings, the table or the executable away, or a file onto the favourites,
// gets each of those rows refused.
TEST_F(OwnFilesTest, AnUndoOfACraftedLogRefusesTheProgramsFiles) {
  exe_.CreateFile("vaskrenamer", "ELF");
  exe_.CreateFile("y.txt", "mine");
  exe_.CreateFile("vasklog.vbk", exe_.Path() +
                                     "\nx.txt\nvaskrenamer.ini\nz.txt\nvasksetting.vsk\nprog\nvaskrenamer\n"
                                     "vaskfav.dat\ny.txt\n");
  Start({{u"a", u"b"}}, data_.Path());
  const std::string settings = exe_.Read("vaskrenamer.ini");
  const std::string table = exe_.Read("vasksetting.vsk");

  ui_.ExpectMessageBox(u"最後のリネームをリストアップします。\n問題が無ければリネームをクリックしてください。", u"確認",
                       Buttons::OkCancel, Icon::Information, Answer::Ok);
  renamer_.ListLastBatch();
  ASSERT_EQ(renamer_.Candidates().Size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(renamer_.Candidates().Predicted(i).Result, RowResult::OwnFile) << renamer_.Candidates().Row(i).OldName;
  }
  Rename(0, 4);
  EXPECT_EQ(exe_.Read("vaskrenamer.ini"), settings);
  EXPECT_EQ(exe_.Read("vasksetting.vsk"), table);
  EXPECT_EQ(exe_.Read("vaskrenamer"), "ELF");
  EXPECT_EQ(exe_.Read("y.txt"), "mine");
  EXPECT_FALSE(std::filesystem::exists(exe_ / "vaskfav.dat"));
}

}  // namespace
}  // namespace vask
