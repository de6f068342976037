// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The table files of the table editor: which names it reads when dropped.

#include <string_view>

namespace vask {

// True when the extension of the file-name part of `path` (from its last dot)
// is ".vsk", letter case included.
bool IsTableFileName(std::string_view path);

}  // namespace vask
