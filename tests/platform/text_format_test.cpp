// SPDX-License-Identifier: GPL-3.0-or-later
// Counts put into the program's "%d" message texts.

#include <gtest/gtest.h>

#include "core/platform/text_format.h"

namespace vask {
namespace {

TEST(FormatCountsTest, ReplacesEachPercentDInOrder) {
  EXPECT_EQ(FormatCounts(u"%d件のファイルをリネームしました。", {3}), u"3件のファイルをリネームしました。");
  EXPECT_EQ(FormatCounts(u"成功: %d 失敗: %d", {12, 0}), u"成功: 12 失敗: 0");
  EXPECT_EQ(FormatCounts(u"%d%d", {-1, 2147483648LL}), u"-12147483648");
  EXPECT_EQ(FormatCounts(u"no count", {5}), u"no count");
  // A "%d" without a number stays as written; other '%' signs are plain text.
  EXPECT_EQ(FormatCounts(u"%d and %d", {1}), u"1 and %d");
  EXPECT_EQ(FormatCounts(u"100% %s %", {}), u"100% %s %");
}

}  // namespace
}  // namespace vask
