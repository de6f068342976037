// SPDX-License-Identifier: GPL-3.0-or-later
// The predictions of a batch of 1,000,000 rows of which 1% clash (half with
// files no row moves, half with the row before), worked out from nothing, as
// after a scan, and again after the user edits one row's new name.
// Nothing here touches the disk: the listing is made in memory.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_support.h"
#include "core/workflow/prediction.h"

namespace vask {
namespace {

constexpr int kRows = 1'000'000;
constexpr int kClashEvery = 200;  // one row in 200 clashes with a file, one in 200 with its neighbour
constexpr std::size_t kEditedRow = kRows / 2 + 7;

struct Batch {
  std::vector<CandidateRow> Rows;
  files::PackedListing Listing;
};

const Batch& MillionRows() {
  static const Batch batch = [] {
    Batch made;
    const auto from = bench::NumberedNames("IMG_%07d.JPG", kRows);
    const auto to = bench::NumberedNames("photo_%07d.jpg", kRows);
    made.Rows.reserve(kRows);
    for (int i = 0; i < kRows; ++i) {
      made.Listing.Add(from[i], false);
      if (i % kClashEvery == 0) made.Listing.Add(to[i], false);  // a file that stays
      const bool same_as_before = i % kClashEvery == kClashEvery / 2;
      made.Rows.push_back(CandidateRow{.NewName = to[same_as_before ? i - 1 : i], .OldName = from[i]});
    }
    return made;
  }();
  return batch;
}

void ExpectFailures(benchmark::State& state, std::size_t failures) {
  if (failures != 2 * kRows / kClashEvery) state.SkipWithError("the predictions are not the expected ones");
}

void BM_PredictMillionRows(benchmark::State& state) {
  const Batch& batch = MillionRows();
  CandidateList list;
  for (auto _ : state) {
    state.PauseTiming();
    list.Replace("/bench", batch.Rows, batch.Listing);
    state.ResumeTiming();
    ExpectFailures(state, list.PredictedFailures());
  }
  state.counters["peak_rss_MB"] = bench::PeakResidentMegabytes();
}
BENCHMARK(BM_PredictMillionRows)->Unit(benchmark::kMillisecond)->Iterations(10);

// Each edit gives the row the new name of the row before, or its own back.
void BM_PredictAfterOneEdit(benchmark::State& state) {
  const Batch& batch = MillionRows();
  CandidateList list;
  list.Replace("/bench", batch.Rows, batch.Listing);
  list.PredictedFailures();
  const std::string own = batch.Rows[kEditedRow].NewName.str();
  const std::string clashing = batch.Rows[kEditedRow - 1].NewName.str();
  bool clash = false;
  for (auto _ : state) {
    clash = !clash;
    list.Update(kEditedRow, [&](CandidateRow& row) { row.NewName = clash ? clashing : own; });
    ExpectFailures(state, list.PredictedFailures() - (clash ? 1 : 0));
  }
}
BENCHMARK(BM_PredictAfterOneEdit)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vask

BENCHMARK_MAIN();
