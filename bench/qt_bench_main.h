// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main() of a benchmark that shows windows: a Qt application on the
// offscreen platform unless another one is asked for.

#include <benchmark/benchmark.h>

#include <QApplication>

#include <functional>

namespace vask::bench {

// Runs the benchmarks the command line selects inside a Qt application,
// then `before_quit`, which ends the windows they made while the application
// still stands.
inline int RunWithWindows(int argc, char** argv, const std::function<void()>& before_quit = {}) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (before_quit) before_quit();
  return 0;
}

}  // namespace vask::bench
