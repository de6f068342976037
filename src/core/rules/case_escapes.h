// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The case escapes of a replacement format as Perl reads them. The engine
// lets a "\L" or "\U" that follows "\u" or "\l" undo it, so "\u\L$1" gives
// all lower case; Perl applies both, the one-letter escape to the first
// letter, whichever comes first.

#include <string>

namespace vask {

// `format` with every "\u\L", "\u\U", "\l\L" and "\l\U" written the other way
// round ("\L\u" ...), which the engine reads as Perl reads either order.
std::u16string PerlCaseOrder(std::u16string format);

}  // namespace vask
