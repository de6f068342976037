// SPDX-License-Identifier: GPL-3.0-or-later
// The program's state as a whole: start-up, close, the table editor's save,
// drops, favourites, the order in which observers hear of a scan, and every
// command refused while long work runs.

#include "core/app/renamer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/platform/file_identity.h"
#include "core/platform/text_format.h"

#include "support/gtest_reporter.h"
#include "support/renamer_access.h"
#include "support/rule_rows.h"
#include "support/table_file_bytes.h"
#include "support/temp_dir.h"

namespace vask {
namespace {

using testing::GTestInteraction;
using testing::RenamerAccess;
using testing::TableFileBytes;
using testing::TempDir;

// Records what the observers hear, and how many boxes were shown by then.
class Recorder : public RenamerObserver {
 public:
  explicit Recorder(const GTestInteraction& ui) : ui_(ui) {}
  void CurrentFolderChanged() override { events.push_back("folder after " + Boxes()); }
  void RuleTableChanged() override { events.push_back("rules after " + Boxes()); }
  std::vector<std::string> events;

 private:
  std::string Boxes() const { return std::to_string(ui_.MessageTexts().size()) + " boxes"; }
  const GTestInteraction& ui_;
};

class RenamerTest : public ::testing::Test {
 protected:
  RenamerTest() { renamer_.AddObserver(&recorder_); }
  ~RenamerTest() override { renamer_.RemoveObserver(&recorder_); }

  void StartWithTable(const testing::RuleRows& rows) {
    exe_.CreateFile("vasksetting.vsk", TableFileBytes(rows));
    exe_.CreateFile("vaskrenamer.ini", "[SETTINGS]\nSCANDIR=" + data_.Path() + "\nCOLUMN0WIDTH=99\n");
    renamer_.Start(WindowSettings{});
    recorder_.events.clear();
  }

  TempDir exe_, data_;
  GTestInteraction ui_;
  Renamer renamer_{FilesBesideProgram(exe_.Path()), ui_};
  Recorder recorder_{ui_};
};

TEST_F(RenamerTest, StartReadsSettingsFavouritesAndTableAndCompiles) {
  exe_.CreateFile("vaskfav.dat", "/a\n/b\n");
  exe_.CreateFile("vasksetting.vsk", TableFileBytes({{u"a", u"b"}, {u"(", u"x"}}));
  exe_.CreateFile("vaskrenamer.ini", "[SETTINGS]\nSCANDIR=" + data_.Path() + "\nCOLUMN0WIDTH=99\n");
  const WindowSettings window = renamer_.Start(WindowSettings{});
  EXPECT_EQ(window.Column0Width, 99);
  EXPECT_EQ(renamer_.CurrentFolder(), data_.Path());
  EXPECT_EQ(renamer_.TableFilePath(), exe_ / "vasksetting.vsk");
  EXPECT_EQ(renamer_.Favorites(), (std::vector<std::string>{"/a", "/b"}));
  EXPECT_EQ(renamer_.Rules().RuleCount(), 2);
  EXPECT_EQ(renamer_.Rules().ValidRuleCount(), 1);
}

// What saves of an earlier run left behind when it died in the middle of one
// goes at start; the user's files of like names stay.
TEST_F(RenamerTest, StartRemovesStaleTemporariesOfItsOwnSaves) {
  const std::vector<std::string> stale = {".vaskrenamer.ini.a1B2c3", ".vaskfav.dat.XyZ123", ".vasksetting.vsk.000000",
                                          ".vasklog.vbk.q9w8e7", "vasklog.vbk.history/.1.vbk.abcdef"};
  const std::vector<std::string> kept = {"vaskrenamer.ini.txt", ".vasklog.vbk.toolong1", "vasklog.vbk.history/1.vbk"};
  for (const std::string& name : stale) exe_.CreateFile(name);
  for (const std::string& name : kept) exe_.CreateFile(name, "mine");
  StartWithTable({{u"a", u"b"}});
  for (const std::string& name : stale) EXPECT_FALSE(std::filesystem::exists(exe_ / name)) << name;
  for (const std::string& name : kept) EXPECT_EQ(exe_.Read(name), "mine") << name;
}

// Closing the table editor saves the table once and compiles it once.
TEST_F(RenamerTest, TheEditorsCloseSavesAndCompilesOnce) {
  StartWithTable({{u"a", u"b"}});
  ASSERT_TRUE(renamer_.AppendRule(u"c", u"d"));
  EXPECT_EQ(renamer_.Rules().ValidRuleCount(), 1);

  renamer_.SaveRuleTable(Owner::MainWindow);
  EXPECT_EQ(exe_.Read("vasksetting.vsk"), TableFileBytes({{u"a", u"b"}, {u"c", u"d"}}));
  EXPECT_EQ(renamer_.Rules().ValidRuleCount(), 2);
  EXPECT_EQ(recorder_.events, (std::vector<std::string>{"rules after 0 boxes"}));
}

TEST_F(RenamerTest, CloseWritesTheSettingsAndTheFavourites) {
  StartWithTable({{u"a", u"b"}});
  ASSERT_TRUE(renamer_.AddFavorite("/fav"));
  WindowSettings window;
  window.Column1Width = 123;
  renamer_.Close(window);
  EXPECT_EQ(exe_.Read("vaskfav.dat"), "/fav\n");
  const std::string ini = exe_.Read("vaskrenamer.ini");
  EXPECT_NE(ini.find("COLUMN1WIDTH=123"), std::string::npos);
  EXPECT_NE(ini.find("SCANDIR=" + data_.Path()), std::string::npos);
  EXPECT_NE(ini.find("TABLEFILE=" + exe_ / "vasksetting.vsk"), std::string::npos);
}

TEST_F(RenamerTest, ADropMakesTheFoldersOfFilesAndFoldersCurrent) {
  StartWithTable({});
  data_.CreateDir("sub");
  const std::string file = data_.CreateFile("sub/a.txt");
  EXPECT_TRUE(renamer_.DropPaths({file, "/"}));
  EXPECT_EQ(renamer_.CurrentFolder(), data_ / "sub");
  EXPECT_TRUE(renamer_.DropPaths({exe_.Path()}));
  EXPECT_EQ(renamer_.CurrentFolder(), exe_.Path());
  EXPECT_FALSE(renamer_.DropPaths({data_ / "gone"}));
  EXPECT_FALSE(renamer_.DropPaths({}));
  EXPECT_EQ(renamer_.CurrentFolder(), exe_.Path());
  EXPECT_EQ(recorder_.events, (std::vector<std::string>{"folder after 0 boxes", "folder after 0 boxes"}));
}

TEST_F(RenamerTest, AFavouriteBecomesCurrentAndTheRowsGo) {
  StartWithTable({});
  RenamerAccess::Candidates(renamer_).Replace(data_.Path(), {CandidateRow{.NewName = "b", .OldName = "a"}});
  ASSERT_TRUE(renamer_.AddFavorite(exe_.Path()));
  EXPECT_DEATH(renamer_.ChooseFavorite(1), "precondition failed");  // no such favourite
  EXPECT_EQ(renamer_.CurrentFolder(), data_.Path());
  renamer_.ChooseFavorite(0);
  EXPECT_EQ(renamer_.CurrentFolder(), exe_.Path());
  EXPECT_TRUE(renamer_.Candidates().Empty());
}

// The status bar names the scanned folder before the scan's result box shows.
TEST_F(RenamerTest, TheScanNamesItsFolderBeforeItReports) {
  StartWithTable({{u"a", u"b"}});
  data_.CreateFile("a.txt");
  ui_.ExpectMessageBox(u"マッチするファイルが1個ありました。", u"結果", Buttons::Ok, Icon::Information, Answer::Ok);
  renamer_.ScanFolder(false);
  EXPECT_EQ(recorder_.events, (std::vector<std::string>{"folder after 0 boxes"}));
  EXPECT_EQ(renamer_.Candidates().Size(), 1u);
}

// Picked files are listed alone, and rescanned alone, until the user chooses
// a folder: 開く, a drop or a favourite lists the folder whole again.
TEST_F(RenamerTest, PickedFilesAreListedAloneUntilAFolderIsChosen) {
  StartWithTable({{u"a", u"b"}});
  for (const char* name : {"a1.txt", "a2.txt", "a3.txt"}) data_.CreateFile(name);
  ASSERT_TRUE(renamer_.AddFavorite(data_.Path()));
  const auto scan_lists = [&](int rows, bool pick_folder) {
    if (pick_folder) ui_.ExpectFileDialog(data_ / "a1.txt");
    ui_.ExpectMessageBox(FormatCounts(u"マッチするファイルが%d個ありました。", {rows}), u"結果", Buttons::Ok,
                         Icon::Information, Answer::Ok);
    renamer_.ScanFolder(pick_folder);
    return renamer_.Candidates().Size();
  };
  const std::vector<std::function<void()>> choose_folder = {[&] { scan_lists(3, true); },
                                                            [&] { renamer_.DropPaths({data_ / "a2.txt"}); },
                                                            [&] { renamer_.ChooseFavorite(0); }};
  for (const auto& choose : choose_folder) {
    renamer_.SelectFiles(*PickedFilesOf({data_ / "a1.txt", data_ / "a3.txt", data_ / "a1.txt"}));
    EXPECT_EQ(renamer_.CurrentFolder(), data_.Path());
    EXPECT_EQ(scan_lists(2, false), 2u);
    EXPECT_EQ(renamer_.Candidates().Row(1).OldName, "a3.txt");
    EXPECT_EQ(scan_lists(2, false), 2u) << "a rescan lists the picked files again";
    choose();
    EXPECT_FALSE(renamer_.Selection());
    EXPECT_EQ(scan_lists(3, false), 3u);
  }
}

// A bad row, rule or favourite index is the caller's fault and stops the program.
TEST_F(RenamerTest, ABadIndexIsAPreconditionFault) {
  StartWithTable({{u"a", u"b"}});
  RenamerAccess::Candidates(renamer_).Replace(data_.Path(), {CandidateRow{.NewName = "b", .OldName = "a"}});
  EXPECT_DEATH(renamer_.SetChecked(1, false), "precondition failed");
  EXPECT_DEATH(renamer_.FlipChecks({0, 1}), "precondition failed");
  EXPECT_DEATH(renamer_.RemoveRows({5}), "precondition failed");
  EXPECT_DEATH(renamer_.RemoveRule(1), "precondition failed");
  EXPECT_DEATH(renamer_.SwapRules(0, -1), "precondition failed");
  EXPECT_DEATH(renamer_.RemoveFavorite(0), "precondition failed");
  EXPECT_DEATH(renamer_.SwapFavorites(0, 0), "precondition failed");
}

// Each row as "new|old|checked|status".
std::vector<std::string> RowTexts(const CandidateList& list) {
  std::vector<std::string> texts;
  for (const CandidateRow& row : list.Rows()) {
    texts.push_back(row.NewName.str() + '|' + row.OldName.str() + '|' + (row.Checked ? '1' : '0') + '|' +
                    std::to_string(static_cast<int>(row.Status)));
  }
  return texts;
}

// Runs each command while the work runs; the work itself runs afterwards.
class CommandsDuringWork : public WorkRunner {
 public:
  explicit CommandsDuringWork(std::function<void()> commands) : commands_(std::move(commands)) {}
  void Run(const std::function<void(const WorkControl&)>& work) override {
    commands_();
    work(WorkControl{});
  }

 private:
  std::function<void()> commands_;
};

// While a scan runs every command is refused: nothing it would change
// changes, no box shows, and a command that answers says false.
TEST_F(RenamerTest, EveryCommandIsRefusedWhileWorkRuns) {
  exe_.CreateFile("vaskfav.dat", "/fav\n");
  StartWithTable({{u"a", u"b"}, {u"c", u"d"}});
  data_.CreateFile("a.txt");
  ASSERT_TRUE(renamer_.AddFavorite("/second"));
  RenamerAccess::Candidates(renamer_).Replace(
      data_.Path(), {CandidateRow{.NewName = "b", .OldName = "a"}, CandidateRow{.NewName = "d", .OldName = "c"}});
  const auto rules_before = renamer_.Rules().RuleTexts();
  const auto favorites_before = renamer_.Favorites();
  const std::string table = exe_.Read("vasksetting.vsk");
  const std::string settings = exe_.Read("vaskrenamer.ini");

  bool ran = false;
  CommandsDuringWork runner([&] {
    ran = true;
    EXPECT_TRUE(renamer_.Busy());
    renamer_.SetCurrentFolder(exe_.Path());
    EXPECT_FALSE(renamer_.DropPaths({exe_.Path()}));
    renamer_.ScanFolder(false);
    renamer_.RenameCheckedRows();
    renamer_.ListLastBatch();
    renamer_.CheckAllRows();
    renamer_.UncheckAllRows();
    renamer_.RemoveCompletedRows();
    renamer_.RemoveRows({0});
    renamer_.FlipChecks({0, 1});
    EXPECT_FALSE(renamer_.SetChecked(0, false));
    EXPECT_FALSE(renamer_.SetNewName(0, "x"));
    renamer_.RunShellMenu({0}, ShellMenuMode::Delete);
    EXPECT_FALSE(renamer_.AppendRule(u"e", u"f"));
    renamer_.ChangeRule(0, u"x", u"y");
    renamer_.RemoveRule(0);
    renamer_.SwapRules(0, 1);
    EXPECT_FALSE(renamer_.ReadTableFile(exe_ / "other.vsk"));
    renamer_.SaveRuleTableAs(exe_ / "other.vsk");
    renamer_.SaveRuleTable(Owner::MainWindow);
    renamer_.FallBackToDefaultTable();
    EXPECT_FALSE(renamer_.AddFavorite("/third"));
    EXPECT_FALSE(renamer_.ReplaceFavorite(0, "/third"));
    renamer_.RemoveFavorite(0);
    renamer_.SwapFavorites(0, 1);
    renamer_.AddFolderOfChosenFile();
    renamer_.AddCurrentFolder();
    renamer_.ChooseFavorite(0);
    renamer_.Close(WindowSettings{});

    EXPECT_EQ(renamer_.CurrentFolder(), data_.Path());
    EXPECT_TRUE(renamer_.Candidates().Empty());  // the rows wait aside while the scan runs
    EXPECT_EQ(renamer_.Rules().RuleTexts(), rules_before);
    EXPECT_EQ(renamer_.Favorites(), favorites_before);
    EXPECT_EQ(renamer_.TableFilePath(), exe_ / "vasksetting.vsk");
    EXPECT_FALSE(files::FileExists(exe_ / "other.vsk"));
    EXPECT_EQ(exe_.Read("vaskfav.dat"), "/fav\n");
    EXPECT_EQ(exe_.Read("vasksetting.vsk"), table);
    EXPECT_EQ(exe_.Read("vaskrenamer.ini"), settings);
  });
  renamer_.SetWorkRunner(&runner);
  ui_.ExpectMessageBox(u"マッチするファイルが1個ありました。", u"結果", Buttons::Ok, Icon::Information, Answer::Ok);
  renamer_.ScanFolder(false);
  EXPECT_TRUE(ran);
  EXPECT_FALSE(renamer_.Busy());
  // The scan itself went on, and its rows replaced the ones put aside.
  EXPECT_EQ(RowTexts(renamer_.Candidates()), std::vector<std::string>{"b.txt|a.txt|1|0"});
  renamer_.SetWorkRunner(nullptr);
}

}  // namespace
}  // namespace vask
