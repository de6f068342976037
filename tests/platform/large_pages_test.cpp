// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/platform/large_pages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>

namespace vask::testing {
namespace {

// A vector grows from ordinary pages into large ones and shrinks back, each
// block given back the way it came, and keeps every element on the way.
TEST(LargeVector, KeepsItsElementsAcrossBlocksOfEitherKind) {
  LargeVector<std::uint32_t> numbers(1000);
  std::iota(numbers.begin(), numbers.end(), 0u);
  numbers.resize(5'000'000);  // 20 MB
  std::iota(numbers.begin() + 1000, numbers.end(), 1000u);
  const LargeVector<std::uint32_t> copy(numbers);
  EXPECT_EQ(copy, numbers);
  numbers.resize(10);
  numbers.shrink_to_fit();
  for (std::uint32_t i = 0; i < 10; ++i) EXPECT_EQ(numbers[i], i);
  EXPECT_EQ(copy[4'999'999], 4'999'999u);
}

}  // namespace
}  // namespace vask::testing
