// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The marks the tokens of an after text leave in a name: private-use
// characters of plane 15, which no rule's pattern is written for and no name
// is given with. A counter leaves its rule's mark while the names to number
// are being found; a token without a value for a file leaves the mark of why.

#include <string>
#include <string_view>

namespace vask {

// The mark of a counter of rule r: kCounterMark + r.
inline constexpr char32_t kCounterMark = 0xF0000;
inline constexpr int kCounterMarks = 256;  // more than a table has rules

// The marks of a token with no value for a file (NameMissingValue).
inline constexpr char32_t kNoTagMark = 0xF0100;
inline constexpr char32_t kNoNumberMark = 0xF0101;
inline constexpr char32_t kNoFolderMark = 0xF0102;

// True when `text` holds a counter mark.
bool HoldsCounterMark(std::u16string_view text);

// `name` (in UTF-8) with every counter mark of `rule` replaced by `digits`.
std::string FillCounterMarks(std::string name, int rule, std::string_view digits);
// True when the name holds a counter mark, as its UTF-8 bytes.
bool NameHoldsCounterMark(std::string_view name);
// True when the name holds the counter mark of `rule`, as its UTF-8 bytes.
bool NameHoldsCounterMarkOf(std::string_view name, int rule);

// `name` (in UTF-8) without the marks of tokens that had no value, as a
// person or a script is shown it beside NameMissingValue.
std::string NameWithoutMissingMarks(std::string_view name);

// Why a new name (UTF-8) cannot be given: the user's text for the first
// token that had no value for its file, or an empty text when each had one.
std::u16string NameMissingValue(std::string_view name);

}  // namespace vask
