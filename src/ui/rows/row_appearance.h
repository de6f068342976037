// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How a list of candidate rows shows a row: its colours, readable whatever the
// status, and the tip that tells what the next batch is predicted to do.

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/workflow/candidate_list.h"
#include "core/workflow/prediction.h"

namespace vask {

// A colour as red, green and blue.
struct Rgb {
  std::uint8_t Red, Green, Blue;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};
// The background of a row: white, light green when completed, light red when
// failed or missing.
Rgb StatusColor(RowStatus status);

// The contrast ratio of two colours, from 1 (the same) to 21 (black on white),
// by their relative luminance in sRGB.
double ContrastRatio(Rgb a, Rgb b);
// Black or white, whichever stands out more against `background`.
Rgb ReadableTextOn(Rgb background);

// The background of a pending row predicted to fail: amber, apart from the
// status colours; every other row keeps the colour of its status.
Rgb RowBackground(RowStatus status, const RowPrediction& prediction);

// The tooltip of row i: the predicted result and, for a clash with another
// row, that row. Empty when the row is not predicted to fail.
std::u16string PredictionTip(const CandidateList& list, std::size_t i);

}  // namespace vask
