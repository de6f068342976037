#include "app/program_files.h"

namespace vask {

ProgramFiles FilesBesideProgram(const std::string& folder) {
  return ProgramFiles{.Settings = folder + "/vaskrenamer.ini",
                      .DefaultTable = folder + "/vasksetting.vsk",
                      .Favorites = folder + "/vaskfav.dat",
                      .RenameLog = folder + "/vasklog.vbk",
                      .Executable = folder + "/vaskrenamer",
                      .StartFolder = folder};
}

}  // namespace vask
