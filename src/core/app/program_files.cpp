// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/program_files.h"

#include "core/workflow/history_files.h"

namespace vask {

ProgramFiles FilesBesideProgram(const std::string& folder) {
  return ProgramFiles{.Settings = folder + "/vaskrenamer.ini",
                      .DefaultTable = folder + "/vasksetting.vsk",
                      .Favorites = folder + "/vaskfav.dat",
                      .RenameLog = folder + "/vasklog.vbk",
                      .Executable = folder + "/vaskrenamer",
                      .StartFolder = folder};
}

std::vector<std::string> OwnFilePaths(const ProgramFiles& program, const std::string& table_file_path) {
  return {
      program.Settings,   program.DefaultTable, program.Favorites, program.RenameLog, HistoryFolder(program.RenameLog),
      program.Executable, table_file_path};
}

}  // namespace vask
