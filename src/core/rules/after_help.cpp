// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/rules/after_help.h"

#include <array>

#include "core/platform/translation.h"

namespace vask {
namespace {

// Keeps the help as one constant table and hands it out two ways: as raw rows, or joined into a
// single translated string. The table is built at compile time and so holds source texts;
// translation happens on each AfterHelpText call, through the translator set at that moment. This
// name must equal the context literal in the table's marks, because VASK_TR_NOOP drops its context
// and the lookup of Gives passes this one instead.
constexpr const char* kContext = "AfterHelp";

// The array's size is deduced from its rows. A trailing true sets ReadsTheFile; rows without it
// keep false. In the ${num:3:+1} row, the match 7 becomes 8 and is padded to three digits, giving
// p008.png.
constexpr std::array kAfterHelpRows{
    AfterHelpRow{u"$1 … $9", VASK_TR_NOOP("AfterHelp", "その番号の ( ) にマッチした文字列"), u"^(.*)\\.jpeg$",
                 u"$1.jpg", u"a.jpeg", u"a.jpg"},
    AfterHelpRow{u"$&", VASK_TR_NOOP("AfterHelp", "マッチした文字列全体"), u"^.*$", u"new_$&", u"a.txt", u"new_a.txt"},
    AfterHelpRow{u"\\U … \\E, \\L … \\E", VASK_TR_NOOP("AfterHelp", "\\E までを大文字に、小文字に"), u"^(.*)\\.txt$",
                 u"\\U$1\\E.txt", u"memo.txt", u"MEMO.txt"},
    AfterHelpRow{u"\\u, \\l",
                 VASK_TR_NOOP("AfterHelp", "次の1文字を大文字に、小文字に (\\L、\\U と並べても Perl と同じ)"),
                 u"(\\w+)", u"\\u\\L$1", u"this IS.txt", u"This Is.Txt"},
    AfterHelpRow{u"$$, \\$", VASK_TR_NOOP("AfterHelp", "文字 $ そのもの"), u"^", u"$$", u"5.txt", u"$5.txt"},
    AfterHelpRow{u"${#:WIDTH:START:STEP:ORDER}",
                 VASK_TR_NOOP("AfterHelp",
                              "連番: START (1) から STEP (1) ずつ、WIDTH 桁 (1) に0で埋めて、ORDER (name, mtime, "
                              "exif, size, list) の順に番号を付けます。右から省略できます"),
                 u"^IMG_\\d+\\.JPG$", u"holiday_${#:3}.jpg", u"IMG_2.JPG", u"holiday_001.jpg"},
    AfterHelpRow{u"${mtime:FORMAT}", VASK_TR_NOOP("AfterHelp", "ファイルの更新日時 (FORMAT は strftime の書式)"),
                 u"^(.*)\\.txt$", u"${mtime:%Y-%m-%d}_$1.txt", u"notes.txt", u"2026-12-01_notes.txt", true},
    AfterHelpRow{u"${exif:FORMAT}", VASK_TR_NOOP("AfterHelp", "写真の撮影日時 (なければ更新日時)"),
                 u"^IMG_(\\d+)\\.JPG$", u"${exif:%Y%m%d_%H%M%S}_$1.jpg", u"IMG_1234.JPG", u"20261201_103015_1234.jpg",
                 true},
    AfterHelpRow{u"${dir}, ${dir:N}", VASK_TR_NOOP("AfterHelp", "ファイルのフォルダの名前、N 階層上のフォルダの名前"),
                 u"^", u"${dir}_", u"a.jpg", u"trip_a.jpg"},
    AfterHelpRow{u"${num:WIDTH}, ${num:WIDTH:+N}, ${num:WIDTH:-N}",
                 VASK_TR_NOOP("AfterHelp", "マッチした数に N を足して (引いて) WIDTH 桁に0で埋めたもの"), u"\\d+",
                 u"${num:3:+1}", u"p7.png", u"p008.png"},
    AfterHelpRow{u"${tr:ID}", VASK_TR_NOOP("AfterHelp", "マッチした文字列を ICU の変換 ID で変換したもの"), u"^.*$",
                 u"${tr:Hiragana-Katakana}", u"めも.txt", u"メモ.txt"},
    AfterHelpRow{u"${tag:NAME}, ${tag:NAME:WIDTH}",
                 VASK_TR_NOOP("AfterHelp", "音楽ファイルのタグ (artist, title, album, track...)、数は WIDTH 桁に"),
                 u"^.*\\.mp3$", u"${tag:track:2} ${tag:title}.mp3", u"x.mp3", u"01 Intro.mp3", true},
};

}  // namespace

// The span views static storage, so it stays valid after the call. Gives is still untranslated in
// these rows.
std::span<const AfterHelpRow> AfterHelpRows() { return kAfterHelpRows; }

std::u16string AfterHelpText() {
  std::u16string text;
  for (const AfterHelpRow& row : kAfterHelpRows) {
    // Text is empty only before the first row, so blank lines fall between entries, with none at
    // the start or end.
    if (!text.empty()) text += u"\n\n";
    text.append(row.Written).append(u"  ").append(Translate(kContext, row.Gives)).append(u"\n    ");
    // Patterns, sample and result go in untranslated; only this label and Gives change with the
    // language.
    text.append(VASK_TR("AfterHelp", "例: "))
        .append(row.Before)
        .append(u"  →  ")
        .append(row.After)
        .append(u":  ")
        .append(row.Sample)
        .append(u" → ")
        .append(row.Result);
  }
  return text;
}

}  // namespace vask
