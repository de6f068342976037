// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/workflow/candidate_list.h"

#include <gtest/gtest.h>

namespace vask {
namespace {

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};

TEST(RowColors, ContrastRatioRunsFromOneToTwentyOne) {
  EXPECT_DOUBLE_EQ(ContrastRatio(kBlack, kWhite), 21.0);
  EXPECT_DOUBLE_EQ(ContrastRatio(kWhite, kBlack), 21.0);
  EXPECT_DOUBLE_EQ(ContrastRatio(Rgb{204, 255, 238}, Rgb{204, 255, 238}), 1.0);
  EXPECT_NEAR(ContrastRatio(Rgb{118, 118, 118}, kWhite), 4.54, 0.01);  // the lightest grey readable on white
}

TEST(RowColors, TextTakesTheColourThatStandsOutMore) {
  EXPECT_EQ(ReadableTextOn(kWhite), kBlack);
  EXPECT_EQ(ReadableTextOn(Rgb{30, 30, 30}), kWhite);
  EXPECT_EQ(ReadableTextOn(Rgb{0, 0, 160}), kWhite);
  EXPECT_EQ(ReadableTextOn(Rgb{255, 255, 0}), kBlack);
}

// Whatever the theme's text colour, every status paints its row in readable colours.
TEST(RowColors, EveryStatusIsReadable) {
  for (RowStatus status : {RowStatus::Pending, RowStatus::Completed, RowStatus::Failed, RowStatus::Missing}) {
    const Rgb background = StatusColor(status);
    EXPECT_GE(ContrastRatio(ReadableTextOn(background), background), 4.5) << static_cast<int>(status);
  }
}

}  // namespace
}  // namespace vask
