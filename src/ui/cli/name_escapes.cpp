// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/cli/name_escapes.h"

#include <unicode/utf8.h>

#include <cstdint>

namespace vask {
namespace {

constexpr char kHex[] = "0123456789abcdef";

void AppendHexByte(std::uint8_t byte, std::string& out) {
  out += kHex[byte >> 4];
  out += kHex[byte & 0xf];
}

// Visits `bytes` piece by piece: each run of printable ASCII but '\' and '"'
// through plain(run), whole, as most names are nothing else and a listing
// prints millions of them; each other ASCII byte through ascii(byte), each
// well-formed multi-byte character through character(piece, point), and
// each byte of an ill-formed sequence through stray(byte).
template <class Plain, class Ascii, class Character, class Stray>
void ForEachPiece(std::string_view bytes, Plain plain, Ascii ascii, Character character, Stray stray) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const auto length = static_cast<int32_t>(bytes.size());
  for (int32_t i = 0; i < length;) {
    const int32_t start = i;
    while (i < length && data[i] >= 0x20 && data[i] < 0x7f && data[i] != '\\' && data[i] != '"') ++i;
    if (i > start) {
      plain(bytes.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
      continue;
    }
    if (data[i] < 0x80) {
      ascii(data[i++]);
      continue;
    }
    UChar32 point;
    U8_NEXT(data, i, length, point);
    if (point >= 0) {
      character(bytes.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)), point);
      continue;
    }
    for (int32_t k = start; k < i; ++k) stray(data[k]);
  }
}

}  // namespace

void AppendTerminalText(std::string_view bytes, std::string& out) {
  out.reserve(out.size() + bytes.size());
  auto escape_bytes = [&](std::string_view piece) {
    for (char byte : piece) {
      out += "\\x";
      AppendHexByte(static_cast<std::uint8_t>(byte), out);
    }
  };
  ForEachPiece(
      bytes, [&](std::string_view run) { out += run; },
      [&](std::uint8_t byte) {
        switch (byte) {
          case '\\': out += "\\\\"; return;
          case '\t': out += "\\t"; return;
          case '\n': out += "\\n"; return;
          case '\r': out += "\\r"; return;
          default: break;
        }
        if (byte < 0x20 || byte == 0x7f) return escape_bytes(std::string_view(reinterpret_cast<char*>(&byte), 1));
        out += static_cast<char>(byte);
      },
      [&](std::string_view piece, UChar32 point) {
        if (point >= 0x80 && point <= 0x9f) return escape_bytes(piece);  // C1 controls: CSI and the like
        out += piece;
      },
      [&](std::uint8_t byte) {
        out += "\\x";
        AppendHexByte(byte, out);
      });
}

void AppendJsonString(std::string_view bytes, std::string& out) {
  out.reserve(out.size() + bytes.size() + 2);
  out += '"';
  ForEachPiece(
      bytes, [&](std::string_view run) { out += run; },
      [&](std::uint8_t byte) {
        switch (byte) {
          case '"': out += "\\\""; return;
          case '\\': out += "\\\\"; return;
          case '\b': out += "\\b"; return;
          case '\f': out += "\\f"; return;
          case '\n': out += "\\n"; return;
          case '\r': out += "\\r"; return;
          case '\t': out += "\\t"; return;
          default: break;
        }
        if (byte >= 0x20) {
          out += static_cast<char>(byte);
          return;
        }
        out += "\\u00";
        AppendHexByte(byte, out);
      },
      [&](std::string_view piece, UChar32) { out += piece; },
      [&](std::uint8_t byte) {
        out += "\\udc";
        AppendHexByte(byte, out);
      });
  out += '"';
}

}  // namespace vask
