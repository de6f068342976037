// SPDX-License-Identifier: GPL-3.0-or-later
// Tokens in the after text: what the engine made of them before, how they
// are read and refused, and what they expand to.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <string>

#include "core/platform/codepage.h"
#include "core/platform/photo_date.h"
#include "core/rules/after_tokens.h"
#include "core/rules/rule_editing.h"
#include "core/rules/rule_engine.h"
#include "core/rules/rule_state.h"
#include "core/rules/table_file.h"
#include "support/exif_jpeg.h"
#include "support/music_file.h"
#include "support/rule_rows.h"
#include "support/scoped_env.h"
#include "support/table_file_bytes.h"
#include "support/temp_dir.h"

namespace vask {
namespace {

// The engine's own reading of a format, with no token expanded.
std::u16string EngineFormat(const std::u16string& format) { return ApplyRule(u"a", CompilePattern(u"(a)"), format); }

// Each token is plain text to the engine's Perl-style format, so a table
// that works without tokens means today what it meant before them.
TEST(AfterTokens, TheEngineReadsEveryTokenAsPlainText) {
  for (const std::u16string token :
       {u"${#}", u"${#:4}", u"${#:4:10}", u"${#:4:10:5}", u"${mtime:%Y-%m-%d}", u"${exif:%Y%m%d_%H%M%S}"}) {
    // Both readers are checked on the same text: the engine passes it through unchanged, while
    // AfterText finds a token in it.
    EXPECT_EQ(EngineFormat(token), token);
    EXPECT_TRUE(AfterText(token).HasTokens());
  }
  // The engine would copy these into file names as they stand, so CheckAfterText has to report
  // them.
  for (const std::u16string malformed : {u"${mtime:}", u"${#:1000}", u"${date:%Y}", u"${#:4"}) {
    EXPECT_EQ(EngineFormat(malformed), malformed);
    EXPECT_NE(CheckAfterText(malformed), u"");
  }
}

// What the engine reads as placeholders stays the engine's: no token is read there.
TEST(AfterTokens, TheEnginesOwnPlaceholdersAreNoTokens) {
  // Each row fixes the engine's result and the absence of a token. In "$+{${#}}" the engine ends
  // the name at the first "}", finds no such group and leaves the second "}". In "\\${#}" the
  // backslash takes the "$", so what follows is text.
  const struct {
    std::u16string format;
    std::u16string engine;  // what the engine makes of it on the match "a"
  } cases[] = {
      {u"${1}", u"a"},          {u"$+{name}", u""},     {u"${MATCH}", u"a"},      {u"${^MATCH}", u"a"},
      {u"\\${#}", u"${#}"},     {u"$${#}", u"${#}"},    {u"$+{${#}}", u"}"},      {u"${ #}", u"${ #}"},
      {u"${Name}", u"${Name}"}, {u"${x y}", u"${x y}"}, {u"${never", u"${never"}, {u"$", u"$"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EngineFormat(c.format), c.engine) << std::string(c.format.begin(), c.format.end());
    EXPECT_FALSE(AfterText(c.format).HasTokens()) << std::string(c.format.begin(), c.format.end());
    // Not being a token is no error. The unclosed "${never" passes as text here, while "${#:4" in
    // the next test is refused as an unclosed token.
    EXPECT_EQ(CheckAfterText(c.format), u"");
  }
}

// Most messages quote the token alone, without the text around it: "x_${counter}" reports
// "${counter}". A long token is cut to its first 24 characters and an ellipsis. A bad date
// directive is quoted by itself, so "%1000Y" is reported as "%1".
TEST(AfterTokens, MalformedTokensAreRefusedWithTheirText) {
  const struct {
    std::u16string after;
    std::u16string error;
  } cases[] = {
      {u"${#:1000}", u"連番の桁数は1から20までです: ${#:1000}"},
      {u"${#:0}", u"連番の桁数は1から20までです: ${#:0}"},
      {u"${#:21}", u"連番の桁数は1から20までです: ${#:21}"},
      {u"${#:a}", u"連番の書式が正しくありません: ${#:a}"},
      {u"${#x}", u"連番の書式が正しくありません: ${#x}"},
      {u"${#:}", u"連番の書式が正しくありません: ${#:}"},
      {u"${#:1:2:3:4}", u"連番の書式が正しくありません: ${#:1:2:3:4}"},
      {u"${#:3:1:0}", u"連番の開始値は0から999999999まで、増分は1から999999999までです: ${#:3:1:0}"},
      {u"${#:3:1000000000}", u"連番の開始値は0から999999999まで、増分は1から999999999までです: ${#:3:1000000000}"},
      {u"${mtime}", u"日付の書式がありません: ${mtime}"},
      {u"${exif:}", u"日付の書式がありません: ${exif:}"},
      {u"${mtime:" + std::u16string(10000, u'Y') + u"}",
       u"日付の書式は64文字までです: ${mtime:" + std::u16string(16, u'Y') + u"…"},
      {u"${mtime:%Y%n}", u"日付の書式に使えない指定があります: %n"},
      {u"${exif:%t}", u"日付の書式に使えない指定があります: %t"},
      {u"${exif:%Q}", u"日付の書式に使えない指定があります: %Q"},
      {u"${exif:%1000Y}", u"日付の書式に使えない指定があります: %1"},
      {u"${exif:%Y%}", u"日付の書式に使えない指定があります: %"},
      {u"${date:%Y}", u"不明なトークンです: ${date:%Y}"},
      {u"x_${counter}", u"不明なトークンです: ${counter}"},
      {u"${#:4", u"トークンが閉じていません: ${#:4"},
      {u"${#:3:time}", u"連番の書式が正しくありません: ${#:3:time}"},
      {u"${#:mtime}", u"連番の書式が正しくありません: ${#:mtime}"},
      {u"${#:3:mtime:1}", u"連番の書式が正しくありません: ${#:3:mtime:1}"},
      {u"${dir:0}", u"フォルダの階層は1から64までです: ${dir:0}"},
      {u"${dir:x}", u"フォルダの階層は1から64までです: ${dir:x}"},
      {u"${dir:1:2}", u"フォルダの書式が正しくありません: ${dir:1:2}"},
      {u"${num:0}", u"桁数は1から20までです: ${num:0}"},
      {u"${num:3:1}", u"数値に足す数は+Nか-Nで、Nは999999999までです: ${num:3:1}"},
      {u"${num:3:+}", u"数値に足す数は+Nか-Nで、Nは999999999までです: ${num:3:+}"},
      {u"${num:3:+1:2}", u"数値の書式が正しくありません: ${num:3:+1:2}"},
      {u"${tr}", u"変換の名前がありません: ${tr}"},
      {u"${tr:No-Such-Transform}", u"ICUが知らない変換です: ${tr:No-Such-Transform}"},
      {u"${tag}", u"タグの書式が正しくありません: ${tag}"},
      {u"${tag:composer}", u"不明なタグです: ${tag:composer}"},
      {u"${tag:artist:2}", u"桁数は番号のタグにだけ付けられます: ${tag:artist:2}"},
      {u"${tag:track:21}", u"桁数は1から20までです: ${tag:track:21}"},
      {u"${mtime:%Y", u"トークンが閉じていません: ${mtime:%Y"},
  };
  for (const auto& c : cases) {
    // The added line break must not show up in the message. This matters most for an unclosed
    // token, which has no "}" to end the quoted text.
    EXPECT_EQ(CheckAfterText(c.after + u"\n"), c.error);
    EXPECT_THROW(AfterText{c.after}, std::runtime_error);
    // The rule is left out of the compiled table, as one the engine rejects.
    RuleState rules;
    // The second rule is valid, so a count of 1 shows that the bad rule was dropped without taking
    // the table with it.
    testing::SetRuleRows(rules, {{u"a", c.after}, {u"b", u"c"}});
    EXPECT_EQ(rules.ValidRuleCount(), 1);
    EXPECT_EQ(CheckRuleTexts(u"a", c.after), c.error);
  }
  // These sit on the accepted limits: 20 digits, a start and step of 999999999, and 64 folder
  // levels. A counter's fourth or last field may also be a word such as "exif" or "size", though
  // "mtime" is refused above.
  for (const std::u16string good :
       {u"${#}", u"${#:20:999999999:999999999}", u"${mtime:%-d %^a %Ey %Od %%}", u"", u"${#:3:1:1:exif}",
        u"${#:2:size}", u"${dir}", u"${dir:64}", u"${num}", u"${num:3:-999999999}",
        u"${tr:NFD; [:Nonspacing Mark:] Remove; NFC}", u"${tag:albumartist}", u"${tag:disc:2}"})
    EXPECT_EQ(CheckAfterText(good), u"");
  EXPECT_NE(CheckRuleTexts(u"(", u"${#}"), u"");  // the pattern's error first
}

// The number passed in counts from 0 and the result is start + number * step, with start and step
// 1 when left out. For "${#:4:10:5}" and number 2 that is 10 + 2 * 5 = 20, padded to "0020". The
// width is a minimum, so "${#:2}" still gives "123". The case ending in 2999999997 needs more than
// a signed 32-bit integer.
TEST(AfterTokens, CountersGiveTheirNumberPaddedAndTheirMarkWhileUnnumbered) {
  const struct {
    std::u16string after;
    std::int64_t number;
    std::string expected;
  } cases[] = {
      {u"${#}", 0, "1"},
      {u"${#}", 9, "10"},
      {u"${#:4}", 0, "0001"},
      {u"${#:2}", 122, "123"},
      {u"${#:3:0}", 0, "000"},
      {u"${#:4:10:5}", 2, "0020"},
      {u"${#:1:999999999:999999999}", 2, "2999999997"},
      {u"${#:20}", 0, "00000000000000000001"},
      {u"IMG_${#:2}_${#:3:100}.jpg", 4, "IMG_05_104.jpg"},
  };
  for (const auto& c : cases) {
    RuleState rules;
    testing::SetRuleRows(rules, {{u"^.*$", c.after}});
    EXPECT_TRUE(rules.UsesCounter());
    EXPECT_FALSE(rules.UsesDates());
    // Null dates are enough here, since UsesDates has just reported that no rule asks for one. Two
    // counters in one text share the number: 4 gives "05" from start 1 and "104" from start 100.
    EXPECT_EQ(rules.TransformName("x", {.Number = c.number, .Dates = nullptr}), c.expected);
  }
  RuleState rules;
  testing::SetRuleRows(rules, {{u"^x", u"${#}"}});
  EXPECT_EQ(rules.TransformName("x.txt"), "\xF3\xB0\x80\x80.txt");  // U+F0000
}

// When only the last rule numbers, a scan fills the counter's marks in
// instead of running the rules again: the same names either way.
TEST(AfterTokens, OnlyALastRuleOfOneCounterIsFilledIn) {
  // Filling in needs a single counter format in the last rule. The same counter twice is allowed,
  // even beside a date. A later rule could match the digits themselves, and two widths would need
  // two different texts, so both of those cases give no counter.
  const struct {
    testing::RuleRows rules;
    bool filled;
  } cases[] = {
      {{{u"^a", u"${#:3}"}}, true},
      {{{u"x", u"y"}, {u"a", u"${#:2}_${exif:%Y}_${#:2}"}}, true},
      {{{u"^a", u"${#}"}, {u"txt", u"md"}}, false},
      {{{u"a", u"${#:2}${#:3}"}}, false},
      {{{u"a", u"b"}}, false},
  };
  for (const auto& c : cases) {
    RuleState rules;
    testing::SetRuleRows(rules, c.rules);
    const auto counter = rules.LastRuleCounter();
    // An assertion that stops the test, because the counter is dereferenced below.
    ASSERT_EQ(counter.has_value(), c.filled);
    if (!counter) continue;
    for (std::int64_t number : {0, 41}) {
      const std::u16string digits = CounterDigits(*counter, number);
      // The left side runs the rules without a number and then replaces the marks of the last
      // valid rule, given by its index from 0. The right side runs them with the number. For 41
      // the second case puts "42" in both places. "^a" does not match "xa.txt", so the first case
      // also shows that a name without marks stays as it is.
      EXPECT_EQ(FillCounterMarks(rules.TransformName("xa.txt"), rules.ValidRuleCount() - 1,
                                 std::string(digits.begin(), digits.end())),
                rules.TransformName("xa.txt", {.Number = number, .Dates = nullptr}));
    }
  }
  EXPECT_TRUE(NameHoldsCounterMark("a\xF3\xB0\x80\x80"));
  EXPECT_FALSE(NameHoldsCounterMark("a"));
}

// ${num} and ${tr} stand for each match of their rule in turn.
TEST(AfterTokens, NumbersAndTransformsActOnEachMatch) {
  // The matched text is read as a number, changed and then padded, so "12" with "-10" gives "2"
  // and "9" with "+1" gives "10". Leading zeros are lost in "${num}" but kept in "$&", and
  // fullwidth digits count as digits. Each match is handled separately, which is why both numbers
  // in the first name are padded.
  const testing::OneRuleCase cases[] = {
      {u"\\d+", u"${num:3}", "ep7 take 12.mkv", "ep007 take 012.mkv"},
      {u"(?<=ep)\\d+", u"${num:2:+1}", "ep9.mkv", "ep10.mkv"},
      {u"(?<=ep)\\d+", u"${num:1:-10}", "ep12.mkv", "ep2.mkv"},
      {u"[０-９]+", u"${num:2}", "第７話.mp4", "第07話.mp4"},
      {u"^\\d+", u"${num}_$&", "007.txt", "7_007.txt"},
      {u"^.+(?=\\.)", u"${tr:Fullwidth-Halfwidth}", "ＡＢＣ１２３.txt", "ABC123.txt"},
      {u"^.+(?=\\.)", u"${tr:Hiragana-Katakana}", "ひらがな.txt", "ヒラガナ.txt"},
      {u"^.+(?=\\.)", u"${tr:Latin-ASCII}", "Crème brûlée.txt", "Creme brulee.txt"},
      {u"[^.]+", u"${tr:NFD; [:Nonspacing Mark:] Remove; NFC}", "Ça où.été", "Ca ou.ete"},
      // A value holding a $ or a \\ is text to the format.
      {u"^.+", u"${tr:Any-Upper}", "a$1\\x", "A$1\\X"},
  };
  testing::ExpectOneRuleNames(cases);
  // A match that is no number, or a number below 0, gives the name no number.
  for (const auto& [after, name] : {std::pair{u"${num:2}", "a.txt"}, std::pair{u"${num:2:-5}", "3.txt"}}) {
    // The second case computes 3 - 5 = -2. In both cases the result carries a mark that
    // NameMissingValue turns into the reason, so the failure can be told from the name alone.
    RuleState rules;
    testing::SetRuleRows(rules, {{u"^[^.]+", after}});
    const std::string result = rules.TransformName(name);
    EXPECT_EQ(NameMissingValue(result), u"数値がありません") << result;
  }
}

TEST(AfterTokens, FolderTokensNameTheFoldersAboveAndMarkTheNameAboveTheRoot) {
  RuleState rules;
  // Levels count upwards from the folder that holds the file: 1 is its own folder, 2 the one
  // above.
  testing::SetRuleRows(rules, {{u"^a", u"${dir}-${dir:2}-${dir:3}"}});
  const auto named = [&](std::string_view folder) { return rules.TransformName("a.txt", {.Folder = folder}); };
  // These paths need not exist, so they are resolved as text: "x/.." cancels out, and "." and a
  // trailing slash add no level. "/home/x" has only two levels, so "${dir:3}" finds nothing there.
  // With no folder given at all, placeholders appear instead of a missing value.
  EXPECT_EQ(named("/home/写真/2019"), "2019-写真-home.txt");
  EXPECT_EQ(named("/home/x/../写真/./2019/"), "2019-写真-home.txt");
  EXPECT_EQ(NameMissingValue(named("/home/x")), u"その階層のフォルダがありません");
  EXPECT_EQ(rules.TransformName("a.txt"), "〈フォルダ〉-〈フォルダ〉-〈フォルダ〉.txt");
}

// A value is plain text to the engine: digits after a group reference stay
// digits, and a date format's $ and \ stay themselves.
TEST(AfterTokens, ValuesNeverActAsFormatDirectives) {
  // The expected hours are in UTC, so the zone has to be set, and tzset called, before any date is
  // formatted.
  testing::ScopedEnv zone("TZ", "UTC");
  tzset();
  testing::TempDir dir;
  const std::string path = dir.CreateFile("a.txt");
  const timespec times[2] = {{1796120430, 0}, {1796120430, 0}};  // 2026-12-01 10:20:30
  // The file time is set before FileDates is built, so the dates below come from this fixed time
  // and not from the moment the file was created.
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  FileDates dates(AT_FDCWD, path);
  // With number 6 the counter gives 7. In "$1${#:3}" the digits "007" must not join the reference
  // and turn it into group 1007. The case escape is the one directive that still acts on a value:
  // "\\U" makes "Dec" into "DEC".
  const struct {
    std::u16string before, after;
    std::string expected;
  } cases[] = {
      {u"^(a)", u"$1${#:3}", "a007.txt"},
      {u"^(a)", u"${1}${#}", "a7.txt"},
      {u"^a", u"${mtime:$1\\%Y$&(?:)}", "$1\\2026$&(?:).txt"},
      {u"^a", u"\\U${mtime:%b}", "DEC.txt"},
      {u"^a", u"${mtime:%Y-%m-%d %H.%M}", "2026-12-01 10.20.txt"},
      {u"^a", u"${exif:%Y}", "2026.txt"},  // no photo: the file time
      {u"^a", u"${mtime:年%Y月}", "年2026月.txt"},
      {u"^a", u"${dir:1}", "$1\\x.txt"},
  };
  for (const auto& c : cases) {
    RuleState rules;
    testing::SetRuleRows(rules, {{c.before, c.after}});
    EXPECT_EQ(rules.TransformName("a.txt", {.Number = 6, .Dates = &dates, .Folder = "/tmp/$1\\x"}), c.expected);
  }
  // A file without dates leaves the name to the rules that need none.
  FileDates gone(AT_FDCWD, dir / "gone.txt");
  // Only the rule that needs the date is passed over: "a" stays and the second rule still turns
  // "txt" into "md". A missing number, by contrast, marks the name.
  RuleState rules;
  testing::SetRuleRows(rules, {{u"^a", u"${mtime:%Y}"}, {u"txt", u"md"}});
  EXPECT_EQ(rules.TransformName("a.txt", {.Number = 0, .Dates = &gone}), "a.md");
  tzset();
}

// Tokens are text in the after line: a table holding them is written and
// read back byte for byte.
TEST(AfterTokens, ATableWithTokensSurvivesASaveAndARead) {
  testing::TempDir dir;
  RuleState rules;
  // The last rule is malformed on purpose. Saving must keep its text, although compiling would
  // leave it out.
  testing::FillRuleRows(
      rules,
      {{u"^IMG_(\\d+)", u"${exif:%Y-%m-%d}_${#:4:10:5}_$1"}, {u"x", u"${mtime:%H時%M分}"}, {u"y", u"${#:1000}"}});
  const std::string path = dir / "tokens.vsk";
  ASSERT_TRUE(WriteRuleTableFile(path, rules));
  // The first save is kept in memory because the second one below overwrites the same file.
  // Comparing the two shows that reading a table loses nothing that writing needs.
  const std::string bytes = dir.Read("tokens.vsk");
  EXPECT_EQ(bytes, testing::TableFileBytes({{u"^IMG_(\\d+)", u"${exif:%Y-%m-%d}_${#:4:10:5}_$1"},
                                            {u"x", u"${mtime:%H時%M分}"},
                                            {u"y", u"${#:1000}"}}));
  RuleState read;
  ReadRuleTableFile(path, read);
  EXPECT_EQ(read.RuleTexts(), rules.RuleTexts());
  ASSERT_TRUE(WriteRuleTableFile(path, read));
  EXPECT_EQ(dir.Read("tokens.vsk"), bytes);
}

TEST(AfterTokens, TheTableTestShowsTheFirstNumberAndTheSamplesDatesOrPlaceholders) {
  testing::ScopedEnv zone("TZ", "UTC");
  tzset();
  testing::TempDir dir;
  dir.CreateFile("IMG_1.JPG", testing::PhotoJpeg("2019:07:04 08:09:10"));
  RuleState rules;
  // The second rule works on the output of the first, so the hyphens of the inserted date become
  // dots: "2019-07-04_0010.jpg" ends as "2019.07.04_0010.jpg". The counter shows its start, 10, in
  // four digits.
  testing::FillRuleRows(rules, {{u"^IMG_\\d+\\.JPG$", u"${exif:%Y-%m-%d}_${#:4:10}.jpg"}, {u"-", u"."}});
  EXPECT_EQ(RunTableTest(rules, u"IMG_1.JPG", dir.Path()), u"2019.07.04_0010.jpg");
  // The folder holds no IMG_2.JPG, so the date falls back to a placeholder, just as it does below
  // when no folder is given. The counter needs no file and is shown either way.
  EXPECT_EQ(RunTableTest(rules, u"IMG_2.JPG", dir.Path()), u"〈撮影日時〉_0010.jpg");
  EXPECT_EQ(RunTableTest(rules, u"IMG_1.JPG"), u"〈撮影日時〉_0010.jpg");
  testing::FillRuleRows(rules, {{u"^IMG", u"${#:1000}"}, {u"JPG", u"jpg"}});
  EXPECT_EQ(RunTableTest(rules, u"IMG_1.JPG", dir.Path()), u"IMG_1.jpg");  // the malformed rule is skipped
  tzset();
}

TEST(AfterTokens, TheTableTestShowsTheSamplesTagsFolderAndNumbers) {
  testing::TempDir dir;
  dir.CreateFile("07.mp3", testing::Mp3({{"TPE1", "Artist"}, {"TRCK", "7"}}));
  // The last part of the temporary path is what "${dir}" should give. This relies on the path
  // having no trailing slash, which would leave the expected name empty.
  const std::u16string folder = codepage::ToWide(dir.Path().substr(dir.Path().rfind('/') + 1));
  RuleState rules;
  // Each token has its own source: "${num}" reads the "07" in the name and adds 1, the track and
  // artist come from the file's tags, and "${dir}" comes from the folder path.
  testing::FillRuleRows(rules, {{u"^\\d+", u"${num:3:+1}_${tag:track:2}_${tag:artist}_${dir}"}});
  EXPECT_EQ(RunTableTest(rules, u"07.mp3", dir.Path()), u"008_07_Artist_" + folder + u".mp3");
  // Without a folder only the number is known, since it comes from the sample name itself. In the
  // next check the folder is given but holds no 08.mp3, so the folder name appears while both tags
  // stay placeholders.
  EXPECT_EQ(RunTableTest(rules, u"07.mp3"), u"008_〈タグ〉_〈タグ〉_〈フォルダ〉.mp3");
  EXPECT_EQ(RunTableTest(rules, u"08.mp3", dir.Path()), u"009_〈タグ〉_〈タグ〉_" + folder + u".mp3");
}

}  // namespace
}  // namespace vask
