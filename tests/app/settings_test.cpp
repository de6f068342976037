#include "app/settings.h"

#include <gtest/gtest.h>

#include "platform/files.h"
#include "support/temp_dir.h"

namespace vask {
namespace {

using testing::TempDir;

class SettingsTest : public ::testing::Test {
 protected:
  TempDir exe;
  std::string Ini() const { return exe / "vaskrenamer.ini"; }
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
  EXPECT_TRUE(files::FileExists(exe / "vasksetting.vsk"));
  EXPECT_EQ(exe.Read("vasksetting.vsk"), "");
  EXPECT_EQ(s.CurrentFolder, exe.Path());
  EXPECT_FALSE(files::FileExists(Ini()));
}

TEST_F(SettingsTest, EveryKeyIsWrittenInOrderAndReadBack) {
  std::string folder = exe.CreateDir("photos");
  std::string table = exe.CreateFile("mine.vsk");
  WindowSettings w{800, 500, 200, 150, 60, 0, 30, 40};
  SaveSettings(FilesBesideProgram(exe.Path()), w, table, folder);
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
  SaveSettings(FilesBesideProgram(exe.Path()), WindowSettings{1900, 1000, 1, 2, 3, 2, -8, -8}, "", "");
  LoadedSettings s = Load();
  EXPECT_EQ(s.Window.ClientWidth, 700);
  EXPECT_EQ(s.Window.ClientHeight, 400);
  EXPECT_EQ(s.Window.WindowState, 2);
  EXPECT_EQ(s.Window.Top, -8);
  EXPECT_EQ(s.Window.Left, -8);
}

TEST_F(SettingsTest, MaximisedFirstCloseWritesEightKeys) {
  SaveSettings(FilesBesideProgram(exe.Path()), WindowSettings{1900, 1000, 1, 2, 3, 2, 0, 0}, "", "");
  std::string ini = exe.Read("vaskrenamer.ini");
  EXPECT_EQ(ini.find("SCREENWIDTH"), std::string::npos);
  EXPECT_EQ(ini.find("SCREENHEIGHT"), std::string::npos);
  EXPECT_NE(ini.find("WINDOWSTATE=2"), std::string::npos);
}

TEST_F(SettingsTest, EmptyAndNonNumericValuesReadAsZero) {
  exe.CreateFile("vaskrenamer.ini", "[SETTINGS]\nSCREENWIDTH=\nSCREENHEIGHT=abc\nCOLUMN0WIDTH= 12px\n");
  LoadedSettings s = Load();
  EXPECT_EQ(s.Window.ClientWidth, 0);
  EXPECT_EQ(s.Window.ClientHeight, 0);
  EXPECT_EQ(s.Window.Column0Width, 12);
  EXPECT_EQ(s.Window.Column1Width, 300);  // missing key: the current value stays
}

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
    exe.CreateFile("vaskrenamer.ini", "[SETTINGS]\nTABLEFILE=" + c.table_value + "\nSCANDIR=" + c.scan_value + "\n");
    LoadedSettings s = Load();
    EXPECT_EQ(s.TableFilePath, c.want_table);
    EXPECT_EQ(s.CurrentFolder, c.want_folder);
  }
}

TEST_F(SettingsTest, ExistingDefaultTableIsNeverEmptied) {
  exe.CreateFile("vasksetting.vsk", std::string("a\0\n\0", 4));
  Load();
  EXPECT_EQ(exe.Read("vasksetting.vsk").size(), 4u);
}

TEST_F(SettingsTest, ValueOver255BytesIsCutBeforeItIsChecked) {
  // A folder path of exactly 255 bytes exists; the stored value is longer.
  std::string base = exe.Path() + "/";
  std::string folder = base + std::string(255 - base.size(), 'd');
  exe.CreateDir(folder.substr(base.size()));
  exe.CreateFile("vaskrenamer.ini", "[SETTINGS]\nSCANDIR=" + folder + "/more/and/more\n");
  EXPECT_EQ(Load().CurrentFolder, folder);
}

TEST_F(SettingsTest, UnknownKeysAndSectionsAreKept) {
  exe.CreateFile("vaskrenamer.ini", "; mine\n[OTHER]\nX=1\n[settings]\nCUSTOM=keep me\nscreenwidth=10\n");
  SaveSettings(FilesBesideProgram(exe.Path()), WindowSettings{}, "t", "f");
  std::string ini = exe.Read("vaskrenamer.ini");
  EXPECT_EQ(ini.rfind("; mine\n[OTHER]\nX=1\n[settings]\nCUSTOM=keep me\n", 0), 0u) << ini;
  EXPECT_NE(ini.find("SCREENWIDTH=754"), std::string::npos);
  EXPECT_EQ(ini.find("screenwidth=10"), std::string::npos);
  EXPECT_EQ(ini.find("[SETTINGS]"), std::string::npos);  // the section was found without regard to case
}

}  // namespace
}  // namespace vask
