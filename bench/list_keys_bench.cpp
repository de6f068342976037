// SPDX-License-Identifier: GPL-3.0-or-later
// The keys of the candidate list in the main window with 1,000,000 rows, all
// of them selected, listed with the folder's entries as a scan lists them, so
// the window predicts the batch beside them: a bare Ctrl, which uses no row;
// Space, which flips the check of every selected row (unticking them all,
// then ticking them all again); and Ctrl+Delete, which removes them (the rows
// listed anew and selected again out of the timing). Each is one key press
// through the list, as a person's would reach it, with the repaint of the
// window and the predictions worked out after it.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTableView>

#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "core/app/renamer.h"
#include "qt_bench_main.h"
#include "support/named_child.h"
#include "support/renamer_access.h"
#include "ui/main_window/main_window.h"

namespace vask {
namespace {

constexpr int kRows = 1'000'000;

std::vector<CandidateRow> MillionRows() {
  static const std::vector<CandidateRow> rows = [] {
    const auto from = bench::NumberedNames("IMG_%07d.JPG", kRows);
    const auto to = bench::NumberedNames("photo_%07d.jpg", kRows);
    std::vector<CandidateRow> made;
    made.reserve(kRows);
    for (int i = 0; i < kRows; ++i) made.push_back(CandidateRow{.NewName = to[i], .OldName = from[i]});
    return made;
  }();
  return rows;
}

// The folder's entries as the scan lists them: the rows' files.
files::PackedListing MillionEntries() {
  files::PackedListing listing;
  for (const CandidateRow& row : MillionRows()) listing.Add(row.OldName, false);
  return listing;
}

// The main window over a program whose own files live in a folder of their
// own, its list holding the million rows, every one selected.
class WindowWithRows {
 public:
  WindowWithRows()
      : renamer_(FilesBesideProgram(exe_.Path()), ui_),
        form_(renamer_, ui_),
        list_(testing::NamedChild<QTableView>(form_, "ListView1")) {
    form_.show();
    ListAgain();
  }
  void ListAgain() {
    testing::RenamerAccess::Candidates(renamer_).Replace(rows_folder_.Path(), MillionRows(), MillionEntries());
    list_->selectAll();
    QApplication::processEvents();  // the predictions worked out
  }
  // Presses and releases `key` in the list, and lets the window repaint.
  void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(list_, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(list_, &release);
    QApplication::processEvents();
  }
  std::size_t Rows() { return renamer_.Candidates().Size(); }
  std::size_t PredictedFailures() { return renamer_.Candidates().PredictedFailures(); }

 private:
  bench::BenchFolder exe_, rows_folder_;
  bench::AcceptAll ui_;
  Renamer renamer_;
  TForm1 form_;
  QTableView* list_;
};

// Made at the first use and ended before the application.
std::unique_ptr<WindowWithRows> window_with_rows;

WindowWithRows& Window() {
  if (!window_with_rows) window_with_rows = std::make_unique<WindowWithRows>();
  return *window_with_rows;
}

void BM_BareCtrl(benchmark::State& state) {
  WindowWithRows& window = Window();
  for (auto _ : state) window.Press(Qt::Key_Control, Qt::ControlModifier);
}
BENCHMARK(BM_BareCtrl)->Unit(benchmark::kMillisecond);

// Every other press ticks the rows again.
void BM_Space(benchmark::State& state) {
  WindowWithRows& window = Window();
  for (auto _ : state) window.Press(Qt::Key_Space);
  if (window.PredictedFailures() != 0) state.SkipWithError("the predictions went astray");
}
BENCHMARK(BM_Space)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_CtrlDelete(benchmark::State& state) {
  WindowWithRows& window = Window();
  for (auto _ : state) {
    window.Press(Qt::Key_Delete, Qt::ControlModifier);
    state.PauseTiming();
    if (window.Rows() != 0) state.SkipWithError("the rows were not removed");
    window.ListAgain();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CtrlDelete)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace vask

int main(int argc, char** argv) {
  return vask::bench::RunWithWindows(argc, argv, [] { vask::window_with_rows.reset(); });
}
