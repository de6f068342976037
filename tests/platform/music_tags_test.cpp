// SPDX-License-Identifier: GPL-3.0-or-later
// The tags of a music file, from MP3 files written by the test: each tag by
// its name, and broken, huge and hostile files.

#include <gtest/gtest.h>

#include <fcntl.h>

#include <optional>
#include <string>

#include "core/platform/music_tags.h"
#include "support/music_file.h"
#include "support/temp_dir.h"

namespace vask {
namespace {

std::string Shown(const std::optional<std::u16string>& tag) {
  if (!tag) return "none";
  std::string text;
  for (char16_t unit : *tag) text.push_back(unit < 0x80 ? static_cast<char>(unit) : '?');
  return text;
}

TEST(MusicTags, EachTagByItsNameANumberTagByItsNumberAlone) {
  testing::TempDir dir;
  dir.CreateFile("song.mp3", testing::Mp3({{"TPE1", "Artist"},
                                           {"TPE2", "Band"},
                                           {"TIT2", "Title"},
                                           {"TALB", "Album"},
                                           {"TRCK", "3/12"},
                                           {"TPOS", "2/2"},
                                           {"TDRC", "2019-07-07"},
                                           {"TCON", "Jazz"}}));
  FileTags tags(AT_FDCWD, dir / "song.mp3");
  const std::pair<const char*, const char*> expected[] = {
      {"artist", "Artist"}, {"albumartist", "Band"}, {"title", "Title"}, {"album", "Album"},
      {"track", "3"},       {"disc", "2"},           {"year", "2019"},   {"genre", "Jazz"},
  };
  for (const auto& [name, value] : expected) {
    ASSERT_TRUE(MusicTagNamed(name)) << name;
    EXPECT_EQ(Shown(tags.Get(*MusicTagNamed(name))), value) << name;
  }
  EXPECT_FALSE(MusicTagNamed("composer"));
  EXPECT_FALSE(MusicTagNamed("Artist"));
}

// Broken files give no tags, never a crash or a wait; a tag past the bound
// of bytes read is not read.
TEST(MusicTags, BrokenHugeAndHostileFilesGiveNoTags) {
  testing::TempDir dir;
  const std::string song = testing::Mp3({{"TIT2", "Title"}});
  dir.CreateFile("cut.mp3", song.substr(0, 15));
  dir.CreateFile("noise.mp3", std::string(5000, '\xFF'));
  dir.CreateFile("empty.mp3", "");
  dir.CreateFile("huge.mp3", song + std::string(FileTags::kMostTagBytes, '\0'));
  dir.CreateFile("beyond.mp3", testing::Mp3({{"TIT2", std::string(FileTags::kMostTagBytes, 'x')}}));
  testing::MakeFifo(dir / "fifo.mp3");
  for (const char* name : {"cut.mp3", "noise.mp3", "empty.mp3", "beyond.mp3", "fifo.mp3", "gone.mp3"})
    EXPECT_EQ(Shown(FileTags(AT_FDCWD, dir / name).Get(MusicTag::Title)), "none") << name;
  EXPECT_EQ(Shown(FileTags(AT_FDCWD, dir / "huge.mp3").Get(MusicTag::Title)), "Title");  // its tag comes first
}

}  // namespace
}  // namespace vask
