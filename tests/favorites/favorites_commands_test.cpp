// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/favorites/favorites_commands.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/favorites/favorites_store.h"
#include "core/platform/file_faults.h"
#include "core/platform/file_identity.h"
#include "core/platform/file_paths.h"
#include "support/gtest_reporter.h"
#include "support/temp_dir.h"

namespace vask {
namespace {

using testing::GTestInteraction;
using testing::MakeSocket;
using testing::TempDir;
using Favorites = std::vector<std::string>;

// The boxes are compared with these texts in full, line break included, so a change of wording in
// the program has to be made here as well.
const std::u16string kReadOnlyText = u"お気に入りファイルが読み取り専用となっているため、\n保存されませんでした。";
const std::u16string kNotSavedText = u"お気に入りファイルを保存できませんでした。";
const std::u16string kLineBreakText = u"改行を含むフォルダはお気に入りに追加できません。";

TEST(FavoritesCommands, AnUnreadableFileIsReportedByItsName) {
  GTestInteraction ui;
  ui.ExpectMessageBox(u"お気に入りファイルを読み込めなかったため、\nお気に入りは保存されません。\n/x/お気に入り.dat",
                      u"エラー", Buttons::Ok, Icon::Error, Answer::Ok, Owner::MainWindow);
  // The file need not exist: the path is just shown in the text, in full.
  ReportUnreadableFavorites(ui, "/x/お気に入り.dat");
}

TEST(FavoritesCommands, SaveWritesOneLineEachAndReadsBackTheSame) {
  TempDir dir;
  GTestInteraction ui;
  // The entries cover what a line format could lose: an empty entry, a repeated one, a path of
  // 3001 bytes, and a name with spaces, an ampersand and characters outside ASCII.
  const Favorites favorites = {"/b", "", "/a", "/b", "/" + std::string(3000, 'z'), "/名前 & 空白"};
  ASSERT_TRUE(SaveFavorites(dir / "vaskfav.dat", favorites, ui));
  // Each entry ends with a line feed, the last one included, so six entries make six line feeds
  // and the empty one is a blank line. Reading back must neither drop that line nor add an entry
  // after the last line feed.
  EXPECT_EQ(dir.Read("vaskfav.dat"), "/b\n\n/a\n/b\n/" + std::string(3000, 'z') + "\n/名前 & 空白\n");
  EXPECT_EQ(LoadFavorites(dir / "vaskfav.dat"), favorites);
}

TEST(FavoritesCommands, SaveReplacesTheWholeOldContent) {
  TempDir dir;
  GTestInteraction ui;
  dir.CreateFile("vaskfav.dat", "/old/one\n/old/two\n/old/three\n");
  // The new content has 5 bytes and the old one 29, so a save that wrote over the start without
  // cutting the rest would leave old folders behind. Saving an empty list then has to empty the
  // file, not leave it alone.
  ASSERT_TRUE(SaveFavorites(dir / "vaskfav.dat", {"/new"}, ui));
  EXPECT_EQ(dir.Read("vaskfav.dat"), "/new\n");
  ASSERT_TRUE(SaveFavorites(dir / "vaskfav.dat", {}, ui));
  EXPECT_EQ(dir.Read("vaskfav.dat"), "");
}

TEST(FavoritesCommands, SaveLeavesAReadOnlyFileAsItWas) {
  TempDir dir;
  GTestInteraction ui;
  std::string path = dir.CreateFile("vaskfav.dat", "/kept\n");
  testing::SetMode(path, 0444);
  // A read-only file has a text of its own, apart from the general one for a failed save, so the
  // user learns what to change.
  ui.ExpectMessageBox(kReadOnlyText, u"エラー", Buttons::Ok, Icon::Error, Answer::Ok, Owner::MainWindow);
  EXPECT_FALSE(SaveFavorites(path, {"/new"}, ui));
  EXPECT_EQ(dir.Read("vaskfav.dat"), "/kept\n");
}

TEST(FavoritesCommands, SaveToAPathThatCannotBeOpenedTellsTheUser) {
  TempDir dir;
  GTestInteraction ui;
  // A folder stands where the file should be. The file inside it shows afterwards that the folder
  // was not cleared away to make room.
  std::string path = dir.CreateDir("vaskfav.dat");
  dir.CreateFile("vaskfav.dat/inside", "x");
  ui.ExpectMessageBox(kNotSavedText, u"エラー", Buttons::Ok, Icon::Error, Answer::Ok, Owner::MainWindow);
  EXPECT_FALSE(SaveFavorites(path, {"/new"}, ui));
  EXPECT_TRUE(files::DirectoryExists(path));
  EXPECT_EQ(dir.Read("vaskfav.dat/inside"), "x");
}

// A full disk: the file keeps every byte it had.
TEST(FavoritesCommands, SaveReportsAFailedWriteAndLeavesTheFileAsItWas) {
  TempDir dir;
  GTestInteraction ui;
  dir.CreateFile("vaskfav.dat", "/old/one\n/old/two\n");
  // Makes a write fail as on a full disk, without filling one. The fault is set outside the
  // objects of this test, so it is cleared again before later writes can meet it.
  files::InjectFault(files::FaultOp::Write, 1, std::errc::no_space_on_device);
  ui.ExpectMessageBox(kNotSavedText, u"エラー", Buttons::Ok, Icon::Error, Answer::Ok, Owner::MainWindow);
  EXPECT_FALSE(SaveFavorites(dir / "vaskfav.dat", {"/a", "/b", "/c"}, ui));
  files::ClearFaults();
  EXPECT_EQ(dir.Read("vaskfav.dat"), "/old/one\n/old/two\n");
  // With no second name in the folder, the failed save has left no half-written file beside the
  // old one either.
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"vaskfav.dat"});
}

TEST(FavoritesCommands, SaveNeverWritesIntoAFifoOrADevice) {
  TempDir dir;
  GTestInteraction ui;
  testing::MakeFifo(dir / "fifo");
  std::vector<std::string> nodes{dir / "fifo"};
  // Making a device node usually needs special rights, so it is tested only where that works. The
  // FIFO is always tested.
  if (testing::MakeZeroDevice(dir / "zero")) nodes.push_back(dir / "zero");
  for (const std::string& node : nodes) {
    SCOPED_TRACE(node);
    ui.ExpectMessageBox(kNotSavedText, u"エラー", Buttons::Ok, Icon::Error, Answer::Ok, Owner::MainWindow);
    // Opening a FIFO to write can wait for a reader that never comes, so the return itself is part
    // of the test. The check after it shows that the node was not replaced by an ordinary file.
    EXPECT_FALSE(SaveFavorites(node, {"/a"}, ui));
    EXPECT_TRUE(testing::IsFifoOrDevice(node));
  }
}

// No favourites make an empty file. With no file there is nothing to keep
// either: a folder that takes no file (an installed program's own) is no
// error then.
TEST(FavoritesCommands, NoFavoritesWriteAnEmptyFileWhereOneCanBe) {
  TempDir dir;
  GTestInteraction ui;
  // The parent folder does not exist, so no file can be made, and the save still succeeds without
  // a box. The names checked below show that the folder was not created along the way.
  EXPECT_TRUE(SaveFavorites(dir / "missing/vaskfav.dat", {}, ui));
  EXPECT_TRUE(SaveFavorites(dir / "vaskfav.dat", {}, ui));
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"vaskfav.dat"});
  EXPECT_EQ(dir.Read("vaskfav.dat"), "");
}

TEST(FavoritesCommands, RefusedFolderIsWarnedInTheOwnersBox) {
  GTestInteraction ui;
  Favorites favorites;
  ui.ExpectMessageBox(kLineBreakText, u"警告", Buttons::Ok, Icon::Warning, Answer::Ok, Owner::FavoritesEditor);
  // The file holds one favourite per line, so a folder with a line feed in its name would come
  // back as two. It is refused before it enters the list, which afterwards holds just the folder
  // added next.
  EXPECT_FALSE(AddFavoriteOrWarn(favorites, "/a\nb", ui, Owner::FavoritesEditor));
  EXPECT_TRUE(AddFavoriteOrWarn(favorites, "/a", ui, Owner::FavoritesEditor));
  EXPECT_EQ(favorites, Favorites{"/a"});
}

// With as many favourites as a file may hold, one more is refused with a
// word, and the file saved then still loads at the next start.
TEST(FavoritesCommands, AFullListRefusesOneMoreAndStillLoads) {
  TempDir dir;
  GTestInteraction ui;
  Favorites favorites(kMaxFavorites, "/f");
  ui.ExpectMessageBox(u"お気に入りは131072個までのため、これ以上追加できません。", u"警告", Buttons::Ok, Icon::Warning,
                      Answer::Ok, Owner::MainWindow);
  AddCurrentFolder(favorites, "/one/more", ui);
  EXPECT_EQ(favorites.size(), kMaxFavorites);
  ASSERT_TRUE(SaveFavorites(dir / "vaskfav.dat", favorites, ui));
  // A list of exactly the largest size must still load. If adding allowed one more than loading
  // accepts, the user could save a file that the next start refuses.
  EXPECT_EQ(LoadFavorites(dir / "vaskfav.dat"), favorites);
}

// The root folder "/" is added like any other; only an empty folder is not.
TEST(FavoritesCommands, AddCurrentFolderTakesTheRootButNothingEmpty) {
  GTestInteraction ui;
  Favorites favorites;
  // An empty folder is passed over without a box. The repeated "/a" further down is kept, since
  // the list does not remove duplicates.
  AddCurrentFolder(favorites, "", ui);
  AddCurrentFolder(favorites, "/", ui);
  AddCurrentFolder(favorites, "/a", ui);
  AddCurrentFolder(favorites, "/a", ui);
  EXPECT_EQ(favorites, (Favorites{"/", "/a", "/a"}));

  ui.ExpectMessageBox(kLineBreakText, u"警告", Buttons::Ok, Icon::Warning, Answer::Ok, Owner::MainWindow);
  AddCurrentFolder(favorites, "/line\nbreak", ui);
  EXPECT_EQ(favorites.size(), 3u);
}

// A relative current folder is added as the folder it names now, so the
// favourite keeps naming it after the working folder moves.
TEST(FavoritesCommands, AddCurrentFolderStoresARelativeFolderAsAbsolute) {
  TempDir dir;
  GTestInteraction ui;
  Favorites favorites;
  // With a null buffer and size 0, getcwd allocates the memory itself, hence the free below. The
  // working folder belongs to the whole process, so it has to be put back for the tests that
  // follow.
  char* before = ::getcwd(nullptr, 0);
  ASSERT_TRUE(files::SetWorkingFolder(dir.Path()));
  AddCurrentFolder(favorites, ".", ui);
  // "sub" is never created, so a relative folder is made absolute without having to exist.
  AddCurrentFolder(favorites, "sub", ui);
  ASSERT_TRUE(files::SetWorkingFolder(before));
  std::free(before);
  EXPECT_EQ(favorites, (Favorites{dir.Path(), dir / "sub"}));
}

TEST(FavoritesCommands, AddFolderOfChosenFile) {
  TempDir dir;
  GTestInteraction ui;
  Favorites favorites;
  std::string file = dir.CreateFile("a.txt");
  // The three dialogs answer in this order: a real file, whose folder is added; a cancelled
  // dialog, which changes nothing and shows no box; and a file in a folder with a line feed, which
  // brings the one warning expected below.
  ui.ExpectFileDialog(file).ExpectFileDialog(std::nullopt).ExpectFileDialog("/a\nb/c.txt");
  ui.ExpectMessageBox(kLineBreakText, u"警告", Buttons::Ok, Icon::Warning, Answer::Ok, Owner::MainWindow);
  AddFolderOfChosenFile(favorites, ui);
  AddFolderOfChosenFile(favorites, ui);
  AddFolderOfChosenFile(favorites, ui);
  EXPECT_EQ(favorites, Favorites{dir.Path()});
}

}  // namespace
}  // namespace vask
