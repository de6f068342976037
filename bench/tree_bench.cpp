// SPDX-License-Identifier: GPL-3.0-or-later
// The scan of a tree of 1,000,000 files in 10,000 folders with its subfolders
// included, against the scan of the same million files in one folder, and
// against a one-thread floor: nftw over the tree and the same rules over
// each file's name, the rows sorted by path. Then the peak memory of a
// process that does nothing but each scan.
//
// The folders are made once, in the temporary folder, and removed at the
// end; making and removing them takes a few minutes.
//
// Run from the build folder: bench/tree_bench

#include <benchmark/benchmark.h>
#include <ftw.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "bench_support.h"
#include "core/platform/large_pages.h"
#include "core/workflow/scan.h"
#include "floor.h"
#include "ratio.h"

namespace vask::bench {
namespace {

constexpr int kFiles = 1'000'000;
constexpr int kFolders = 10'000;

const BenchFolder& FlatFolder() {
  static BenchFolder folder;
  static const bool filled = (FillScannedFolder(folder, kFiles), true);
  (void)filled;
  return folder;
}

// The same names as the flat folder's, a hundred to each of 10,000 folders
// of ten folders of a thousand.
const BenchFolder& TreeFolder() {
  static BenchFolder folder;
  static const bool filled = [] {
    const char* formats[] = {"IMG_%07d.JPG", "DSC%07d.jpeg", "trip 2024-07-%07d.png", "notes%07d.txt"};
    std::vector<std::vector<std::string>> names;
    for (const char* format : formats) names.push_back(NumberedNames(format, kFiles / 4));
    const int per_folder = kFiles / 4 / kFolders;
    for (int f = 0; f < kFolders; ++f) {
      char top[32], sub[64];
      std::snprintf(top, sizeof top, "/%02d", f / (kFolders / 10));
      std::snprintf(sub, sizeof sub, "%s/%04d", top, f);
      ::mkdir((folder.Path() + top).c_str(), 0755);
      ::mkdir((folder.Path() + sub).c_str(), 0755);
      std::vector<std::string> here;
      for (const auto& kind : names) {
        for (int i = 0; i < per_folder; ++i) here.push_back(std::string(sub + 1) + "/" + kind[f * per_folder + i]);
      }
      folder.CreateFiles(here);
    }
    return true;
  }();
  (void)filled;
  return folder;
}

void ScanInto(const BenchFolder& folder, bool subfolders, CandidateList& list) {
  AcceptAll ui;
  ScanIntoList(folder.Path(), TenRules(), list, ui, OwnFiles(), WorkHere(),
               {.Only = nullptr, .Subfolders = subfolders});
  benchmark::DoNotOptimize(list.PredictedFailures());
}

void ScanTree(benchmark::State& state) {
  CandidateList list;
  for (auto _ : state) ScanInto(TreeFolder(), true, list);
  state.counters["rows"] = static_cast<double>(list.Size());
}

void ScanFlat(benchmark::State& state) {
  CandidateList list;
  for (auto _ : state) ScanInto(FlatFolder(), false, list);
  state.counters["rows"] = static_cast<double>(list.Size());
}

// The floor: nftw, one thread, the rules over each file's name.
struct NftwFloor {
  static inline const BareRules* rules = nullptr;
  static inline std::vector<std::pair<std::string, std::string>>* rows = nullptr;
  static int Visit(const char* path, const struct stat*, int type, struct FTW* ftw) {
    if (type != FTW_F) return 0;
    std::string new_name;
    if (rules->Transform(path + ftw->base, new_name)) rows->emplace_back(path, std::string(path, ftw->base) + new_name);
    return 0;
  }
};

void ScanTreeWithNftw(benchmark::State& state) {
  const BareRules bare(TenRuleTexts());
  std::size_t count = 0;
  for (auto _ : state) {
    std::vector<std::pair<std::string, std::string>> rows;
    NftwFloor::rules = &bare;
    NftwFloor::rows = &rows;
    ::nftw(TreeFolder().Path().c_str(), NftwFloor::Visit, 64, FTW_PHYS | FTW_MOUNT);
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return ListedBefore(a.first, b.first); });
    count = rows.size();
  }
  state.counters["rows"] = static_cast<double>(count);
}

void PrintPeakMemory(const BenchFolder& folder, bool subfolders, const char* what) {
  folder.Path();
  TenRules();
  OwnFiles();
  const std::optional<double> peak = PeakOfChild([&folder, subfolders] {
    CandidateList list;
    ScanInto(folder, subfolders, list);
    return list.Empty() ? 1 : 0;
  });
  if (peak) std::printf("peak memory of %s: %.0f MiB\n", what, *peak);
}

}  // namespace
}  // namespace vask::bench

int main(int argc, char** argv) {
  using namespace vask::bench;
  vask::MapLargeBlocksApart();  // as the program's main does first
  std::printf("making 1,000,000 files in one folder and in 10,000 folders...\n");
  std::fflush(stdout);
  FlatFolder();
  TreeFolder();
  PrintPeakMemory(FlatFolder(), false, "the flat scan");
  PrintPeakMemory(TreeFolder(), true, "the tree scan (goal: within 10% of the flat scan's)");
  const std::string tree = "scan 1M in 10k folders: program";
  const std::string flat = "scan 1M in one folder: program";
  const std::string floor = "scan 1M in 10k folders: nftw and the rules";
  Timed(benchmark::RegisterBenchmark(tree.c_str(), ScanTree))->Iterations(3);
  Timed(benchmark::RegisterBenchmark(flat.c_str(), ScanFlat))->Iterations(3);
  Timed(benchmark::RegisterBenchmark(floor.c_str(), ScanTreeWithNftw))->Iterations(3);
  return RunWithRatios(argc, argv, {Ratio{tree, flat, "at most 1.3x"}, Ratio{tree, floor, "at most 1x"}});
}
