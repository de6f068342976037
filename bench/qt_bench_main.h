#pragma once
// The main() of a benchmark that shows windows: a Qt application on the
// offscreen platform unless another one is asked for.

#include <benchmark/benchmark.h>

#include <QApplication>

namespace vask::bench {

// Runs the benchmarks the command line selects inside a Qt application.
inline int RunWithWindows(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace vask::bench
