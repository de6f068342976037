// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// File names as a terminal or a JSON reader takes them. A name is bytes: it
// may hold line breaks, control characters and bytes that are not UTF-8.
// Both forms are lossless, so a script can get every name back byte for byte.

#include <string>
#include <string_view>

namespace vask {

// Appends `bytes` for a terminal: valid UTF-8 as it is, a backslash doubled,
// tab, line feed and carriage return as \t, \n and \r, every other control
// character (C0, DEL, C1) and every byte that is not UTF-8 as \xNN. The text
// stays on one line and sends the terminal no escape sequence.
void AppendTerminalText(std::string_view bytes, std::string& out);

// Appends `bytes` as a JSON string, quotes included: valid UTF-8 as it is,
// '"', '\' and control characters escaped as JSON escapes them, and each byte
// that is not UTF-8 as the lone surrogate \udcNN (NN the byte), as Python's
// "surrogateescape" decodes it: os.fsencode(json.loads(line)["old"]) gives
// the bytes back.
void AppendJsonString(std::string_view bytes, std::string& out);

}  // namespace vask
