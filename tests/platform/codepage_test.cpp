// SPDX-License-Identifier: GPL-3.0-or-later
// Conversions between file name bytes and UTF-16, in UTF-8 and in Shift-JIS.

#include <gtest/gtest.h>

#include <random>
#include <thread>
#include <vector>

#include "core/platform/codepage.h"
#include "core/platform/codepage_select.h"
#include "core/platform/utf8.h"

namespace vask::codepage {
namespace {

class CodePageTest : public ::testing::Test {
 protected:
  void TearDown() override { ASSERT_TRUE(SetCodePage("UTF-8")); }
};

struct Case {
  const char* code_page;
  std::string ansi;
  std::u16string wide;
};

class RoundTripTest : public CodePageTest, public ::testing::WithParamInterface<Case> {};

TEST_P(RoundTripTest, ConvertsBothWays) {
  const Case& c = GetParam();
  ASSERT_TRUE(SetCodePage(c.code_page));
  EXPECT_EQ(ToWide(c.ansi), c.wide);
  EXPECT_EQ(ToAnsi(c.wide), c.ansi);
  EXPECT_TRUE(RoundTrips(c.ansi));
}

INSTANTIATE_TEST_SUITE_P(
    Names, RoundTripTest,
    ::testing::Values(Case{"UTF-8", "", u""}, Case{"UTF-8", "photo 01.JPG", u"photo 01.JPG"},
                      Case{"UTF-8", "日本語_ファイル.txt", u"日本語_ファイル.txt"},
                      Case{"UTF-8", "\xF0\x9F\x98\x80.png", u"\U0001F600.png"},  // a surrogate pair
                      Case{"UTF-8", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
                      Case{"windows-932", "\x93\xfa\x96\x7b\x8c\xea.txt", u"日本語.txt"},
                      Case{"windows-932", "\xb6\xc0\xb6\xc5", u"ｶﾀｶﾅ"},  // half-width kana, one byte each
                      Case{"windows-932", "\x83\x5c", u"ソ"}));          // trail byte 0x5C, the '\' byte

TEST_F(CodePageTest, ACharacterTheCodePageLacksBecomesAQuestionMark) {
  ASSERT_TRUE(SetCodePage("windows-932"));
  EXPECT_EQ(ToAnsi(u"caf\u00e9.txt"), "caf?.txt");
  EXPECT_EQ(ToAnsi(u"\U0001F600"), "?");
  const std::u16string lone{char16_t(0xD800), u'x'};  // a surrogate without its pair
  EXPECT_EQ(ToAnsi(lone), "?x");
  ASSERT_TRUE(SetCodePage("UTF-8"));
  EXPECT_EQ(ToAnsi(std::u16string{u'a', char16_t(0xD800), u'b', char16_t(0xDC00)}), "a?b?");
}

TEST_F(CodePageTest, InvalidBytesBecomeSubstitutesAndNeverRoundTrip) {
  struct Bytes {
    const char* code_page;
    std::string ansi;
  };
  for (const Bytes& b :
       {Bytes{"UTF-8", "bad\xff.txt"}, Bytes{"UTF-8", "\xc0\xaf"},  // overlong '/'
        Bytes{"UTF-8", "\xed\xa0\x80"},                             // an encoded surrogate
        Bytes{"UTF-8", "cut\xe6\x97"}, Bytes{"windows-932", "\x81\x20"}, Bytes{"windows-932", "cut\x93"}}) {
    SCOPED_TRACE(b.ansi);
    ASSERT_TRUE(SetCodePage(b.code_page));
    std::u16string wide = ToWide(b.ansi);
    EXPECT_FALSE(wide.empty());
    EXPECT_EQ(wide.find(u'/'), std::u16string::npos);
    EXPECT_FALSE(RoundTrips(b.ansi));
  }
}

TEST_F(CodePageTest, NothingIsReadPastTheInput) {
  // The bytes after the view complete the character; they must not be used.
  const std::string utf8 = "a\xe6\x97\xa5";
  EXPECT_EQ(ToWide(std::string_view(utf8).substr(0, 3)).substr(0, 1), u"a");
  EXPECT_EQ(ToWide(std::string_view(utf8).substr(0, 3)).find(u'日'), std::u16string::npos);
  ASSERT_TRUE(SetCodePage("windows-932"));
  const std::string sjis = "a\x93\xfa";
  EXPECT_EQ(ToWide(std::string_view(sjis).substr(0, 2)).find(u'日'), std::u16string::npos);
  EXPECT_EQ(ToWide(std::string_view(sjis).substr(0, 1)), u"a");
}

TEST_F(CodePageTest, LongNamesConvertWhole) {
  std::string ansi;
  std::u16string wide;
  for (int i = 0; i < 5000; ++i) {
    ansi += "\xe3\x81\x82z";
    wide += u"あz";
  }
  EXPECT_EQ(ToWide(ansi), wide);
  EXPECT_EQ(ToAnsi(wide), ansi);
}

TEST_F(CodePageTest, AnUnknownCodePageKeepsTheCurrentOne) {
  ASSERT_TRUE(SetCodePage("windows-932"));
  EXPECT_FALSE(SetCodePage("no-such-code-page"));
  EXPECT_EQ(ToAnsi(u"日"), "\x93\xfa");
}

std::u32string CodePoints(std::u16string_view units) {
  std::u32string points;
  for (std::size_t i = 0; i < units.size(); ++i) {
    const bool pair = i + 1 < units.size() && units[i] >= 0xD800 && units[i] < 0xDC00;
    points += pair ? 0x10000 + ((units[i] - 0xD800) << 10) + (units[i + 1] - 0xDC00) : units[i];
    i += pair;
  }
  return points;
}

// The UTF-8 code page decodes names without a converter: for every byte
// string it must agree with the converter on what round-trips and on the
// characters. Random strings are drawn from bytes around every boundary of
// UTF-8 (lead bytes, continuation bytes, surrogates, the end of Unicode).
TEST_F(CodePageTest, Utf8WithoutAConverterAgreesWithTheConverter) {
  const std::vector<unsigned char> bytes = {0x00, 'a',  '/',  0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC1,
                                            0xC2, 0xDF, 0xE0, 0xE6, 0xED, 0xEE, 0xEF, 0xF0, 0xF4, 0xF5, 0xFE, 0xFF};
  std::mt19937 random(7);
  std::u32string points;
  std::string encoded;
  for (int i = 0; i < 200000; ++i) {
    std::string name;
    for (int n = std::uniform_int_distribution(1, 6)(random); n > 0; --n) {
      name += static_cast<char>(bytes[std::uniform_int_distribution<std::size_t>(0, bytes.size() - 1)(random)]);
    }
    const std::u16string wide = ToWide(name);
    const bool round_trips = ToAnsi(wide) == name;
    ASSERT_EQ(utf8::Decode(name, points), round_trips) << ::testing::PrintToString(name);
    ASSERT_EQ(RoundTrips(name), round_trips) << ::testing::PrintToString(name);
    if (!round_trips) continue;
    ASSERT_EQ(CodePoints(wide), points);
    utf8::Encode(points, encoded);
    ASSERT_EQ(encoded, name);
  }
}

// Each thread converts with a converter of its own: threads converting side
// by side in Shift-JIS get what one thread gets.
TEST_F(CodePageTest, ThreadsConvertSideBySide) {
  ASSERT_TRUE(SetCodePage("windows-932"));
  EXPECT_FALSE(IsUtf8());
  const std::string name = "\x93\xfa\x96\x7b\x8c\xea.txt";
  std::vector<int> wrong(4);
  {
    std::vector<std::jthread> threads;
    for (int& count : wrong) {
      threads.emplace_back([&] {
        for (int i = 0; i < 20000; ++i) count += ToWide(name) != u"日本語.txt" || !RoundTrips(name);
      });
    }
  }
  EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

}  // namespace
}  // namespace vask::codepage
