// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small MP3 files with tags, written byte by byte: an ID3v2.4 tag of UTF-8
// text frames, then two silent MPEG-1 Layer III frames.

#include <string>
#include <utility>
#include <vector>

namespace vask::testing {

namespace music_file_detail {

// A 28-bit size in the tag's "synchsafe" form: seven bits a byte.
inline void PutSynchsafe(std::string& out, std::size_t size) {
  for (int shift = 21; shift >= 0; shift -= 7) out.push_back(static_cast<char>(size >> shift & 0x7F));
}

}  // namespace music_file_detail

// An MP3 whose tag holds `frames`: ID3v2 frame ids ("TPE1" artist, "TIT2"
// title, "TALB" album, "TRCK" track, "TPOS" disc, "TDRC" year, "TCON"
// genre, "TPE2" album artist) and their texts. No frames: no tag at all.
inline std::string Mp3(const std::vector<std::pair<std::string, std::string>>& frames) {
  using namespace music_file_detail;
  std::string body;
  for (const auto& [id, text] : frames) {
    body += id;
    PutSynchsafe(body, text.size() + 1);
    body += std::string(2, '\0');  // no flags
    body += '\x03';                // UTF-8
    body += text;
  }
  std::string file;
  if (!frames.empty()) {
    file = "ID3";
    file += '\x04';
    file += std::string(2, '\0');  // version 4.0, no flags
    PutSynchsafe(file, body.size());
    file += body;
  }
  // 128 kbit/s at 44.1 kHz: 417 bytes a frame.
  constexpr std::size_t kFrameBytes = 417;
  for (int i = 0; i < 2; ++i) {
    std::string frame = "\xFF\xFB\x90";
    frame += '\0';
    frame.resize(kFrameBytes, '\0');
    file += frame;
  }
  return file;
}

}  // namespace vask::testing
