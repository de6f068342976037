// SPDX-License-Identifier: GPL-3.0-or-later
// `vaskrenamer --list` over a folder of 1,000,000 files and ten rules, the
// whole process with its start and its 750,000 lines of output, against the
// window's scan of the same folder (the scan command into the candidate list
// with its predictions, in this process) and one perl `rename -n` process
// given the names on its input. VASK_BENCH_MILLIONS=3 makes the folder
// 3,000,000 files.
//
// Run from the build folder: bench/script_list_bench

#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "bench_support.h"
#include "core/platform/large_pages.h"
#include "core/workflow/scan.h"
#include "ratio.h"
#include "support/table_file_bytes.h"

namespace vask::bench {
namespace {

const BenchFolder& MillionFolder() {
  static BenchFolder folder;
  static const bool filled = [] {
    std::printf("making %d files...\n", BenchMillions() * 1'000'000);
    std::fflush(stdout);
    FillScannedFolder(folder, BenchMillions() * 1'000'000);
    return true;
  }();
  (void)filled;
  return folder;
}

// The built program copied into a folder of its own, so that its own files
// live there, with the ten rules as its table.
class ProgramCopy {
 public:
  ProgramCopy() {
    std::filesystem::copy_file(VASK_PROGRAM, Program());
    std::vector<std::pair<std::u16string, std::u16string>> rules;
    for (const RuleText& rule : TenRuleTexts()) rules.emplace_back(rule.Before, rule.After);
    std::ofstream(folder_.Path() + "/vasksetting.vsk", std::ios::binary) << testing::TableFileBytes(rules);
  }
  std::string Program() const { return folder_.Path() + "/vaskrenamer"; }

 private:
  BenchFolder folder_;
};

void ListWithCommandLine(benchmark::State& state) {
  const ProgramCopy copy;
  for (auto _ : state) {
    // No row of the folder is predicted to fail: --list exits with 0.
    if (!RunTool({copy.Program(), "--list", MillionFolder().Path()}, "/", "/dev/null")) {
      state.SkipWithError("--list failed");
    }
  }
}

void ScanWithWindowsCommand(benchmark::State& state) {
  CandidateList list;
  for (auto _ : state) {
    AcceptAll ui;
    ScanIntoList(MillionFolder().Path(), TenRules(), list, ui, OwnFiles());
    benchmark::DoNotOptimize(list.PredictedFailures());
  }
  state.counters["rows"] = static_cast<double>(list.Size());
}

// Registers run(state, args...) as the benchmark "list <size>: <way>" of
// three passes; returns its name.
template <class Run, class... Args>
std::string Register(const std::string& way, Run run, Args... args) {
  const std::string name = "list " + std::to_string(BenchMillions()) + "M: " + way;
  Timed(benchmark::RegisterBenchmark(name.c_str(), run, args...))->Iterations(3);
  return name;
}

}  // namespace
}  // namespace vask::bench

int main(int argc, char** argv) {
  using namespace vask::bench;
  vask::MapLargeBlocksApart();  // as the program's main does first
  MillionFolder();
  const std::string listed = Register("vaskrenamer --list", ListWithCommandLine);
  const std::string window = Register("the window's scan", ScanWithWindowsCommand);
  const std::string perl = Register("perl rename -n", ScanWithPerlRename, &MillionFolder());
  return RunWithRatios(argc, argv, {Ratio{listed, window, "at most 1.1x"}, Ratio{listed, perl, "under 1x"}});
}
