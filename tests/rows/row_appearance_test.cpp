// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/rows/row_appearance.h"

#include <gtest/gtest.h>

#include <string>

#include "core/platform/folder_listing.h"
#include "support/temp_dir.h"

namespace vask::testing {
namespace {

// Pins the colours and tooltips of candidate rows to their status and predicted result. The colour
// tests compare plain Rgb values and need no setup. The tooltip tests create real files, load rows
// together with a listing of that folder into a CandidateList, and then ask for a tip by row
// index.
const RowPrediction kFine{.Result = RowResult::Success};
const RowPrediction kSourceMissing{.Result = RowResult::SourceMissing};

// The new name comes first. Both arguments are strings, so a swapped pair would still compile.
CandidateRow Row(std::string new_name, std::string old_name) {
  return CandidateRow{.NewName = std::move(new_name), .OldName = std::move(old_name)};
}

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};

TEST(RowColors, ContrastRatioRunsFromOneToTwentyOne) {
  EXPECT_DOUBLE_EQ(ContrastRatio(kBlack, kWhite), 21.0);
  EXPECT_DOUBLE_EQ(ContrastRatio(kWhite, kBlack), 21.0);
  EXPECT_DOUBLE_EQ(ContrastRatio(Rgb{204, 255, 238}, Rgb{204, 255, 238}), 1.0);
  EXPECT_NEAR(ContrastRatio(Rgb{118, 118, 118}, kWhite), 4.54, 0.01);  // the lightest grey readable on white
}

// Yellow has a relative luminance of about 0.93, so black on it reaches about 19.6 and white only
// about 1.07.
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
    // The ratios against black and against white multiply to 21, so the better one is at least
    // about 4.58. The 4.5 limit therefore holds for any background as long as the better colour is
    // picked.
    EXPECT_GE(ContrastRatio(ReadableTextOn(background), background), 4.5) << static_cast<int>(status);
  }
}

TEST(RowBackground, WarnsOnPendingRowsOnlyAndApartFromTheStatusColours) {
  const RowPrediction fails{.Result = RowResult::NameTaken};
  const Rgb warning = RowBackground(RowStatus::Pending, fails);
  // The prediction may change the colour of a pending row only. A fine prediction leaves each
  // status its own colour, and a row that has already failed keeps its colour even when the
  // prediction is bad.
  for (RowStatus status : {RowStatus::Pending, RowStatus::Completed, RowStatus::Failed}) {
    EXPECT_NE(warning, StatusColor(status));
    EXPECT_EQ(RowBackground(status, kFine), StatusColor(status));
  }
  EXPECT_EQ(RowBackground(RowStatus::Failed, fails), StatusColor(RowStatus::Failed));
  EXPECT_EQ(RowBackground(RowStatus::Missing, kSourceMissing), StatusColor(RowStatus::Missing));
}

TEST(PredictionTip, NamesThePredictedResultAndTheClashingRow) {
  TempDir folder;
  for (const char* name : {"a", "b", "c"}) folder.CreateFile(name);
  CandidateList list;
  // Rows 0 and 1 both want "x", and row 2 wants an empty name. The order matters, because the tips
  // below are asked for by index.
  list.Replace(folder.Path(), {Row("x", "a"), Row("x", "b"), Row("", "c")},
               files::ListFolderPacked(files::FolderHandle::Open(folder.Path())));
  // The first row to claim "x" gets no tip. The second is the one reported, and its tip names the
  // first by a number counted from 1, so index 0 reads as row 1.
  EXPECT_EQ(PredictionTip(list, 0), u"");
  EXPECT_EQ(PredictionTip(list, 1), u"予想される結果: ファイル名重複\n重なる行: 1行目 a → x");
  EXPECT_EQ(PredictionTip(list, 2), u"予想される結果: ファイル名不正");
}

// A name a token found no value for is predicted to fail with that reason.
TEST(PredictionTip, NamesTheMissingValueOfAToken) {
  TempDir folder;
  folder.CreateFile("a.mp3");
  CandidateList list;
  list.Replace(folder.Path(), {Row("\xF3\xB0\x84\x80 - a.mp3", "a.mp3")},
               files::ListFolderPacked(files::FolderHandle::Open(folder.Path())));
  EXPECT_EQ(PredictionTip(list, 0), u"予想される結果: タグがありません");
}

}  // namespace
}  // namespace vask::testing
