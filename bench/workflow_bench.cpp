// The batch rename and the scan against bare loops doing only the file work.
//
// BM_RenameCheckedRows / BM_BareRenameLoop: 10,000 files renamed (and back on
//   the next iteration), with the log, against RenameNoReplace alone.
// BM_ScanRows / BM_BareEnumerateAndTransform: a folder of 100,000 files and a
//   table of 10 rules, against reading the folder and transforming each name.
//   The counter peak_rss_MB is the process's peak resident memory afterwards.
// BM_ComposeNames: what the scan spends composing names (NFC) before the
//   rules see them, over the same 100,000 names (0: as they are, composed
//   already like most names) and over 100,000 Japanese names written
//   decomposed (1), to set beside BM_ScanRows.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_support.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "workflow/batch_rename.h"
#include "workflow/scan.h"

namespace vask {
namespace {

using bench::AcceptAll;
using bench::BenchFolder;
using bench::NumberedNames;
using bench::PeakResidentMegabytes;
using bench::ScannedFolder;
using bench::TenRules;

constexpr int kRenamed = 10'000;

// The names of the files before and after one iteration; every other
// iteration renames them back.
struct RenamePass {
  std::vector<std::string> from = NumberedNames("holiday %05d.JPG", kRenamed);
  std::vector<std::string> to = NumberedNames("holiday_%05d.jpg", kRenamed);
  void Flip() { std::swap(from, to); }
};

void BM_RenameCheckedRows(benchmark::State& state) {
  BenchFolder folder, exe;
  RenamePass pass;
  folder.CreateFiles(pass.from);
  CandidateList list;
  AcceptAll ui;
  const std::string log_path = exe.Path() + "/vasklog.vbk";
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<CandidateRow> rows;
    rows.reserve(kRenamed);
    for (int i = 0; i < kRenamed; ++i) rows.push_back(CandidateRow{.NewName = pass.to[i], .OldName = pass.from[i]});
    list.Replace(folder.Path(), std::move(rows));
    state.ResumeTiming();

    RenameCheckedRows(list, log_path, ui);

    state.PauseTiming();
    if (list.Row(kRenamed - 1).Status != RowStatus::Completed) state.SkipWithError("a rename failed");
    pass.Flip();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRenamed);
}
BENCHMARK(BM_RenameCheckedRows)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_BareRenameLoop(benchmark::State& state) {
  BenchFolder folder;
  RenamePass pass;
  folder.CreateFiles(pass.from);
  const std::string prefix = folder.Path() + "/";
  for (auto _ : state) {
    for (int i = 0; i < kRenamed; ++i) {
      if (files::RenameNoReplace(prefix + pass.from[i], prefix + pass.to[i])) state.SkipWithError("a rename failed");
    }
    pass.Flip();
  }
  state.SetItemsProcessed(state.iterations() * kRenamed);
}
BENCHMARK(BM_BareRenameLoop)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ScanRows(benchmark::State& state) {
  const RuleState& rules = TenRules();
  const std::string& folder = ScannedFolder().Path();
  std::size_t listed = 0;
  for (auto _ : state) {
    auto scanned = ScanRows(folder, rules);
    listed = scanned->Rows.size();
    benchmark::DoNotOptimize(scanned);
  }
  state.counters["rows"] = static_cast<double>(listed);
  state.counters["peak_rss_MB"] = PeakResidentMegabytes();
}
BENCHMARK(BM_ScanRows)->Unit(benchmark::kMillisecond)->MinTime(3.0);

BENCHMARK(bench::BareEnumerateAndTransform)->Unit(benchmark::kMillisecond)->MinTime(3.0);

std::vector<std::u16string> NamesToCompose(bool decomposed) {
  std::vector<std::u16string> names;
  if (!decomposed) {
    const auto listing = files::ListFolder(ScannedFolder().Path());
    for (const auto& entry : *listing) names.push_back(codepage::ToWide(entry.Name));
    return names;
  }
  for (const auto& number : NumberedNames("%06d", bench::kScanned)) {
    names.push_back(u"か\u3099っこう_" + codepage::ToWide(number) + u"_ひ\u309Aよこ.jpg");
  }
  return names;
}

void BM_ComposeNames(benchmark::State& state) {
  const std::vector<std::u16string> names = NamesToCompose(state.range(0) == 1);
  for (auto _ : state) {
    for (const auto& name : names) benchmark::DoNotOptimize(ComposedText(name));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(names.size()));
}
BENCHMARK(BM_ComposeNames)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
}  // namespace vask

BENCHMARK_MAIN();
