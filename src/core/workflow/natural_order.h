// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The order a counter numbers names in: numbers inside names compared as
// numbers ("2" before "10"), whatever their width (full-width digits, as
// Japanese names write them, included), the rest as the file list compares it.

#include <string_view>

namespace vask {

// True when the name `a` comes before `b` in natural order. Digit runs of
// equal value ("01", "1", "１") leave the order to the list's (files::ListsBefore).
bool NaturallyBefore(std::string_view a, std::string_view b);

}  // namespace vask
