// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the program keeps its own files. The shell decides the places once at
// start-up; everything else takes these paths as they are.

#include <string>
#include <vector>

namespace vask {

struct ProgramFiles {
  std::string Settings;      // "vaskrenamer.ini"
  std::string DefaultTable;  // "vasksetting.vsk", the rule table when the settings name none
  std::string Favorites;     // "vaskfav.dat"
  std::string RenameLog;     // "vasklog.vbk"
  std::string Executable;    // the running program itself
  std::string StartFolder;   // the current folder when the settings name none
};

// Every file beside the program in `folder`, which is also the start folder.
ProgramFiles FilesBesideProgram(const std::string& folder);

// The program's own files, which no batch touches: settings, default table,
// favourites, rename log and its history folder, the executable, and the
// table file in use.
std::vector<std::string> OwnFilePaths(const ProgramFiles& program, const std::string& table_file_path);

}  // namespace vask
