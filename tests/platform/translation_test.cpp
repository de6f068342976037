// SPDX-License-Identifier: GPL-3.0-or-later
// The core's marked texts: the source text until the windows set a
// translator, then the translator's text, looked up before counts go in.

#include <gtest/gtest.h>

#include <string>

#include "core/platform/text_format.h"
#include "core/platform/translation.h"

namespace vask {
namespace {

std::u16string Shouting(const char* context, std::u16string_view source) {
  std::u16string out(context, context + std::char_traits<char>::length(context));
  out += u':';
  for (char16_t c : source) out += c == u'個' ? std::u16string(u" files") : std::u16string(1, c);
  return out;
}

TEST(TranslationTest, GivesTheSourceTextUntilATranslatorIsSet) {
  EXPECT_EQ(VASK_TR("Scan", "マッチするファイルが%d個ありました。"), u"マッチするファイルが%d個ありました。");
  SetTranslator(&Shouting);
  EXPECT_EQ(VASK_TR("Scan", "結果"), u"Scan:結果");
  // The format is looked up as written; the counts go into the translated one.
  EXPECT_EQ(FormatCounts(VASK_TR("Scan", "%d個"), {12}), u"Scan:12 files");
  SetTranslator(nullptr);
  EXPECT_EQ(VASK_TR("Scan", "結果"), u"結果");
}

}  // namespace
}  // namespace vask
