// SPDX-License-Identifier: GPL-3.0-or-later
// The table editor's preview of a folder of 1,000,000 files under ten
// rules and a typed one, as the preview's thread makes it after a change:
// the first rows, from the folder read when the editor opened (goal: within
// 300 ms of the change), the whole rows with every prediction that follow
// them, and the first rows when the folder must be read first (the editor's
// opening, or a folder that changed). Also what a change costs the window's
// thread, which only copies the rules into the request (goal: well within a
// 16 ms frame). The folder is made once in the temporary folder.
//
// Run from the build folder: bench/preview_bench

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

#include "bench_support.h"
#include "core/workflow/preview.h"
#include "ratio.h"

namespace vask::bench {
namespace {

// The folder's times set a minute back, as a folder nobody changed lately:
// the preview reads again a folder changed a moment ago.
void Settle(const std::string& folder) {
  timespec times[2];
  ::clock_gettime(CLOCK_REALTIME, &times[0]);
  times[0].tv_sec -= 60;
  times[1] = times[0];
  if (::utimensat(AT_FDCWD, folder.c_str(), times, 0) != 0) std::perror("utimensat");
}

const BenchFolder& MillionFolder() {
  static BenchFolder folder;
  static const bool filled = (FillScannedFolder(folder, 1'000'000), Settle(folder.Path()), true);
  (void)filled;
  return folder;
}

// The folder as the editor read it when it opened.
const PreviewSource& ReadOnOpening() {
  static const std::shared_ptr<const PreviewSource> source = ReadPreviewSource(MillionFolder().Path(), OwnFiles(), {});
  return *source;
}

RuleState RulesWithATypedOne() { return PreviewRules(TenRules(), u"^zz(\\d+)$", u"yy$1", -1); }

// A change: the folder is found as it was read, and the first rows come.
void FirstRowsAfterAChange(benchmark::State& state) {
  const PreviewSource& source = ReadOnOpening();
  for (auto _ : state) {
    if (!SourceCurrent(source, MillionFolder().Path(), OwnFiles())) state.SkipWithError("the folder read again");
    std::unique_ptr<CandidateList> first = PreviewFirstRows(source, RulesWithATypedOne(), {});
    benchmark::DoNotOptimize(first->Size());
  }
}

// The whole rows with every prediction, which follow the first ones.
void WholeRowsAfterAChange(benchmark::State& state) {
  const PreviewSource& source = ReadOnOpening();
  for (auto _ : state) {
    std::unique_ptr<CandidateList> rows = PreviewRows(source, RulesWithATypedOne(), {});
    benchmark::DoNotOptimize(rows->Size());
  }
}

// The folder read first, as at the editor's opening, then the first rows.
void FirstRowsOnOpening(benchmark::State& state) {
  for (auto _ : state) {
    std::shared_ptr<const PreviewSource> source = ReadPreviewSource(MillionFolder().Path(), OwnFiles(), {});
    std::unique_ptr<CandidateList> first = PreviewFirstRows(*source, RulesWithATypedOne(), {});
    benchmark::DoNotOptimize(first->Size());
  }
}

// The folder's listing alone, as the scan reads it: the part of the opening
// no change of the rules pays again.
void ListingAlone(benchmark::State& state) {
  for (auto _ : state) {
    auto entries = ReadFolderEntries(MillionFolder().Path(), OwnFiles());
    benchmark::DoNotOptimize(entries->Listing.Size());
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
  Timed(benchmark::RegisterBenchmark("preview 1M: first rows after a change", FirstRowsAfterAChange))->Iterations(10);
  Timed(benchmark::RegisterBenchmark("preview 1M: whole rows after a change", WholeRowsAfterAChange))->Iterations(3);
  Timed(benchmark::RegisterBenchmark("preview 1M: first rows on opening", FirstRowsOnOpening))->Iterations(3);
  Timed(benchmark::RegisterBenchmark("preview 1M: the folder's listing alone", ListingAlone))->Iterations(3);
  benchmark::RegisterBenchmark("preview: the window's copy of the rules", RequestOnTheWindowsThread)
      ->Unit(benchmark::kMicrosecond);
  return RunWithRatios(argc, argv, {});
}
