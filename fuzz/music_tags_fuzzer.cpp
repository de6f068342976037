// SPDX-License-Identifier: GPL-3.0-or-later
// The music tag reader on any bytes, told by the first byte which format's
// extension the file bears: it ends, and every tag it gives is text, a
// number tag digits alone.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "core/platform/music_tags.h"
#include "require.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::array<std::string, 10> kNames = {"a.mp3", "a.flac", "a.ogg", "a.opus", "a.m4a",
                                                     "a.wma", "a.wav",  "a.ape", "a.mpc",  "a"};
  if (size == 0) return 0;
  const std::string& name = kNames[data[0] % kNames.size()];
  const auto tags = vask::MusicTagsInBytes(std::span(data + 1, size - 1), name);
  for (std::size_t i = 0; i < tags.size(); ++i) {
    if (!tags[i]) continue;
    vask::fuzz::Require(!tags[i]->empty(), "a tag given is not empty");
    if (vask::IsNumberTag(static_cast<vask::MusicTag>(i)))
      vask::fuzz::Require(
          std::all_of(tags[i]->begin(), tags[i]->end(), [](char16_t u) { return u >= u'0' && u <= u'9'; }),
          "a number tag is digits");
  }
  return 0;
}
