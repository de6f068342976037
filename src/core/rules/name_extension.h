// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The extension of a file name: from its last dot on. Leading dots belong to
// the name, so ".bashrc" has no extension and ".notes.txt" has ".txt".

#include <cstddef>
#include <string_view>

namespace vask {

// Where the extension of `name` starts, or name.size() when it has none.
template <class Char>
std::size_t ExtensionStart(std::basic_string_view<Char> name) {
  const std::size_t first_other = name.find_first_not_of(Char('.'));
  const std::size_t last_dot = name.rfind(Char('.'));
  if (first_other == name.npos || last_dot == name.npos || last_dot < first_other) return name.size();
  return last_dot;
}

}  // namespace vask
