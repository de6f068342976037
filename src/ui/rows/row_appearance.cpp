// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/rows/row_appearance.h"

#include <algorithm>
#include <cmath>

#include "core/platform/codepage.h"
#include "core/platform/text_format.h"
#include "core/platform/translation.h"
#include "core/rules/after_tokens.h"

namespace vask {
namespace {

// The share of one sRGB channel in the light a colour gives off.
double LinearChannel(std::uint8_t channel) {
  const double c = channel / 255.0;
  // Dark channels take the straight part of the sRGB curve and the rest the power part, so 0 gives
  // 0 and 255 gives 1.
  return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double RelativeLuminance(Rgb color) {
  // The weights add up to 1, which keeps the result between 0 for black and 1 for white.
  return 0.2126 * LinearChannel(color.Red) + 0.7152 * LinearChannel(color.Green) + 0.0722 * LinearChannel(color.Blue);
}

std::u16string RowText(const CandidateRow& row, std::size_t i) {
  // Rows count from 0 in the list but from 1 in the text: index 0 reads as row 1.
  return FormatCounts(VASK_TR("Prediction", "%d行目 "), {static_cast<long long>(i + 1)}) +
         codepage::ToWide(row.OldName) + u" → " + codepage::ToWide(row.NewName);
}

}  // namespace

Rgb StatusColor(RowStatus status) {
  switch (status) {
    case RowStatus::Completed: return {204, 255, 238};
    case RowStatus::Failed:
    case RowStatus::Missing: return {255, 102, 102};
    case RowStatus::Pending: break;
  }
  return {255, 255, 255};
}

double ContrastRatio(Rgb a, Rgb b) {
  const double la = RelativeLuminance(a);
  const double lb = RelativeLuminance(b);
  // The lighter colour goes on top, so the order of the arguments does not matter. The 0.05 keeps
  // the divisor above zero for black; black against white gives 1.05 / 0.05 = 21.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Rgb ReadableTextOn(Rgb background) {
  constexpr Rgb kBlack{0, 0, 0};
  constexpr Rgb kWhite{255, 255, 255};
  // On the red of a failed row black reaches about 7.3 and white about 2.9, so black is taken; a
  // tie also goes to black.
  return ContrastRatio(background, kBlack) >= ContrastRatio(background, kWhite) ? kBlack : kWhite;
}

Rgb RowBackground(RowStatus status, const RowPrediction& prediction) {
  // A prediction colours a row only while it is pending; after that the status decides.
  if (status == RowStatus::Pending && IsPredictedFailure(prediction)) return {255, 214, 102};
  return StatusColor(status);
}

std::u16string PredictionTip(const CandidateList& list, std::size_t i) {
  const RowPrediction& prediction = list.Predicted(i);
  if (!IsPredictedFailure(prediction)) return {};
  const std::u16string missing = NameMissingValue(list.Row(i).NewName);
  // The missing value is named only when the name itself is the predicted failure; any other
  // result keeps its own text.
  const bool for_missing = prediction.Result == RowResult::NameInvalid && !missing.empty();
  std::u16string tip =
      VASK_TR("Prediction", "予想される結果: ") + (for_missing ? missing : ResultText(prediction.Result));
  // kNoRow stands for no clash and must not reach list.Row as an index.
  if (prediction.ClashRow != kNoRow)
    tip += VASK_TR("Prediction", "\n重なる行: ") + RowText(list.Row(prediction.ClashRow), prediction.ClashRow);
  return tip;
}

}  // namespace vask
