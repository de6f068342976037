// SPDX-License-Identifier: GPL-3.0-or-later
// The table editor's preview of a folder of 1,000,000 files under ten
// rules: the rows with every prediction, as the preview's thread makes them
// after a change (goal: within 300 ms), and what a change costs the window's
// thread, which only copies the rules into the request (goal: well within a
// 16 ms frame). The folder is made once in the temporary folder.
//
// Run from the build folder: bench/preview_bench

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "bench_support.h"
#include "core/workflow/preview.h"
#include "ratio.h"

namespace vask::bench {
namespace {

const BenchFolder& MillionFolder() {
  static BenchFolder folder;
  static const bool filled = (FillScannedFolder(folder, 1'000'000), true);
  (void)filled;
  return folder;
}

// The preview's work after a change: the rules with a typed one, then the rows.
void PreviewAfterAChange(benchmark::State& state) {
  for (auto _ : state) {
    const RuleState rules = PreviewRules(TenRules(), u"^zz(\\d+)$", u"yy$1", -1);
    std::unique_ptr<CandidateList> rows = PreviewFolder(MillionFolder().Path(), rules, OwnFiles(), {});
    benchmark::DoNotOptimize(rows->Size());
  }
}

// The window's part of a change: the request's copy of the table's rules.
void RequestOnTheWindowsThread(benchmark::State& state) {
  for (auto _ : state) {
    RuleState copy = TenRules();
    benchmark::DoNotOptimize(copy.RuleCount());
  }
}

}  // namespace
}  // namespace vask::bench

int main(int argc, char** argv) {
  using namespace vask::bench;
  std::printf("making 1000000 files...\n");
  std::fflush(stdout);
  MillionFolder();
  Timed(benchmark::RegisterBenchmark("preview 1M: rows after a change", PreviewAfterAChange))->Iterations(3);
  benchmark::RegisterBenchmark("preview: the window's copy of the rules", RequestOnTheWindowsThread)
      ->Unit(benchmark::kMicrosecond);
  return RunWithRatios(argc, argv, {});
}
