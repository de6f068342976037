// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/program_places.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "core/app/build_info.h"
#include "core/app/settings.h"
#include "core/platform/file_identity.h"
#include "core/platform/file_paths.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace vask {
namespace {

using testing::ScopedEnv;
using testing::SetMode;
using testing::TempDir;

unsigned ModeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

class ProgramPlacesTest : public ::testing::Test {
 protected:
  TempDir root;
  const std::string program = root.CreateDir("opt/vask");
  const std::string home = root.CreateDir("home/me");

  // Settings, table and favourites in `settings_folder`, the log in `log_folder`.
  void ExpectPlaces(const ProgramFiles& files, const std::string& settings_folder, const std::string& log_folder,
                    const std::string& start_folder) const {
    EXPECT_EQ(files.Settings, settings_folder + "/vaskrenamer.ini");
    EXPECT_EQ(files.DefaultTable, settings_folder + "/vasksetting.vsk");
    EXPECT_EQ(files.Favorites, settings_folder + "/vaskfav.dat");
    EXPECT_EQ(files.RenameLog, log_folder + "/vasklog.vbk");
    EXPECT_EQ(files.Executable, program + "/vaskrenamer");
    EXPECT_EQ(files.StartFolder, start_folder);
  }

  ProgramEnvironment Env(std::string config_home = {}, std::string state_home = {}) const {
    return {.Executable = program + "/vaskrenamer", .Home = home, .ConfigHome = config_home, .StateHome = state_home};
  }
};

TEST_F(ProgramPlacesTest, AWritableFolderKeepsEveryFileBesideTheProgram) {
  ExpectPlaces(DecideProgramFiles(Env()), program, program, program);
  EXPECT_FALSE(files::DirectoryExists(home + "/.config"));
  EXPECT_FALSE(files::DirectoryExists(home + "/.local"));
}

TEST_F(ProgramPlacesTest, AReadOnlyFolderUsesTheXdgFoldersCreatedOnFirstUse) {
  SetMode(program, 0555);
  const ProgramFiles files = DecideProgramFiles(Env());
  const std::string config = home + "/.config/vaskrenamer";
  const std::string state = home + "/.local/state/vaskrenamer";
  ExpectPlaces(files, config, state, home);
  for (const std::string& made : {home + "/.config", config, home + "/.local", home + "/.local/state", state}) {
    EXPECT_EQ(ModeOf(made), 0700u) << made;
  }

  // The first start writes there: its default table, then its settings at close.
  LoadedSettings loaded = LoadSettings(files, WindowSettings{});
  EXPECT_EQ(loaded.TableFilePath, config + "/vasksetting.vsk");
  EXPECT_EQ(loaded.CurrentFolder, home);
  EXPECT_TRUE(files::FileExists(config + "/vasksetting.vsk"));
  SaveSettings(files, loaded.Window, loaded.TableFilePath, loaded.CurrentFolder);
  EXPECT_TRUE(files::FileExists(config + "/vaskrenamer.ini"));
  EXPECT_EQ(root.Names(), (std::vector<std::string>{"home", "opt"}));
}

TEST_F(ProgramPlacesTest, FoldersThatExistAreLeftAsTheyAre) {
  SetMode(program, 0555);
  const std::string config = root.CreateDir("home/me/.config/vaskrenamer");
  SetMode(home + "/.config", 0755);
  root.CreateFile("home/me/.config/vaskrenamer/vaskfav.dat", "/data\n");
  DecideProgramFiles(Env());
  EXPECT_EQ(ModeOf(home + "/.config"), 0755u);
  EXPECT_EQ(root.Read("home/me/.config/vaskrenamer/vaskfav.dat"), "/data\n");
}

TEST_F(ProgramPlacesTest, XdgVariablesThatAreSetAndAbsoluteChooseTheFolders) {
  SetMode(program, 0555);
  struct Case {
    const char* name;
    std::string config_home, state_home;
    std::string settings_folder, log_folder;
  };
  const std::string conf = root / "conf", state = root / "state";
  const Case cases[] = {
      {"both set", conf, state, conf + "/vaskrenamer", state + "/vaskrenamer"},
      {"only config set", conf, "", conf + "/vaskrenamer", home + "/.local/state/vaskrenamer"},
      {"relative values are ignored", "conf", "state", home + "/.config/vaskrenamer",
       home + "/.local/state/vaskrenamer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramFiles files = DecideProgramFiles(Env(c.config_home, c.state_home));
    EXPECT_EQ(files.Settings, c.settings_folder + "/vaskrenamer.ini");
    EXPECT_EQ(files.RenameLog, c.log_folder + "/vasklog.vbk");
    EXPECT_TRUE(files::DirectoryExists(c.settings_folder));
    EXPECT_TRUE(files::DirectoryExists(c.log_folder));
  }
  EXPECT_FALSE(files::DirectoryExists(root / "opt/vask/conf"));
}

// An installed copy keeps its files in the user's folders even where the user
// may write the program's folder: root with /usr/bin, or a prefix in the home.
TEST_F(ProgramPlacesTest, AnInstalledCopyUsesTheXdgFoldersInAWritableFolder) {
  const std::string bin = root.CreateDir("prefix/bin");
  root.CreateDir("prefix/share/applications");
  root.CreateFile("prefix/share/applications/" + std::string(build_info::kAppId) + ".desktop");
  ProgramEnvironment env = Env();
  env.Executable = bin + "/vaskrenamer";
  const ProgramFiles files = DecideProgramFiles(env);
  EXPECT_EQ(files.Settings, home + "/.config/vaskrenamer/vaskrenamer.ini");
  EXPECT_EQ(files.StartFolder, home);
}

TEST_F(ProgramPlacesTest, WithoutAHomeTheFilesStayBesideTheProgram) {
  SetMode(program, 0555);
  ProgramEnvironment env = Env();
  env.Home = "";
  EXPECT_EQ(DecideProgramFiles(env).Settings, program + "/vaskrenamer.ini");
}

// Judged by mode bits and owner, as the kernel judges anyone but root.
TEST_F(ProgramPlacesTest, WritableByUserFollowsTheOwnerGroupAndOthersBits) {
  struct Case {
    bool own_user, own_group;
    unsigned mode;
    bool writable;
  };
  const Case cases[] = {
      {true, true, 0755, true},   {true, true, 0555, false},  {true, false, 0577, false}, {false, true, 0775, true},
      {false, true, 0755, false}, {false, true, 0757, false}, {false, false, 0757, true}, {false, false, 0775, false},
  };
  const uid_t other_user = ::geteuid() + 4242;
  const gid_t other_group = ::getegid() + 4242;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "own user " << c.own_user << ", own group " << c.own_group << ", mode 0"
                                      << std::oct << c.mode);
    const std::string folder = root.CreateDir("case");
    if (::chown(folder.c_str(), c.own_user ? ::geteuid() : other_user, c.own_group ? ::getegid() : other_group) != 0) {
      GTEST_SKIP() << "changing a folder's owner needs root";
    }
    SetMode(folder, c.mode);
    EXPECT_EQ(IsWritableByUser(folder), c.writable);
    ::rmdir(folder.c_str());
  }
  EXPECT_FALSE(IsWritableByUser(root.CreateFile("file")));
  EXPECT_FALSE(IsWritableByUser(root / "missing"));
}

TEST(CurrentEnvironment, ReadsHomeAndTheXdgVariables) {
  ScopedEnv env;
  env.Set("HOME", "/home/someone").Set("XDG_CONFIG_HOME", "/cfg").Set("XDG_STATE_HOME", std::nullopt);
  ProgramEnvironment read = CurrentEnvironment();
  EXPECT_EQ(files::ExtractFileName(read.Executable), "program_places_test");
  EXPECT_EQ(read.Home, "/home/someone");
  EXPECT_EQ(read.ConfigHome, "/cfg");
  EXPECT_EQ(read.StateHome, "");

  env.Set("HOME", std::nullopt);
  const passwd* entry = ::getpwuid(::geteuid());
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(CurrentEnvironment().Home, entry->pw_dir);
}

}  // namespace
}  // namespace vask
