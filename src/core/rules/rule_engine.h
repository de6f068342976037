// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The regular-expression engine behind the rule table: compiling a before text
// and applying one rule. The only header that names Boost; the program's
// modules go through RuleState, the engine's tests and benchmarks come here.

#include <string>
#include <string_view>

#include <boost/regex/icu.hpp>

namespace vask {

// The longest result, in code points, a rule may give; a longer one is an error.
inline constexpr std::size_t kMaxResultLength = 4096;

// Compiles a before text with the options of the rule table. Throws the
// engine's error (a std::runtime_error) for a pattern it rejects, the empty
// one and one holding a lone surrogate included.
boost::u32regex CompilePattern(std::u16string_view pattern);

// Replaces every match of `rule` in `text` by `format` (read up to its first
// U+0000, as a Perl-style format). Throws std::runtime_error when the engine
// gives up on the match (its work is bounded by the length of the text), when
// the result would be longer than kMaxResultLength, or when `text` or `format`
// holds a lone surrogate.
std::u16string ApplyRule(const std::u16string& text, const boost::u32regex& rule, const std::u16string& format);

}  // namespace vask
