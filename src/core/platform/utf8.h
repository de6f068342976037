// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// UTF-8 straight to and from code points, for the names of a UTF-8 code page.
// Well-formed means what the UTF-8 code page converts and gives back byte for
// byte: no overlong form, no surrogate, nothing past U+10FFFF, no stray byte.

#include <string>
#include <string_view>

namespace vask::utf8 {

// Replaces `points` by the code points of `bytes`; false, with `points` left
// in any state, when `bytes` is not well-formed UTF-8.
bool Decode(std::string_view bytes, std::u32string& points);

// True when `bytes` is well-formed UTF-8.
bool IsWellFormed(std::string_view bytes);

// Replaces `bytes` by the UTF-8 form of `points`, which must all be Unicode
// scalar values (no surrogate, nothing past U+10FFFF), in a string with no
// spare room.
void Encode(std::u32string_view points, std::string& bytes);

}  // namespace vask::utf8
