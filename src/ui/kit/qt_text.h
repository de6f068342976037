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

// A file name as a list shows it: each control character (a carriage return,
// a tab, DEL) as its visible symbol from the Control Pictures block, which
// the list would otherwise show as nothing at all. Only the display changes:
// the row keeps the name's bytes.
QString VisibleName(std::string_view name);

}  // namespace vask
