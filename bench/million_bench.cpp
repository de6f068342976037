// SPDX-License-Identifier: GPL-3.0-or-later
// The scan of a folder of 1,000,000 files and ten rules, against its floors
// (see floor.h): the scan command into the candidate list with its
// predictions, on every core and confined to 1, 2, 4 and 8 of them, with the
// CPU time of all its threads; the bare one-thread loop, and one perl
// `rename -n` process given the names on its input. Then the peak memory of
// a process that does nothing but that scan. VASK_BENCH_MILLIONS=3 makes the
// folder 3,000,000 files, to see how the time and the memory grow.
//
// The folder is made once, in the temporary folder, and removed at the end;
// making and removing it takes a minute or so.
//
// Run from the build folder: bench/million_bench

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_support.h"
#include "core/platform/large_pages.h"
#include "core/workflow/parallel_scan.h"
#include "core/workflow/scan.h"
#include "floor.h"
#include "ratio.h"

namespace vask::bench {
namespace {

// How many millions of files the folder holds.
int Millions() {
  static const int millions = BenchMillions();
  return millions;
}

// The folder's size as the figures name it: "1M".
std::string Size() { return std::to_string(Millions()) + "M"; }

const BenchFolder& MillionFolder() {
  static BenchFolder folder;
  static const bool filled = (FillScannedFolder(folder, Millions() * 1'000'000), true);
  (void)filled;
  return folder;
}

// The scan command into the candidate list, with the predictions the window
// shows beside the rows and the program's own files on the scanned file
// system; a scan after the first replaces the rows before, as a rescan does.
void ScanIntoShownList(CandidateList& list) {
  AcceptAll ui;
  ScanIntoList(MillionFolder().Path(), TenRules(), list, ui, OwnFiles());
  benchmark::DoNotOptimize(list.PredictedFailures());
}

// Confines the calling thread, and the threads it starts, to the first
// `cores` of the cores it may run on, as taskset does; back to them all at
// the end.
class Confinement {
 public:
  explicit Confinement(int cores) {
    ::sched_getaffinity(0, sizeof all_, &all_);
    cpu_set_t some;
    CPU_ZERO(&some);
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < cores; ++cpu) {
      if (CPU_ISSET(cpu, &all_)) CPU_SET(cpu, &some), ++taken;
    }
    ::sched_setaffinity(0, sizeof some, &some);
  }
  ~Confinement() { ::sched_setaffinity(0, sizeof all_, &all_); }
  Confinement(const Confinement&) = delete;
  Confinement& operator=(const Confinement&) = delete;

 private:
  cpu_set_t all_;
};

// The scan on `cores` cores (every one when 0), its CPU time counted.
void ScanWithProgram(benchmark::State& state, int cores) {
  const Confinement confined(cores > 0 ? cores : CPU_SETSIZE);
  CandidateList list;
  const double cpu = ProcessCpuMilliseconds();
  for (auto _ : state) ScanIntoShownList(list);
  CountProcessCpu(state, cpu);
  CountCoresAndThreads(state, ScanThreadsFor(static_cast<std::size_t>(Millions()) * 1'000'000));
  state.counters["rows"] = static_cast<double>(list.Size());
}

void ScanWithBareLoop(benchmark::State& state) {
  const BareRules bare(TenRuleTexts());
  std::size_t rows = 0;
  const double cpu = ProcessCpuMilliseconds();
  for (auto _ : state) rows = BareScan(MillionFolder().Path(), bare);
  CountProcessCpu(state, cpu);
  CountCoresAndThreads(state);
  state.counters["rows"] = static_cast<double>(rows);
}

// The peak resident memory of a child process that scans the folder `scans`
// times into one list, and its resident memory before (what it shares with
// this one).
void PrintScanPeakMemory(int scans, const std::string& what) {
  MillionFolder();
  TenRules();
  OwnFiles();
  const std::optional<double> peak = PeakOfChild([scans] {
    std::printf("resident before the scan: %.0f MiB\n", ResidentMegabytes());
    std::fflush(stdout);
    CandidateList list;
    for (int i = 0; i < scans; ++i) ScanIntoShownList(list);
    return list.Empty() ? 1 : 0;
  });
  if (!peak) {
    std::printf("the scan for the peak memory failed\n");
    return;
  }
  std::printf("peak memory of %s: %.0f MiB (goal: under %d MiB)\n", what.c_str(), *peak, Millions() == 1 ? 200 : 500);
}

}  // namespace
}  // namespace vask::bench

int main(int argc, char** argv) {
  using namespace vask::bench;
  vask::MapLargeBlocksApart();  // as the program's main does first
  std::printf("making %d files...\n", Millions() * 1'000'000);
  std::fflush(stdout);
  MillionFolder();
  PrintScanPeakMemory(1, "the " + Size() + " scan");
  PrintScanPeakMemory(2, "the " + Size() + " scan and a rescan");
  const std::string program = "scan " + Size() + ": program";
  const std::string bare = "scan " + Size() + ": bare loop";
  const std::string perl = "scan " + Size() + ": perl rename -n";
  const std::string one_core = program + " on 1 core";
  Timed(benchmark::RegisterBenchmark(program.c_str(), ScanWithProgram, 0))->Iterations(3);
  Timed(benchmark::RegisterBenchmark(bare.c_str(), ScanWithBareLoop))->Iterations(3);
  Timed(benchmark::RegisterBenchmark(perl.c_str(), ScanWithPerlRename, &MillionFolder()))->Iterations(3);
  std::vector<Ratio> ratios = {Ratio{program, bare, UsableCores() >= 8 ? "at most 0.15x" : "none set"},
                               Ratio{program, perl, UsableCores() >= 8 ? "at most 0.3x" : "none set"},
                               Ratio{program, one_core, "at most 1.3x", "cpu ms"}};
  // The same scan confined to fewer cores than the machine has.
  for (const int cores : {1, 2, 4, 8}) {
    if (cores >= UsableCores()) break;
    const std::string confined = program + " on " + std::to_string(cores) + (cores == 1 ? " core" : " cores");
    Timed(benchmark::RegisterBenchmark(confined.c_str(), ScanWithProgram, cores))->Iterations(3);
    const char* goal = cores == 1   ? "at most 0.55x"
                       : cores == 2 ? "at most 0.35x"
                       : cores >= 8 ? "at most 0.15x"
                                    : "none set";
    ratios.push_back(Ratio{confined, bare, goal});
    if (cores > 1) ratios.push_back(Ratio{confined, one_core, "at most 1.3x", "cpu ms"});
  }
  return RunWithRatios(argc, argv, std::move(ratios));
}
