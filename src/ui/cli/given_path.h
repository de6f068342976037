// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Paths given on the command line, as the program names and opens them: a
// folder, or files, a file manager's selection, for the window and for a
// run for scripts alike.

#include <string>
#include <vector>

#include "core/platform/interaction.h"

namespace vask {

class Renamer;

// `path` made absolute against the working folder, without empty and "."
// parts, so "./photos/" names the folder as a drop would: "/home/me/photos".
// ".." stays, as a link may stand before it. Its bytes are kept as given.
std::string GivenPath(const std::string& path);

// A folder alone becomes current, as a drop of it does. Files become the
// selection of their folder (Renamer::SelectFiles), or, with subfolders
// listed, of their nearest common folder. A path that does not exist is
// reported in an error box and left out; a folder among several paths, and
// files of several folders without subfolders, are refused with a word, and
// nothing changes.
void OpenStartPaths(Renamer& renamer, Interaction& ui, const std::vector<std::string>& paths);

}  // namespace vask
