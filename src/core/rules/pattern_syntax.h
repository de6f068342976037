// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading the engine's pattern syntax without the engine: where a set ends,
// and the pattern with its comments made harmless before the engine compiles it.

#include <string>
#include <string_view>

namespace vask {

inline constexpr std::size_t kNotClosed = std::u32string_view::npos;

// The index just past the set that opens at `open` ("["), or kNotClosed.
std::size_t SetEnd(std::u32string_view pattern, std::size_t open);

// `pattern` with each run of "(?#…)" comments replaced by the empty quotation
// "\Q\E", which the engine reads as nothing, as it reads a comment, and which
// keeps the text on either side from joining into one piece ("\1(?#)0" stays
// a back-reference and a 0). A run that a quantifier follows is kept: there
// the engine reads it as it should and rejects a quantifier after a
// possessive one. The engine's compiler loops for good on a comment after a
// possessive quantifier ("a++(?#c)b"); after this rewrite it never meets one
// it would loop on. Quotes, escapes, sets, and the extended mode's "#"
// comments are read as the engine reads them, so only real comments change.
std::u32string WithoutComments(std::u32string_view pattern);

// True when "(?#" follows, after white space at most, a "+" that follows "*",
// "+", "?" or "}", anywhere in `pattern`: where the engine reads that "+" as
// a possessive quantifier and "(?#" as a comment, its compiler may loop for
// good. Asked of a pattern WithoutComments gave, which keeps none of these
// where it reads a real comment: one still there is text of a set, a
// quotation or an escape by its reading, and refusing the rare pattern that
// holds one keeps the engine from looping on any reading it has not foreseen.
bool MayLoopTheEngine(std::u32string_view pattern);

}  // namespace vask
