// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text as the windows show it.

#include <QString>

#include <string_view>

namespace vask {

// Wide text (UTF-16 code units) as a QString.
QString Wide(std::u16string_view text);

// Bytes in the code page of file names (a name, a folder) as a QString.
QString Wide(std::string_view bytes);

}  // namespace vask
