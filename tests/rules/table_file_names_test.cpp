// SPDX-License-Identifier: GPL-3.0-or-later
// The table files of the table editor: the names it reads when dropped.

#include <gtest/gtest.h>

#include "core/rules/table_file_names.h"

namespace vask {
namespace {

TEST(IsTableFileName, TakesTheExtensionOfTheFileNameExactly) {
  EXPECT_TRUE(IsTableFileName("/x/rules.vsk"));
  EXPECT_TRUE(IsTableFileName("rules.vsk"));
  EXPECT_TRUE(IsTableFileName("/x.y/a.b.vsk"));
  EXPECT_TRUE(IsTableFileName("/x/.vsk"));
  EXPECT_FALSE(IsTableFileName("/x/rules.VSK"));
  EXPECT_FALSE(IsTableFileName("/x/rules.vsk.bak"));
  EXPECT_FALSE(IsTableFileName("/x.vsk/rules"));
  EXPECT_FALSE(IsTableFileName("/x/vsk"));
  EXPECT_FALSE(IsTableFileName(""));
}

}  // namespace
}  // namespace vask
