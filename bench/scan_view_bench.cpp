// SPDX-License-Identifier: GPL-3.0-or-later
// The scan command as the main window runs it: a folder of 100,000 files and
// ten rules, listed through the candidate model into a shown table view,
// against the bare one-thread scan of floor.h.
// The counter rows_MB is the memory the listed rows hold (the process's
// resident memory after the scans less before them); peak_rss_MB is the
// process's peak, Qt and the making of the folder included.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTableView>

#include "bench_support.h"
#include "core/workflow/scan.h"
#include "qt_bench_main.h"
#include "support/renamer_access.h"
#include "ui/main_window/candidate_model.h"

namespace vask {
namespace {

void BM_ScanIntoListView(benchmark::State& state) {
  const RuleState& rules = bench::TenRules();
  std::string folder = bench::ScannedFolder().Path();
  bench::BenchFolder exe;
  bench::AcceptAll ui;
  Renamer renamer(FilesBesideProgram(exe.Path()), ui);
  CandidateList& list = testing::RenamerAccess::Candidates(renamer);
  CandidateModel model(renamer);
  QTableView view;
  view.setModel(&model);
  view.show();
  const double before = bench::ResidentMegabytes();
  for (auto _ : state) {
    ScanIntoList(folder, rules, list, ui, bench::OwnFiles());
    QApplication::processEvents();  // the view lays out and paints the new rows
  }
  state.counters["rows"] = static_cast<double>(list.Size());
  state.counters["rows_MB"] = bench::ResidentMegabytes() - before;
  state.counters["peak_rss_MB"] = bench::PeakResidentMegabytes();
}
BENCHMARK(BM_ScanIntoListView)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The floor: the bare one-thread scan of floor.h, calling no code of the program.
void BM_BareScan(benchmark::State& state) {
  const bench::BareRules rules(bench::TenRuleTexts());
  const std::string& folder = bench::ScannedFolder().Path();
  for (auto _ : state) benchmark::DoNotOptimize(bench::BareScan(folder, rules));
}
BENCHMARK(BM_BareScan)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
}  // namespace vask

int main(int argc, char** argv) { return vask::bench::RunWithWindows(argc, argv); }
