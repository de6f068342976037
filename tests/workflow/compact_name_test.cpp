// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/workflow/compact_name.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace vask::testing {
namespace {

// Names either side of the longest kept in place, the longest a file system
// takes, and bytes a name on Linux may hold (a NUL only in a row read back).
const std::vector<std::string> kNames = {"",
                                         "a",
                                         std::string(15, 'b'),
                                         std::string(16, 'c'),
                                         std::string(23, 'd'),
                                         std::string(24, 'e'),
                                         std::string(255, 'f'),
                                         std::string("a\0b", 3),
                                         "写真\r\n.jpg",
                                         "\xff\xfe.txt"};

// The name as it was given, NUL-terminated after its bytes.
void ExpectHolds(const CompactName& held, const std::string& name) {
  EXPECT_EQ(held.view(), name);
  EXPECT_EQ(held.size(), name.size());
  EXPECT_EQ(held.empty(), name.empty());
  EXPECT_EQ(held.c_str()[name.size()], '\0');
  EXPECT_EQ(std::memcmp(held.c_str(), name.data(), name.size()), 0);
}

TEST(CompactName, HoldsEveryNameByteForByteThroughCopiesAndMoves) {
  for (const std::string& name : kNames) {
    SCOPED_TRACE(name.size());
    CompactName held(name);
    ExpectHolds(held, name);
    CompactName copy = held;
    ExpectHolds(copy, name);
    CompactName moved = std::move(copy);
    ExpectHolds(moved, name);
    ExpectHolds(copy, "");  // a name moved from is left empty
    for (const std::string& other : kNames) {
      CompactName assigned(other);
      assigned = held;
      ExpectHolds(assigned, name);
      assigned = std::move(moved);
      ExpectHolds(assigned, name);
      moved = other;
      ExpectHolds(moved, other);
      moved = held;
    }
  }
}

TEST(CompactName, TakesItsOwnBytesAndItself) {
  for (const std::string& name : kNames) {
    CompactName held(name);
    held = held.view();
    ExpectHolds(held, name);
    CompactName& same = held;
    held = same;
    held = std::move(same);
    ExpectHolds(held, name);
    held = held.view().substr(1 % (name.size() + 1));
    ExpectHolds(held, name.substr(1 % (name.size() + 1)));
  }
}

TEST(CompactName, ComparesAsItsBytes) {
  EXPECT_EQ(CompactName("a.txt"), "a.txt");
  EXPECT_EQ(CompactName(std::string(30, 'x')), std::string(30, 'x'));
  EXPECT_NE(CompactName(std::string("a\0b", 3)), std::string("a\0c", 3));
  EXPECT_NE(CompactName(std::string(23, 'x')), std::string(24, 'x'));
  EXPECT_LT(CompactName("a"), CompactName(std::string(24, 'a')));
  EXPECT_EQ(sizeof(CompactName), 24u);
}

}  // namespace
}  // namespace vask::testing
