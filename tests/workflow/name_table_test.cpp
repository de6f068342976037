// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/workflow/name_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vask::testing {
namespace {

// Names that differ in one byte, in length only, by a NUL, or not at all
// once letter case is ignored: each is a name of its own.
const std::vector<std::string> kAlike = {
    "", "a", "A", "a.txt", "a.txt ", "a.tx", std::string("a\0b", 3), std::string("a\0c", 3), "写真.jpg", "写真.JPG"};

TEST(NameTable, EveryDistinctNameGetsItsOwnNumberInOrder) {
  NameTable table;
  for (std::size_t i = 0; i < kAlike.size(); ++i) EXPECT_EQ(table.Intern(kAlike[i]), i) << i;
  for (std::size_t i = 0; i < kAlike.size(); ++i) EXPECT_EQ(table.Intern(kAlike[i]), i) << i;
  EXPECT_EQ(table.Size(), kAlike.size());
}

TEST(NameTable, FindsOnlyTheNamesItHoldsAndAddsNone) {
  NameTable table;
  EXPECT_EQ(table.Find("a"), std::nullopt);
  for (const std::string_view name : kAlike) table.Intern(name);
  for (std::size_t i = 0; i < kAlike.size(); ++i) EXPECT_EQ(table.Find(kAlike[i]), i) << i;
  EXPECT_EQ(table.Find("not held"), std::nullopt);
  EXPECT_EQ(table.Size(), kAlike.size());
}

// Growing past its room many times over, with and without room reserved,
// the table keeps every number; InternEach numbers as Intern does.
TEST(NameTable, NumbersHoldAsTheTableGrows) {
  std::vector<std::string> names;
  for (int i = 0; i < 20000; ++i) names.push_back("IMG_" + std::to_string(i) + ".JPG");
  NameTable grown, reserved;
  reserved.Reserve(names.size(), 0);
  for (std::size_t i = 0; i < names.size(); ++i) ASSERT_EQ(grown.Intern(names[i]), i);
  std::vector<std::uint32_t> numbers(names.size());
  reserved.InternEach(
      names.size(), [&](std::size_t i) { return std::string_view(names[i]); },
      [&](std::size_t i, std::uint32_t id) { numbers[i] = id; });
  for (std::size_t i = 0; i < names.size(); ++i) {
    ASSERT_EQ(grown.Intern(names[i]), i);
    ASSERT_EQ(numbers[i], i);
  }
  EXPECT_EQ(grown.Size(), names.size());
  EXPECT_EQ(grown.Intern("IMG_20000.JPG"), names.size());
}

TEST(NameTable, ClearForgetsEveryName) {
  NameTable table;
  table.Intern("b");
  table.Clear();
  EXPECT_EQ(table.Size(), 0u);
  EXPECT_EQ(table.Intern("a"), 0u);
  EXPECT_EQ(table.Intern("b"), 1u);
}

}  // namespace
}  // namespace vask::testing
