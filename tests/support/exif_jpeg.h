// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small JPEG files with EXIF dates, written byte by byte: a one-pixel grey
// baseline image whose APP1 segment holds a TIFF block with an EXIF
// directory of DateTimeOriginal and DateTimeDigitized.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace vask::testing {

namespace exif_jpeg_detail {

inline void Put16(std::string& out, unsigned value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>(value >> 8 & 0xFF));
}
inline void Put32(std::string& out, std::uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}
inline void PutSegment(std::string& out, unsigned char marker, const std::string& body) {
  out += '\xFF';
  out.push_back(static_cast<char>(marker));
  const std::size_t length = body.size() + 2;
  out.push_back(static_cast<char>(length >> 8 & 0xFF));
  out.push_back(static_cast<char>(length & 0xFF));
  out += body;
}

}  // namespace exif_jpeg_detail

// A little-endian TIFF block whose EXIF directory holds the dates given, each
// as an ASCII value of its text and a closing NUL.
inline std::string ExifTiff(const std::optional<std::string>& original, const std::optional<std::string>& digitized) {
  using namespace exif_jpeg_detail;
  std::string tiff = "II*";
  tiff += '\0';
  Put32(tiff, 8);  // the first directory
  constexpr std::uint32_t kExifDirectory = 8 + 2 + 12 + 4;
  Put16(tiff, 1);
  Put16(tiff, 0x8769);  // the EXIF directory's place
  Put16(tiff, 4);       // LONG
  Put32(tiff, 1);
  Put32(tiff, kExifDirectory);
  Put32(tiff, 0);
  const int entries = (original ? 1 : 0) + (digitized ? 1 : 0);
  std::uint32_t data = kExifDirectory + 2 + 12 * static_cast<std::uint32_t>(entries) + 4;
  std::string values;
  Put16(tiff, static_cast<unsigned>(entries));
  for (const auto& [tag, text] : {std::pair{0x9003u, original}, std::pair{0x9004u, digitized}}) {
    if (!text) continue;
    Put16(tiff, tag);
    Put16(tiff, 2);  // ASCII
    Put32(tiff, static_cast<std::uint32_t>(text->size() + 1));
    Put32(tiff, data + static_cast<std::uint32_t>(values.size()));
    values += *text;
    values += '\0';
  }
  Put32(tiff, 0);
  return tiff + values;
}

// A one-pixel JPEG carrying `tiff` as its EXIF data (none when empty).
inline std::string JpegWithExif(const std::string& tiff) {
  using namespace exif_jpeg_detail;
  std::string jpeg = "\xFF\xD8";
  if (!tiff.empty()) PutSegment(jpeg, 0xE1, std::string("Exif\0\0", 6) + tiff);
  PutSegment(jpeg, 0xDB, std::string(1, '\0') + std::string(64, '\x01'));          // quantisation: all ones
  PutSegment(jpeg, 0xC0, std::string("\x08\x00\x01\x00\x01\x01\x01\x11\x00", 9));  // 1x1, one grey component
  const std::string one_code = std::string("\x01", 1) + std::string(15, '\0') + std::string(1, '\0');
  PutSegment(jpeg, 0xC4, std::string(1, '\x00') + one_code);  // DC: difference 0
  PutSegment(jpeg, 0xC4, std::string(1, '\x10') + one_code);  // AC: end of block
  PutSegment(jpeg, 0xDA, std::string("\x01\x01\x00\x00\x3F\x00", 6));
  jpeg += "\x3F\xFF\xD9";  // the two one-bit codes, padded with ones; end of image
  return jpeg;
}

// A JPEG whose photo was taken at `original` (EXIF form "YYYY:MM:DD HH:MM:SS").
inline std::string PhotoJpeg(const std::string& original) { return JpegWithExif(ExifTiff(original, std::nullopt)); }

}  // namespace vask::testing
