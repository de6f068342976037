// SPDX-License-Identifier: GPL-3.0-or-later
// The whole program's peak memory for a scan of 1,000,000 files with ten rules,
// and for that scan and a rescan, as a person runs them: the main window over
// the program's state, shown (offscreen unless QT_QPA_PLATFORM says
// otherwise), its own files beside it on the scanned file system, the scans
// started from its menu. Each is measured in a child process that does only
// that, after this one made the folder. VASK_BENCH_MILLIONS=3 makes the
// folder 3,000,000 files.
//
// Run from the build folder: bench/window_memory_bench

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>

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

// The program beside its files in `exe`, the ten rules its table and
// `folder` its current folder, scanning `scans` times. Runs in the child.
int ScanInTheWindow(const std::string& exe, const std::string& folder, int scans) {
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
  return renamer.Candidates().Empty() ? 1 : 0;
}

// The peak memory of a child that scans `scans` times, in MiB; 0 when it failed.
double PeakOfScans(const std::string& folder, int scans) {
  BenchFolder exe;
  return PeakOfChild([&] { return ScanInTheWindow(exe.Path(), folder, scans); }).value_or(0);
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
  return 0;
}
