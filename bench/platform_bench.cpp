// SPDX-License-Identifier: GPL-3.0-or-later
// Speed of the platform layer on a folder of 100,000 files: listing it and
// converting every name to UTF-16 and back.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/platform/codepage.h"
#include "core/platform/folder_listing.h"
#include "support/temp_dir.h"

namespace {

constexpr int kFiles = 100000;

std::string NameOf(int i) { return "写真_" + std::to_string(i * 7919 % kFiles) + "_IMG.jpg"; }

// One folder of kFiles empty files, made once for all benchmarks.
const vask::testing::TempDir& BigFolder() {
  static const vask::testing::TempDir dir;
  static const bool made = [] {
    for (int i = 0; i < kFiles; ++i) dir.CreateFile(NameOf(i));
    return true;
  }();
  (void)made;
  return dir;
}

void BM_ListFolder(benchmark::State& state) {
  const std::string folder = BigFolder().Path();
  for (auto _ : state) {
    auto entries = vask::files::ListFolder(folder);
    benchmark::DoNotOptimize(entries);
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_ListFolder)->Unit(benchmark::kMillisecond);

void BM_NamesToWideAndBack(benchmark::State& state) {
  std::vector<std::string> names;
  for (int i = 0; i < kFiles; ++i) names.push_back(NameOf(i));
  for (auto _ : state) {
    std::size_t surviving = 0;
    for (const std::string& name : names) surviving += vask::codepage::ToAnsi(vask::codepage::ToWide(name)) == name;
    benchmark::DoNotOptimize(surviving);
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_NamesToWideAndBack)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
