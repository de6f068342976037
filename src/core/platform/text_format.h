// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// printf-style "%d" formatting for the program's wide message texts.

#include <initializer_list>
#include <string>
#include <string_view>

namespace vask {

// Replaces each "%d" of `format`, in order, by the next number of `numbers`.
std::u16string FormatCounts(std::u16string_view format, std::initializer_list<long long> numbers);

}  // namespace vask
