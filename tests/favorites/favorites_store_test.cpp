// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/favorites/favorites_store.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "core/platform/file_faults.h"
#include "core/platform/file_reads.h"
#include "support/temp_dir.h"

namespace vask {
namespace {

using testing::MakeSocket;
using testing::TempDir;
using Favorites = std::vector<std::string>;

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
}

// Anything at the path but a regular file it can read gives no list at all,
// at once (a FIFO or a device never holds the start up), so that the window
// never writes an empty one over it.
TEST(FavoritesStore, LoadOfAnUnreadableFileGivesNothing) {
  TempDir dir;
  MakeSocket(dir / "socket");
  testing::MakeFifo(dir / "fifo");
  for (const std::string& path : {dir / "socket", dir / "fifo", std::string("/dev/zero"), dir.CreateDir("folder")}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(LoadFavorites(path), std::nullopt);
  }
  const std::string large = dir.CreateFile("large.dat", "/a\n");
  ASSERT_EQ(::truncate(large.c_str(), files::kMaxOwnFileBytes + 1), 0);
  EXPECT_EQ(LoadFavorites(large), std::nullopt);
  // Short lines: one favourite more than a file may hold, with or without
  // its last line feed, and as many as it may.
  std::string most;
  for (std::size_t i = 0; i < kMaxFavorites; ++i) most += "a\n";
  EXPECT_EQ(LoadFavorites(dir.CreateFile("most.dat", most))->size(), kMaxFavorites);
  EXPECT_EQ(LoadFavorites(dir.CreateFile("more.dat", most + "a")), std::nullopt);
  EXPECT_EQ(LoadFavorites(dir.CreateFile("more2.dat", most + "a\n")), std::nullopt);
  const std::string path = dir.CreateFile("vaskfav.dat", "/a\n");
  files::InjectFault(files::FaultOp::Read, 1, std::errc::io_error);
  EXPECT_EQ(LoadFavorites(path), std::nullopt);
  EXPECT_EQ(LoadFavorites(path), Favorites{"/a"});
}

TEST(FavoritesStore, AddKeepsEveryFolderWithoutLineBreak) {
  Favorites favorites;
  for (const char* folder : {"/a", "/a", "", "/does/not/exist", "/with\ttab"})
    EXPECT_TRUE(AddFavorite(favorites, folder));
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

// A file holds at most kMaxFavorites: a full list takes no more, by adding
// or by merging another copy's file at close.
TEST(FavoritesStore, AFullListTakesNoMore) {
  Favorites favorites(kMaxFavorites - 1, "/f");
  EXPECT_TRUE(AddFavorite(favorites, "/last"));
  EXPECT_FALSE(AddFavorite(favorites, "/past"));
  EXPECT_EQ(favorites.size(), kMaxFavorites);
  EXPECT_EQ(favorites.back(), "/last");

  const Favorites theirs(kMaxFavorites - 1, "/theirs");
  const Favorites merged = MergeFavorites({}, {"/ours1", "/ours2"}, theirs);
  EXPECT_EQ(merged.size(), kMaxFavorites);
  EXPECT_EQ(merged.back(), "/ours1");
}

TEST(FavoritesStore, ReplaceKeepsThePlace) {
  Favorites favorites = {"/a", "/b", "/c"};
  EXPECT_TRUE(ReplaceFavorite(favorites, 1, "/new"));
  EXPECT_EQ(favorites, (Favorites{"/a", "/new", "/c"}));
}

}  // namespace
}  // namespace vask
