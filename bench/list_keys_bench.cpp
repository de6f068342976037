// The keys of the candidate list in the main window with 1,000,000 rows, all
// of them selected: a bare Ctrl, which uses no row; Space, which flips the
// check of every selected row (twice an iteration, so the rows stay as they
// were); and Ctrl+Delete, which removes them (the rows listed anew and
// selected again out of the timing). Each is one key press through the list,
// as a person's would reach it, with the repaint of the window after it.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>

#include <string>
#include <vector>

#include "bench_support.h"
#include "core/app/renamer.h"
#include "qt_bench_main.h"
#include "support/renamer_access.h"
#include "ui/main_window/candidate_view.h"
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

// The main window over a program whose own files live in a folder of their
// own, its list holding the million rows, every one selected.
class WindowWithRows {
 public:
  WindowWithRows() : renamer_(FilesBesideProgram(exe_.Path()), ui_), form_(renamer_, ui_) {
    form_.show();
    ListAgain();
  }
  void ListAgain() {
    testing::RenamerAccess::Candidates(renamer_).Replace(rows_folder_.Path(), MillionRows());
    form_.ListView1->selectAll();
    QApplication::processEvents();
  }
  // Presses and releases `key` in the list, and lets the window repaint.
  void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(form_.ListView1, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(form_.ListView1, &release);
    QApplication::processEvents();
  }
  std::size_t Rows() { return renamer_.Candidates().Size(); }

 private:
  bench::BenchFolder exe_, rows_folder_;
  bench::AcceptAll ui_;
  Renamer renamer_;
  TForm1 form_;
};

WindowWithRows& Window() {
  static WindowWithRows window;
  return window;
}

void BM_BareCtrl(benchmark::State& state) {
  WindowWithRows& window = Window();
  for (auto _ : state) window.Press(Qt::Key_Control, Qt::ControlModifier);
}
BENCHMARK(BM_BareCtrl)->Unit(benchmark::kMillisecond);

void BM_SpaceTwice(benchmark::State& state) {
  WindowWithRows& window = Window();
  for (auto _ : state) {
    window.Press(Qt::Key_Space);
    window.Press(Qt::Key_Space);
  }
}
BENCHMARK(BM_SpaceTwice)->Unit(benchmark::kMillisecond);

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

int main(int argc, char** argv) { return vask::bench::RunWithWindows(argc, argv); }
