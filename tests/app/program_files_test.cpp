// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/program_files.h"

#include <gtest/gtest.h>

namespace vask {
namespace {

TEST(ProgramFiles, BesideTheProgramEveryFileLivesInItsFolder) {
  const ProgramFiles files = FilesBesideProgram("/opt/vask");
  EXPECT_EQ(files.Settings, "/opt/vask/vaskrenamer.ini");
  EXPECT_EQ(files.DefaultTable, "/opt/vask/vasksetting.vsk");
  EXPECT_EQ(files.Favorites, "/opt/vask/vaskfav.dat");
  EXPECT_EQ(files.RenameLog, "/opt/vask/vasklog.vbk");
  EXPECT_EQ(files.StartFolder, "/opt/vask");
}

}  // namespace
}  // namespace vask
