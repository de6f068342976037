// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The tags of a music file (artist, title, track...), read with TagLib from
// any format it reads. The only part of the program that names TagLib.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vask {

enum class MusicTag { Artist, AlbumArtist, Title, Album, Track, Disc, Year, Genre };
inline constexpr std::size_t kMusicTags = 8;

// The tag a ${tag:NAME} token names ("artist", "albumartist", "title",
// "album", "track", "disc", "year", "genre"); nullopt for another name.
std::optional<MusicTag> MusicTagNamed(std::string_view name);
// True for the tags that hold a number (track, disc, year).
bool IsNumberTag(MusicTag tag);

// The tags of the music file whose bytes are `bytes`, its name `name`
// telling TagLib its format where the bytes do not. Every tag missing when
// the bytes hold none; never throws.
std::array<std::optional<std::u16string>, kMusicTags> MusicTagsInBytes(std::span<const unsigned char> bytes,
                                                                       const std::string& name);

// The tags of one file, read once, when first asked for, reading at most
// kMostTagBytes of it. Never throws for a file it cannot read: its tags are
// then missing.
class FileTags {
 public:
  static constexpr std::size_t kMostTagBytes = 16 * 1024 * 1024;

  // The file `name` in the open folder `folder` (a descriptor, or AT_FDCWD
  // for `name` as a path).
  FileTags(int folder, std::string name);

  // The tag's text; a number tag holds its number alone ("3" of "3/12", the
  // year of a date). nullopt when the file has no such tag.
  const std::optional<std::u16string>& Get(MusicTag tag);

 private:
  int folder_;
  std::string name_;
  bool read_ = false;
  std::array<std::optional<std::u16string>, kMusicTags> tags_;
};

}  // namespace vask
