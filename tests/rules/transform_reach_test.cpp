// SPDX-License-Identifier: GPL-3.0-or-later
// The texts an ICU transform is taken to leave alone: never one it changes.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <unicode/translit.h>

#include "core/rules/transform_reach.h"

namespace vask {
namespace {

// The transforms the README names, and two whose reach is not known.
const char16_t* const kIds[] = {u"Fullwidth-Halfwidth",
                                u"Halfwidth-Fullwidth",
                                u"Hiragana-Katakana",
                                u"Katakana-Hiragana",
                                u"Latin-ASCII",
                                u"Any-Latin; Latin-ASCII",
                                u"NFD; [:Nonspacing Mark:] Remove; NFC",
                                u"Any-Upper",
                                u"Any-Latin"};

std::unique_ptr<icu::Transliterator> Made(const char16_t* id) {
  UErrorCode status = U_ZERO_ERROR;
  UParseError where{};
  std::unique_ptr<icu::Transliterator> made(
      icu::Transliterator::createInstance(icu::UnicodeString(id), UTRANS_FORWARD, where, status));
  EXPECT_TRUE(U_SUCCESS(status));
  return made;
}

// The ID in UTF-8, for a failure's message.
std::string Utf8(const char16_t* id) {
  std::string utf8;
  return icu::UnicodeString(id).toUTF8String(utf8);
}

// True when the transform changes `text`.
bool Changes(const icu::Transliterator& transform, const icu::UnicodeString& text) {
  icu::UnicodeString out(text);
  transform.transliterate(out);
  return out != text;
}

// Every code point, alone, and sequences that normalization or a transform's
// rules join: a text the reach leaves alone is one the transform leaves alone.
TEST(TransformReachTest, NeverSkipsATextTheTransformChanges) {
  const std::vector<icu::UnicodeString> joined = {u"e\u0301",      u"A\u030A.txt",   u"\u304B\u3099", u"\uFF76\uFF9E",
                                                  u"\u1100\u1161", u"a\u0323\u0302", u"\u00E9"};
  for (const char16_t* id : kIds) {
    const auto transform = Made(id);
    ASSERT_TRUE(transform);
    const TransformReach reach(*transform);
    for (UChar32 point = 0; point < 0x30000; ++point) {
      if (point >= 0xD800 && point < 0xE000) continue;
      const icu::UnicodeString text(point);
      if (reach.LeavesAlone(text)) {
        ASSERT_FALSE(Changes(*transform, text)) << Utf8(id) << " U+" << std::hex << point;
      }
    }
    for (const icu::UnicodeString& text : joined) {
      EXPECT_FALSE(reach.LeavesAlone(text) && Changes(*transform, text)) << Utf8(id);
    }
  }
}

// The names a transform cannot change skip it; the reach of case mapping and
// script conversion is not known, so nothing skips them.
TEST(TransformReachTest, SkipsOnlyWhereTheTransformIsKnown) {
  const icu::UnicodeString ascii(u"IMG_0001 trip.JPG");
  const struct {
    const char16_t* Id;
    bool Skips;
  } cases[] = {{u"Fullwidth-Halfwidth", true}, {u"Halfwidth-Fullwidth", false},
               {u"Hiragana-Katakana", true},   {u"Katakana-Hiragana", true},
               {u"Latin-ASCII", true},         {u"NFD; [:Nonspacing Mark:] Remove; NFC", true},
               {u"Any-Upper", false},          {u"Any-Latin; Latin-ASCII", false}};
  for (const auto& each : cases) {
    const auto transform = Made(each.Id);
    EXPECT_EQ(TransformReach(*transform).LeavesAlone(ascii), each.Skips) << Utf8(each.Id);
  }
  EXPECT_FALSE(TransformReach(*Made(u"Latin-ASCII")).LeavesAlone(u"Cr\u00E8me"));
}

}  // namespace
}  // namespace vask
