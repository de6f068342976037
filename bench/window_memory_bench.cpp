// SPDX-License-Identifier: GPL-3.0-or-later
// The whole program's peak memory for a scan of 1,000,000 files with ten rules,
// and for that scan and a rescan, as a person runs them: the main window over
// the program's state, shown (offscreen unless QT_QPA_PLATFORM says
// otherwise), its own files beside it on the scanned file system, the scans
// started from its menu. Each is measured in a child process that does only
// that, after this one made the folder. Last, a child scans and renames every
// row listed, as the rename command does, and tells the longest the window's
// event loop waited during the batch (a timer of 1 ms its probe) and the
// resident memory before and after the batch. VASK_BENCH_MILLIONS=3 makes the
// folder 3,000,000 files.
//
// Run from the build folder: bench/window_memory_bench

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "bench_support.h"
#include "core/app/program_files.h"
#include "core/app/renamer.h"
#include "core/platform/large_pages.h"
#include "support/named_child.h"
#include "support/table_file_bytes.h"
#include "ui/main_window/main_window.h"

namespace vask::bench {
namespace {

// Runs the rename command of `form` and prints the longest time its event
// loop did not turn meanwhile, and the resident memory before and after.
void RenameInTheWindow(TForm1& form) {
  std::printf("resident after the scan: %.0f MiB\n", ResidentMegabytes());
  QElapsedTimer clock;
  qint64 last = 0, longest = 0;
  QTimer probe;
  probe.setInterval(1);
  QObject::connect(&probe, &QTimer::timeout, [&] {
    longest = std::max(longest, clock.elapsed() - last);
    last = clock.elapsed();
  });
  probe.start();
  clock.start();
  testing::NamedChild<QAction>(form, "R1")->trigger();
  longest = std::max(longest, clock.elapsed() - last);
  probe.stop();
  std::printf("the batch took %lld ms; the window's longest wait in it: %lld ms (goal: under 50 ms)\n",
              static_cast<long long>(clock.elapsed()), static_cast<long long>(longest));
  ::malloc_trim(0);
  std::printf("resident after the batch: %.0f MiB\n", ResidentMegabytes());
  std::fflush(stdout);
}

// The program beside its files in `exe`, the ten rules its table and
// `folder` its current folder, scanning `scans` times, then renaming the rows
// with `rename`. Runs in the child.
int ScanInTheWindow(const std::string& exe, const std::string& folder, int scans, bool rename) {
  std::vector<std::pair<std::u16string, std::u16string>> rules;
  for (const RuleText& rule : TenRuleTexts()) rules.emplace_back(rule.Before, rule.After);
  std::ofstream(exe + "/vasksetting.vsk", std::ios::binary) << testing::TableFileBytes(rules);
  std::ofstream(exe + "/vaskrenamer.ini") << "[SETTINGS]\nSCANDIR=" << folder << "\n";
  MapLargeBlocksApart();  // as the program's main does first
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int argc = 1;
  char name[] = "window_memory_bench";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  AcceptAll ui;
  Renamer renamer(FilesBesideProgram(exe), ui);
  TForm1 form(renamer, ui);
  form.show();
  QApplication::processEvents();
  // Each scan runs on the window's worker and returns once its rows are shown.
  for (int i = 0; i < scans; ++i) testing::NamedChild<QAction>(form, "T1")->trigger();
  std::fprintf(stderr, "listed %zu rows\n", renamer.Candidates().Size());
  if (renamer.Candidates().Empty()) return 1;
  if (rename) RenameInTheWindow(form);
  return 0;
}

// The peak memory of a child that scans `scans` times, and renames the rows
// with `rename`, in MiB; 0 when it failed.
double PeakOfScans(const std::string& folder, int scans, bool rename = false) {
  BenchFolder exe;
  return PeakOfChild([&] { return ScanInTheWindow(exe.Path(), folder, scans, rename); }).value_or(0);
}

}  // namespace
}  // namespace vask::bench

int main() {
  using namespace vask::bench;
  const int millions = BenchMillions();
  std::printf("making %d files...\n", millions * 1'000'000);
  std::fflush(stdout);
  BenchFolder folder;
  FillScannedFolder(folder, millions * 1'000'000);
  const int goal = millions == 1 ? 200 : 500;
  std::printf("peak memory of the whole program's %dM scan: %.0f MiB (goal: under %d MiB)\n", millions,
              PeakOfScans(folder.Path(), 1), goal);
  std::printf("peak memory of the whole program's %dM scan and a rescan: %.0f MiB (goal: under %d MiB)\n", millions,
              PeakOfScans(folder.Path(), 2), goal);
  // Last: the batch renames the folder's files.
  std::printf("peak memory of the whole program's %dM scan and its batch: %.0f MiB\n", millions,
              PeakOfScans(folder.Path(), 1, true));
  return 0;
}
