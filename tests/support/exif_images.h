// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small PNG, WebP and HEIC files carrying a TIFF block of EXIF data
// (ExifTiff), written byte by byte: a one-pixel grey PNG with an eXIf chunk,
// a WebP whose VP8X header announces the EXIF chunk after its image data,
// and a HEIC whose one item is that block, located in its mdat box.

#include <cstdint>
#include <string>

namespace vask::testing {

namespace exif_images_detail {

inline void PutBig32(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(value >> shift & 0xFF));
}
inline void PutLittle32(std::string& out, std::uint32_t value) {
  for (int shift = 0; shift <= 24; shift += 8) out.push_back(static_cast<char>(value >> shift & 0xFF));
}

inline std::uint32_t Crc32(const std::string& bytes) {
  std::uint32_t crc = 0xFFFFFFFF;
  for (const char c : bytes) {
    crc ^= static_cast<unsigned char>(c);
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
  }
  return ~crc;
}

inline void PutPngChunk(std::string& out, const std::string& type, const std::string& data) {
  PutBig32(out, static_cast<std::uint32_t>(data.size()));
  out += type + data;
  PutBig32(out, Crc32(type + data));
}

inline void PutRiffChunk(std::string& out, const std::string& type, const std::string& data) {
  out += type;
  PutLittle32(out, static_cast<std::uint32_t>(data.size()));
  out += data;
  if (data.size() % 2 == 1) out += '\0';
}

// An ISO base media box: its size, its type and its body.
inline std::string Box(const std::string& type, const std::string& body) {
  std::string box;
  PutBig32(box, static_cast<std::uint32_t>(8 + body.size()));
  return box + type + body;
}

}  // namespace exif_images_detail

// A PNG with `tiff` in its eXIf chunk and, when given, an XMP packet in an
// iTXt chunk before it.
inline std::string PngWithExif(const std::string& tiff, const std::string& xmp = {}) {
  using namespace exif_images_detail;
  std::string png = "\x89PNG\r\n\x1A\n";
  std::string header;
  PutBig32(header, 1);
  PutBig32(header, 1);
  header += std::string("\x08\x00\x00\x00\x00", 5);  // 8-bit grey, no interlace
  PutPngChunk(png, "IHDR", header);
  if (!xmp.empty()) PutPngChunk(png, "iTXt", std::string("XML:com.adobe.xmp\0\0\0\0\0", 22) + xmp);
  PutPngChunk(png, "eXIf", tiff);
  // One row: its filter byte and one pixel, in a stored zlib block.
  PutPngChunk(png, "IDAT", std::string("\x78\x01\x01\x02\x00\xFD\xFF\x00\x00\x00\x02\x00\x01", 13));
  PutPngChunk(png, "IEND", "");
  return png;
}

inline std::string WebpWithExif(const std::string& tiff) {
  using namespace exif_images_detail;
  std::string chunks = "WEBP";
  PutRiffChunk(chunks, "VP8X", std::string("\x08\0\0\0\0\0\0\0\0\0", 10));  // EXIF; 1 x 1
  PutRiffChunk(chunks, "VP8L", std::string("\x2F\0\0\0\x10\x07\x10\x11\x11\x88\x88\xFE\x07\0", 14));
  PutRiffChunk(chunks, "EXIF", tiff);
  std::string webp = "RIFF";
  PutLittle32(webp, static_cast<std::uint32_t>(chunks.size()));
  return webp + chunks;
}

inline std::string HeicWithExif(const std::string& tiff) {
  using namespace exif_images_detail;
  const std::string none(4, '\0');  // a full box's version and flags, or a zero field
  const std::string ftyp = Box("ftyp", "heic" + none + "mif1heic");
  const std::string hdlr = Box("hdlr", none + none + "pict" + none + none + none + std::string(1, '\0'));
  const std::string infe = Box("infe", std::string("\x02\0\0\0\0\x01\0\0Exif\0", 13));  // item 1
  const std::string iinf = Box("iinf", none + std::string("\0\x01", 2) + infe);
  // Item 1 in one extent of 4-byte offset and length; the offset is the
  // item's place in the file, known once the boxes before mdat are.
  const auto iloc = [&](std::uint32_t offset, std::uint32_t length) {
    std::string body = none + std::string("\x44\0\0\x01\0\x01\0\0\0\x01", 10);
    PutBig32(body, offset);
    PutBig32(body, length);
    return Box("iloc", body);
  };
  const std::string item = none + tiff;  // no bytes between the item's start and its TIFF header
  const std::size_t meta_size = Box("meta", none + hdlr + iinf + iloc(0, 0)).size();
  const auto offset = static_cast<std::uint32_t>(ftyp.size() + meta_size + 8);
  return ftyp + Box("meta", none + hdlr + iinf + iloc(offset, static_cast<std::uint32_t>(item.size()))) +
         Box("mdat", item);
}

}  // namespace vask::testing
