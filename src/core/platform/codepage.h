// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Conversion between the code page of file names (the "ANSI" side) and UTF-16.
//
// On Linux the code page is the file system's encoding, UTF-8. Tests switch it
// through codepage_select.h to exercise lossy conversions. Each thread converts
// with a converter of its own for the selected code page, so the scan's worker
// threads convert names side by side.

#include <string>
#include <string_view>

namespace vask::codepage {

// Bytes in the code page to UTF-16. A byte sequence the code page does not
// define becomes a substitution character; nothing is read past the input.
std::u16string ToWide(std::string_view ansi);

// UTF-16 to bytes in the code page. A character the code page lacks becomes '?'.
std::string ToAnsi(std::u16string_view wide);

// True when `ansi` survives ToWide then ToAnsi unchanged, byte for byte.
bool RoundTrips(std::string_view ansi);

// True when the code page is UTF-8, whose names convert without a converter
// (see utf8.h): exactly the well-formed UTF-8 names round-trip.
bool IsUtf8();

}  // namespace vask::codepage
