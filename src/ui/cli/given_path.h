// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A path given on the command line, as the program names it.

#include <string>

namespace vask {

// `path` made absolute against the working folder, without empty and "."
// parts, so "./photos/" names the folder as a drop would: "/home/me/photos".
// ".." stays, as a link may stand before it. Its bytes are kept as given.
std::string GivenPath(const std::string& path);

}  // namespace vask
