// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/settings.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <utility>

#include "core/platform/codepage.h"
#include "core/platform/file_faults.h"
#include "core/platform/file_identity.h"
#include "core/platform/file_status.h"
#include "core/rules/table_file_flow.h"
#include "support/gtest_reporter.h"
#include "support/temp_dir.h"

namespace vask {
namespace {

using testing::TempDir;

// Checks what LoadSettings and SaveSettings do with vaskrenamer.ini in a temporary program folder,
// and how failures are told to the user. The tests write an ini by hand or through SaveSettings,
// then Load reads it back on top of a default WindowSettings, so a key that is absent shows up as
// the design value. Paths in the ini are checked against the disk: one that does not fit gives way
// to the default table or the program folder. The last tests carry a loaded table path on into
// TableFileFlow and check that foreign lines in the ini survive a save. A new fixture object, and
// so a new folder, serves each test.
class SettingsTest : public ::testing::Test {
 protected:
  TempDir exe;
  std::string Ini() const { return exe / "vaskrenamer.ini"; }
  // The default WindowSettings is the starting point of the read, so the expected values for
  // missing keys are those of the struct, for example a ClientWidth of 754.
  LoadedSettings Load() const { return LoadSettings(FilesBesideProgram(exe.Path()), WindowSettings{}); }
};

TEST_F(SettingsTest, FirstRunKeepsTheDesignValuesAndCreatesTheDefaultTable) {
  LoadedSettings s = Load();
  EXPECT_EQ(s.Window.ClientWidth, 754);
  EXPECT_EQ(s.Window.ClientHeight, 627);
  EXPECT_EQ(s.Window.Column0Width, 380);
  EXPECT_EQ(s.Window.Column1Width, 300);
  EXPECT_EQ(s.Window.Column2Width, 50);
  EXPECT_EQ(s.Window.WindowState, 0);
  EXPECT_EQ(s.Window.Top, 0);
  EXPECT_EQ(s.Window.Left, 0);
  EXPECT_EQ(s.TableFilePath, exe / "vasksetting.vsk");
  // The read itself creates the default table, empty, but leaves the ini alone: that file appears
  // only with the first save.
  EXPECT_TRUE(files::FileExists(exe / "vasksetting.vsk"));
  EXPECT_EQ(exe.Read("vasksetting.vsk"), "");
  EXPECT_EQ(s.CurrentFolder, exe.Path());
  EXPECT_FALSE(files::FileExists(Ini()));
}

TEST_F(SettingsTest, EveryKeyIsWrittenInOrderAndReadBack) {
  std::string folder = exe.CreateDir("photos");
  std::string table = exe.CreateFile("mine.vsk");
  // The members are filled in the order client width, client height, three column widths, window
  // state, top, left. Each value is different from the others, so two swapped keys cannot pass
  // unnoticed.
  WindowSettings w{800, 500, 200, 150, 60, 0, 30, 40};
  SaveSettings(FilesBesideProgram(exe.Path()), w, table, folder);
  // Compares the whole file, so the order of the keys and the line ends are fixed here as well. A
  // new key in SaveSettings has to be added to this text.
  EXPECT_EQ(exe.Read("vaskrenamer.ini"),
            "[SETTINGS]\nSCREENWIDTH=800\nSCREENHEIGHT=500\nCOLUMN0WIDTH=200\nCOLUMN1WIDTH=150\n"
            "COLUMN2WIDTH=60\nWINDOWSTATE=0\nSCREENTOP=30\nSCREENLEFT=40\nTABLEFILE=" +
                table + "\nSCANDIR=" + folder + "\n");

  LoadedSettings s = Load();
  EXPECT_EQ(s.Window.ClientWidth, 800);
  EXPECT_EQ(s.Window.ClientHeight, 500);
  EXPECT_EQ(s.Window.Column0Width, 200);
  EXPECT_EQ(s.Window.Column1Width, 150);
  EXPECT_EQ(s.Window.Column2Width, 60);
  EXPECT_EQ(s.Window.Top, 30);
  EXPECT_EQ(s.Window.Left, 40);
  EXPECT_EQ(s.TableFilePath, table);
  EXPECT_EQ(s.CurrentFolder, folder);
}

TEST_F(SettingsTest, MaximisedCloseKeepsTheEarlierClientSize) {
  SaveSettings(FilesBesideProgram(exe.Path()), WindowSettings{700, 400, 1, 2, 3, 0, 5, 6}, "", "");
  // With window state 2 the width and height keys are not written, so 700 x 400 from the first
  // save stays in the file while 1900 x 1000 is dropped. Top and left have no such exception and
  // become -8.
  SaveSettings(FilesBesideProgram(exe.Path()), WindowSettings{1900, 1000, 1, 2, 3, 2, -8, -8}, "", "");
  LoadedSettings s = Load();
  EXPECT_EQ(s.Window.ClientWidth, 700);
  EXPECT_EQ(s.Window.ClientHeight, 400);
  EXPECT_EQ(s.Window.WindowState, 2);
  EXPECT_EQ(s.Window.Top, -8);
  EXPECT_EQ(s.Window.Left, -8);
}

// With no earlier save there is no size to keep, so of the ten keys the two for the client size
// stay out. The next read then takes the design size instead of the maximised one.
TEST_F(SettingsTest, MaximisedFirstCloseWritesEightKeys) {
  SaveSettings(FilesBesideProgram(exe.Path()), WindowSettings{1900, 1000, 1, 2, 3, 2, 0, 0}, "", "");
  std::string ini = exe.Read("vaskrenamer.ini");
  EXPECT_EQ(ini.find("SCREENWIDTH"), std::string::npos);
  EXPECT_EQ(ini.find("SCREENHEIGHT"), std::string::npos);
  EXPECT_NE(ini.find("WINDOWSTATE=2"), std::string::npos);
}

TEST_F(SettingsTest, EmptyAndNonNumericValuesReadAsZero) {
  // A key that is present counts even if its value is unusable: the empty text and "abc" both give
  // 0, not the design value. " 12px" gives 12, as the blank before the digits is skipped and
  // reading stops at the "p".
  exe.CreateFile("vaskrenamer.ini", "[SETTINGS]\nSCREENWIDTH=\nSCREENHEIGHT=abc\nCOLUMN0WIDTH= 12px\n");
  LoadedSettings s = Load();
  EXPECT_EQ(s.Window.ClientWidth, 0);
  EXPECT_EQ(s.Window.ClientHeight, 0);
  EXPECT_EQ(s.Window.Column0Width, 12);
  EXPECT_EQ(s.Window.Column1Width, 300);  // missing key: the current value stays
}

// Each of the two paths is judged by itself. A table path that is missing, empty or a folder
// becomes the default table; a scan path that names a file becomes the folder of that file, and
// one that is missing or empty becomes the program folder.
TEST_F(SettingsTest, FallBacksForTableFileAndFolder) {
  struct Case {
    const char* name;
    std::string table_value, scan_value;
    std::string want_table, want_folder;
  };
  std::string table = exe.CreateFile("t.vsk");
  std::string folder = exe.CreateDir("sub");
  std::string file_in_folder = exe.CreateFile("sub/readme.txt");
  const Case cases[] = {
      {"missing table and folder", exe / "gone.vsk", exe / "gone", exe / "vasksetting.vsk", exe.Path()},
      {"table names a folder", folder, folder, exe / "vasksetting.vsk", folder},
      {"scan dir names a file", table, file_in_folder, table, folder},
      {"empty values", "", "", exe / "vasksetting.vsk", exe.Path()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Written anew for each case, so nothing of the previous case's values is left in the ini.
    exe.CreateFile("vaskrenamer.ini", "[SETTINGS]\nTABLEFILE=" + c.table_value + "\nSCANDIR=" + c.scan_value + "\n");
    LoadedSettings s = Load();
    EXPECT_EQ(s.TableFilePath, c.want_table);
    EXPECT_EQ(s.CurrentFolder, c.want_folder);
  }
}

TEST_F(SettingsTest, ExistingDefaultTableIsNeverEmptied) {
  // The length 4 is given because the text holds NUL bytes: without it the string would end after
  // "a" and hold one byte.
  exe.CreateFile("vasksetting.vsk", std::string("a\0\n\0", 4));
  Load();
  EXPECT_EQ(exe.Read("vasksetting.vsk").size(), 4u);
}

// A folder path of 300 bytes (Japanese, three bytes a character) and paths
// that end in a blank, beside the same paths without it, come back whole.
TEST_F(SettingsTest, LongPathsAndPathsWithBlanksAtTheirEndsComeBackWhole) {
  std::string japanese;
  // 80 characters of three bytes make a folder name of 240 bytes, which stays below the usual
  // limit of 255 for one name. The second level adds a slash and 60 bytes, so the relative path
  // alone has 301.
  for (int i = 0; i < 80; ++i) japanese += "写";
  const std::string deep = japanese + "/" + japanese.substr(0, 3 * 20);
  const std::string folder = exe.CreateDir(deep);
  ASSERT_GT(folder.size(), 300u);
  const std::string table = exe.CreateFile("mine.vsk ");
  // The twin without the blank makes a trimmed path name a real file, so trimming shows up as a
  // wrong path and is not hidden behind the fall-back.
  exe.CreateFile("mine.vsk");
  const std::string blank_folder = exe.CreateDir(" photos ");
  exe.CreateDir(" photos");

  // The second table path climbs two levels out of the deep folder and back to "mine.vsk ", so it
  // is both long and ends in a blank. It must come back as written, with its "/../.." still in it.
  for (const auto& [table_path, scan_dir] :
       {std::pair{table, folder}, std::pair{folder + "/../../mine.vsk ", blank_folder}}) {
    SCOPED_TRACE(scan_dir);
    ASSERT_EQ(SaveSettings(FilesBesideProgram(exe.Path()), WindowSettings{}, table_path, scan_dir),
              files::FileStatus::Done);
    LoadedSettings s = Load();
    EXPECT_EQ(s.File, files::FileStatus::Done);
    EXPECT_EQ(s.TableFilePath, table_path);
    EXPECT_EQ(s.CurrentFolder, scan_dir);
  }
}

// A value longer than any path is no path: the fall-back, never a cut path.
TEST_F(SettingsTest, AValueLongerThanAnyPathFallsBack) {
  std::string base = exe.Path() + "/";
  // Fills the path up to exactly 255 bytes with an existing folder. The program folder with its
  // slash must be shorter than that, or the unsigned subtraction would wrap.
  std::string folder = base + std::string(255 - base.size(), 'd');
  exe.CreateDir(folder.substr(base.size()));
  // The full path does not exist, but its first 255 bytes do. A reader that cut the value there
  // would return this folder, and the comparison below would fail.
  exe.CreateFile("vaskrenamer.ini", "[SETTINGS]\nSCANDIR=" + folder + "/more/and/more\n");
  EXPECT_EQ(Load().CurrentFolder, exe.Path());
  // Repeated slashes count as one in a path, so any cut among the 5000 would again name the
  // existing folder. Only the length of the whole value, 5255 bytes, rules it out.
  exe.CreateFile("vaskrenamer.ini", "[SETTINGS]\nSCANDIR=" + folder + std::string(5000, '/') + "\n");
  EXPECT_EQ(Load().CurrentFolder, exe.Path());
}

// An option is written when it is on, or was on as read; a file that never
// held one stays without its key, and keys of other versions stay.
TEST_F(SettingsTest, AnOptionIsKeptOnlyOnceItWasEverOn) {
  const ProgramFiles program = FilesBesideProgram(exe.Path());
  exe.CreateFile("vaskrenamer.ini", "[SETTINGS]\nFUTUREKEY=7\n");
  EXPECT_FALSE(Load().Options.NameOnly);
  SaveSettings(program, WindowSettings{}, "t", "f");
  EXPECT_EQ(exe.Read("vaskrenamer.ini").find("NAMEONLY"), std::string::npos);

  SaveSettings(program, WindowSettings{}, "t", "f", ScanOptions{.NameOnly = true});
  EXPECT_NE(exe.Read("vaskrenamer.ini").find("\nNAMEONLY=1\n"), std::string::npos);
  const LoadedSettings on = Load();
  EXPECT_TRUE(on.Options.NameOnly);

  SaveSettings(program, WindowSettings{}, "t", "f", ScanOptions{}, on.Options);
  EXPECT_NE(exe.Read("vaskrenamer.ini").find("\nNAMEONLY=0\n"), std::string::npos);
  EXPECT_FALSE(Load().Options.NameOnly);
  EXPECT_NE(exe.Read("vaskrenamer.ini").find("FUTUREKEY=7"), std::string::npos);
}

// A path with a line break cannot stand on its line: it is written empty and
// reads back as the fall-back, never as the part before the break.
TEST_F(SettingsTest, APathWithALineBreakIsNeverWrittenCut) {
  const std::string cut = exe.CreateDir("photos");
  // Both the full path and the part before the break exist, so the fall-back below can come only
  // from the line break and not from a missing folder.
  exe.CreateDir("photos\nmore");
  SaveSettings(FilesBesideProgram(exe.Path()), WindowSettings{}, "", cut + "\nmore");
  EXPECT_EQ(Load().CurrentFolder, exe.Path());
}

// All keys reach the file in one replacement, read once and written once: a
// fault armed on a second read or write never comes into play, and a failed
// write leaves the file byte for byte.
TEST_F(SettingsTest, SettingsAreReadOnceAndWrittenOnce) {
  const std::string before = "; mine\n[SETTINGS]\nSCREENWIDTH=1\n";
  exe.CreateFile("vaskrenamer.ini", before);
  // The first write fails. The old content must still be there afterwards, and the list of names
  // shows that no helper file is left in the folder.
  files::InjectFault(files::FaultOp::Write, 1, std::errc::no_space_on_device);
  EXPECT_EQ(SaveSettings(FilesBesideProgram(exe.Path()), WindowSettings{}, "t", "f"), files::FileStatus::Failed);
  EXPECT_EQ(exe.Read("vaskrenamer.ini"), before);
  EXPECT_EQ(exe.Names(), std::vector<std::string>{"vaskrenamer.ini"});

  files::InjectFault(files::FaultOp::Write, 2, std::errc::no_space_on_device);
  files::InjectFault(files::FaultOp::Read, 2, std::errc::io_error);
  EXPECT_EQ(SaveSettings(FilesBesideProgram(exe.Path()), WindowSettings{}, "t", "f"), files::FileStatus::Done);
  EXPECT_NE(exe.Read("vaskrenamer.ini").find("SCANDIR=f"), std::string::npos);
  EXPECT_EQ(Load().Window.ClientWidth, 754);
  // Disarms the faults so that the last save is decided by the file mode alone.
  files::ClearFaults();

  testing::SetMode(Ini(), 0444);
  EXPECT_EQ(SaveSettings(FilesBesideProgram(exe.Path()), WindowSettings{}, "t", "g"), files::FileStatus::ReadOnly);
}

// A settings file that is a FIFO or a device is read at once (the start is
// never held up), the defaults are used, and it is never written over.
TEST_F(SettingsTest, ASettingsFileThatIsNoFileKeepsTheDefaultsAndIsLeftAlone) {
  // Opening a FIFO in the ordinary way waits for a writer, and none comes here: a plain open would
  // hang the test.
  testing::MakeFifo(Ini());
  LoadedSettings s = Load();
  EXPECT_EQ(s.File, files::FileStatus::NotRegular);
  EXPECT_EQ(s.Window.ClientWidth, 754);
  EXPECT_EQ(s.CurrentFolder, exe.Path());
  EXPECT_EQ(SaveSettings(FilesBesideProgram(exe.Path()), WindowSettings{}, "t", "f"), files::FileStatus::NotRegular);
  EXPECT_TRUE(testing::IsFifoOrDevice(Ini()));

  ASSERT_EQ(::unlink(Ini().c_str()), 0);
  // The link leads to a device whose data never ends, so the check must look at the target of the
  // link and must come before reading to the end.
  ASSERT_EQ(::symlink("/dev/zero", Ini().c_str()), 0);
  EXPECT_EQ(Load().File, files::FileStatus::NotRegular);
}

// What could not be read is told once, at start; what could not be written, at close.
TEST_F(SettingsTest, ReadsAndSavesThatFailAreTold) {
  testing::GTestInteraction ui;
  for (files::FileStatus quiet : {files::FileStatus::Done, files::FileStatus::Missing})
    ReportSettingsRead(ui, Ini(), quiet);
  // NotRegular and TooLarge were already told when the file was read, so the save stays quiet
  // about them. These calls run before any box is expected.
  for (files::FileStatus quiet :
       {files::FileStatus::Done, files::FileStatus::NotRegular, files::FileStatus::TooLarge}) {
    ReportSettingsSaved(ui, Ini(), quiet);
  }
  const std::u16string path = codepage::ToWide(Ini());
  // The three boxes are queued in the order of the calls below: the failed read, the read-only
  // file, the failed write. Each text ends with the path on a line of its own.
  ui.ExpectMessageBox(u"設定ファイルを読み込めなかったため、\n設定は保存されません。\n" + path, u"エラー", Buttons::Ok,
                      Icon::Error, Answer::Ok, Owner::MainWindow)
      .ExpectMessageBox(u"設定ファイルが読み取り専用となっているため、\n設定は保存されませんでした。\n" + path,
                        u"エラー", Buttons::Ok, Icon::Error, Answer::Ok, Owner::MainWindow)
      .ExpectMessageBox(u"設定ファイルを保存できませんでした。\n" + path, u"エラー", Buttons::Ok, Icon::Error,
                        Answer::Ok, Owner::MainWindow);
  ReportSettingsRead(ui, Ini(), files::FileStatus::NotRegular);
  ReportSettingsSaved(ui, Ini(), files::FileStatus::ReadOnly);
  ReportSettingsSaved(ui, Ini(), files::FileStatus::Failed);
}

// A table file named by the settings that is a FIFO or a device: its read is
// reported by its name, at once, and the table is never saved over it.
TEST_F(SettingsTest, ATableFileThatIsNoFileIsReportedAndNeverWrittenOver) {
  testing::MakeFifo(exe / "fifo.vsk");
  for (const std::string& node : {exe / "fifo.vsk", std::string("/dev/zero")}) {
    SCOPED_TRACE(node);
    exe.CreateFile("vaskrenamer.ini", "[SETTINGS]\nTABLEFILE=" + node + "\n");
    // Unlike a folder, a FIFO or device named as the table is kept as the path, so that the
    // failure can be reported under its own name.
    std::string table_path = Load().TableFilePath;
    EXPECT_EQ(table_path, node);
    RuleState rules;
    testing::GTestInteraction ui;
    TableFileFlow table{exe / "vasksetting.vsk", ui};
    table.SetPath(table_path);
    ui.ExpectMessageBox(u"テーブルファイルを読み込めませんでした。\n" + codepage::ToWide(node), u"エラー", Buttons::Ok,
                        Icon::Error, Answer::Ok);
    table.Load(rules, Owner::MainWindow);
    // The failed read is remembered, so saving asks before it touches the file. The answer No ends
    // the save with nothing written.
    ui.ExpectMessageBox(u"テーブルファイルを読み込めなかったため、上書きしません。\n他のファイルとして保存しますか？",
                        u"確認", Buttons::YesNo, Icon::Question, Answer::No);
    table.Save(rules, Owner::MainWindow);
  }
  EXPECT_TRUE(testing::IsFifoOrDevice(exe / "fifo.vsk"));
}

TEST_F(SettingsTest, UnknownKeysAndSectionsAreKept) {
  exe.CreateFile("vaskrenamer.ini", "; mine\n[OTHER]\nX=1\n[settings]\nCUSTOM=keep me\nscreenwidth=10\n");
  SaveSettings(FilesBesideProgram(exe.Path()), WindowSettings{}, "t", "f");
  std::string ini = exe.Read("vaskrenamer.ini");
  // rfind from position 0 tests for a prefix: the comment, the other section and the unknown key
  // must stand unchanged at the top. The old screenwidth line lies just behind this prefix and is
  // replaced.
  EXPECT_EQ(ini.rfind("; mine\n[OTHER]\nX=1\n[settings]\nCUSTOM=keep me\n", 0), 0u) << ini;
  EXPECT_NE(ini.find("SCREENWIDTH=754"), std::string::npos);
  EXPECT_EQ(ini.find("screenwidth=10"), std::string::npos);
  EXPECT_EQ(ini.find("[SETTINGS]"), std::string::npos);  // the section was found without regard to case
}

}  // namespace
}  // namespace vask
