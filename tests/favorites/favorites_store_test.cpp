#include "favorites/favorites_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "support/gtest_reporter.h"
#include "support/temp_dir.h"

namespace vask {
namespace {

using testing::GTestInteraction;
using testing::MakeSocket;
using testing::TempDir;
using Favorites = std::vector<std::string>;

const std::u16string kReadOnlyText = u"お気に入りファイルが読み取り専用となっているため、\n保存されませんでした。";
const std::u16string kNotSavedText = u"お気に入りファイルを保存できませんでした。";
const std::u16string kLineBreakText = u"改行を含むフォルダはお気に入りに追加できません。";

struct LoadCase {
  const char* what;
  std::string content;
  Favorites expected;
};

TEST(FavoritesStore, LoadReadsEachLineWhole) {
  const std::string line1023(1023, 'x');
  const std::string line5000 = "/" + std::string(4999, 'y');
  const LoadCase cases[] = {
      {"empty file", "", {}},
      {"lines in order", "/b\n/a\n/c\n", {"/b", "/a", "/c"}},
      {"CR LF line ends", "/a\r\n/b\r\n", {"/a", "/b"}},
      {"last line without line end", "/a\n/b", {"/a", "/b"}},
      {"empty lines are empty entries", "\n/a\n\n", {"", "/a", ""}},
      {"the same folder twice", "/a\n/a\n", {"/a", "/a"}},
      // A line was once cut into pieces of 1023 bytes: one favourite became
      // two wrong ones, and a line of exactly 1023 bytes gained an empty one.
      {"1023 bytes", line1023 + "\n", {line1023}},
      {"longer than 1023 bytes", line5000 + "\n/a\n", {line5000, "/a"}},
  };
  TempDir dir;
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(LoadFavorites(dir.CreateFile("vaskfav.dat", c.content)), c.expected);
  }
}

TEST(FavoritesStore, LoadWithoutFileGivesNoFavorites) {
  TempDir dir;
  EXPECT_EQ(LoadFavorites(dir / "vaskfav.dat"), Favorites{});
  EXPECT_EQ(LoadFavorites(dir.CreateDir("vaskfav.dat")), Favorites{});
}

// A file that is there but cannot be read gives no list at all, so that the
// window never writes an empty one over it.
TEST(FavoritesStore, LoadOfAnUnreadableFileGivesNothing) {
  TempDir dir;
  MakeSocket(dir / "socket");
  EXPECT_EQ(LoadFavorites(dir / "socket"), std::nullopt);
  const std::string path = dir.CreateFile("vaskfav.dat", "/a\n");
  files::InjectFault(files::FaultOp::Read, 1, std::errc::io_error);
  EXPECT_EQ(LoadFavorites(path), std::nullopt);
  EXPECT_EQ(LoadFavorites(path), Favorites{"/a"});
}

TEST(FavoritesStore, SaveWritesOneLineEachAndReadsBackTheSame) {
  TempDir dir;
  GTestInteraction ui;
  const Favorites favorites = {"/b", "", "/a", "/b", "/" + std::string(3000, 'z'), "/名前 & 空白"};
  ASSERT_TRUE(SaveFavorites(dir / "vaskfav.dat", favorites, ui));
  EXPECT_EQ(dir.Read("vaskfav.dat"), "/b\n\n/a\n/b\n/" + std::string(3000, 'z') + "\n/名前 & 空白\n");
  EXPECT_EQ(LoadFavorites(dir / "vaskfav.dat"), favorites);
}

TEST(FavoritesStore, SaveReplacesTheWholeOldContent) {
  TempDir dir;
  GTestInteraction ui;
  dir.CreateFile("vaskfav.dat", "/old/one\n/old/two\n/old/three\n");
  ASSERT_TRUE(SaveFavorites(dir / "vaskfav.dat", {"/new"}, ui));
  EXPECT_EQ(dir.Read("vaskfav.dat"), "/new\n");
  ASSERT_TRUE(SaveFavorites(dir / "vaskfav.dat", {}, ui));
  EXPECT_EQ(dir.Read("vaskfav.dat"), "");
}

TEST(FavoritesStore, SaveLeavesAReadOnlyFileAsItWas) {
  TempDir dir;
  GTestInteraction ui;
  std::string path = dir.CreateFile("vaskfav.dat", "/kept\n");
  testing::SetMode(path, 0444);
  ui.ExpectMessageBox(kReadOnlyText, u"エラー", Buttons::Ok, Icon::Error, Answer::Ok, Owner::MainWindow);
  EXPECT_FALSE(SaveFavorites(path, {"/new"}, ui));
  EXPECT_EQ(dir.Read("vaskfav.dat"), "/kept\n");
}

TEST(FavoritesStore, SaveToAPathThatCannotBeOpenedTellsTheUser) {
  TempDir dir;
  GTestInteraction ui;
  std::string path = dir.CreateDir("vaskfav.dat");
  dir.CreateFile("vaskfav.dat/inside", "x");
  ui.ExpectMessageBox(kNotSavedText, u"エラー", Buttons::Ok, Icon::Error, Answer::Ok, Owner::MainWindow);
  EXPECT_FALSE(SaveFavorites(path, {"/new"}, ui));
  EXPECT_TRUE(files::DirectoryExists(path));
  EXPECT_EQ(dir.Read("vaskfav.dat/inside"), "x");
}

TEST(FavoritesStore, SaveReportsAFailedWrite) {
  TempDir dir;
  GTestInteraction ui;
  files::InjectFault(files::FaultOp::Write, 3, std::errc::no_space_on_device);
  ui.ExpectMessageBox(kNotSavedText, u"エラー", Buttons::Ok, Icon::Error, Answer::Ok, Owner::MainWindow);
  EXPECT_FALSE(SaveFavorites(dir / "vaskfav.dat", {"/a", "/b", "/c"}, ui));
  files::ClearFaults();
}

TEST(FavoritesStore, AddKeepsEveryFolderWithoutLineBreak) {
  Favorites favorites;
  for (const char* folder : {"/a", "/a", "", "/does/not/exist", "/with\ttab"}) EXPECT_TRUE(AddFavorite(favorites, folder));
  EXPECT_EQ(favorites, (Favorites{"/a", "/a", "", "/does/not/exist", "/with\ttab"}));
}

TEST(FavoritesStore, FoldersWithLineBreaksAreRefused) {
  for (const char* folder : {"/a\nb", "/a\rb", "/a\r\n", "\n"}) {
    SCOPED_TRACE(folder);
    Favorites favorites = {"/x"};
    EXPECT_FALSE(AddFavorite(favorites, folder));
    EXPECT_FALSE(ReplaceFavorite(favorites, 0, folder));
    EXPECT_EQ(favorites, Favorites{"/x"});
  }
}

TEST(FavoritesStore, ReplaceKeepsThePlace) {
  Favorites favorites = {"/a", "/b", "/c"};
  EXPECT_TRUE(ReplaceFavorite(favorites, 1, "/new"));
  EXPECT_EQ(favorites, (Favorites{"/a", "/new", "/c"}));
}

TEST(FavoritesStore, RefusedFolderIsWarnedInTheOwnersBox) {
  GTestInteraction ui;
  Favorites favorites;
  ui.ExpectMessageBox(kLineBreakText, u"警告", Buttons::Ok, Icon::Warning, Answer::Ok, Owner::FavoritesEditor);
  EXPECT_FALSE(AddFavoriteOrWarn(favorites, "/a\nb", ui, Owner::FavoritesEditor));
  EXPECT_TRUE(AddFavoriteOrWarn(favorites, "/a", ui, Owner::FavoritesEditor));
  EXPECT_EQ(favorites, Favorites{"/a"});
}

// The root folder "/" is added like any other; only an empty folder is not.
TEST(FavoritesStore, AddCurrentFolderTakesTheRootButNothingEmpty) {
  GTestInteraction ui;
  Favorites favorites;
  AddCurrentFolder(favorites, "", ui);
  AddCurrentFolder(favorites, "/", ui);
  AddCurrentFolder(favorites, "/a", ui);
  AddCurrentFolder(favorites, "/a", ui);
  EXPECT_EQ(favorites, (Favorites{"/", "/a", "/a"}));

  ui.ExpectMessageBox(kLineBreakText, u"警告", Buttons::Ok, Icon::Warning, Answer::Ok, Owner::MainWindow);
  AddCurrentFolder(favorites, "/line\nbreak", ui);
  EXPECT_EQ(favorites.size(), 3u);
}

TEST(FavoritesStore, AddFolderOfChosenFile) {
  TempDir dir;
  GTestInteraction ui;
  FileDialog dialog;
  Favorites favorites;
  std::string file = dir.CreateFile("a.txt");
  ui.ExpectFileDialog(file).ExpectFileDialog(std::nullopt).ExpectFileDialog("/a\nb/c.txt");
  ui.ExpectMessageBox(kLineBreakText, u"警告", Buttons::Ok, Icon::Warning, Answer::Ok, Owner::MainWindow);
  AddFolderOfChosenFile(favorites, dialog, ui);
  AddFolderOfChosenFile(favorites, dialog, ui);
  AddFolderOfChosenFile(favorites, dialog, ui);
  EXPECT_EQ(favorites, Favorites{dir.Path()});
}

}  // namespace
}  // namespace vask
