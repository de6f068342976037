// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main of a benchmark program that measures the program against its
// floors: the console output, then each ratio of the program's time to a
// floor's, from the fastest run of each (the one a busy machine disturbed
// least), and each ratio a benchmark measured in rounds of its own, the
// program and the floor side by side (the median of its runs).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace vask::bench {

// The time of the benchmark `measured` over that of `floor`.
struct Ratio {
  std::string measured;
  std::string floor;
  std::string goal;  // shown beside the ratio, e.g. "at most 0.7x"
};

inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// A ratio that the benchmark `benchmark` measured itself, program and floor
// side by side in each of its rounds, and gave as its counter `counter`.
struct PairedRatio {
  std::string benchmark;
  std::string counter;
  std::string measured;
  std::string floor;
  std::string goal;
};

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter(std::vector<Ratio> ratios, std::vector<PairedRatio> paired)
      : ConsoleReporter(OO_Tabular), ratios_(std::move(ratios)), paired_(std::move(paired)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      // Wall-clock time where the benchmark asked for it (threads, other
      // processes), else the time of the one thread.
      const bool wall = run.run_name.time_type == "real_time";
      const double time = (wall ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime()) *
                          benchmark::GetTimeUnitMultiplier(run.time_unit);
      auto [fastest, added] = fastest_.emplace(run.run_name.function_name, time);
      if (!added) fastest->second = std::min(fastest->second, time);
      for (const auto& [name, counter] : run.counters) counters_[{run.run_name.function_name, name}].push_back(counter);
    }
  }

  void PrintRatios() const {
    for (const Ratio& ratio : ratios_) {
      const auto measured = fastest_.find(ratio.measured);
      const auto floor = fastest_.find(ratio.floor);
      if (measured == fastest_.end() || floor == fastest_.end() || floor->second <= 0) continue;
      char line[512];
      std::snprintf(line, sizeof line, "%s / %s: %.2fx (goal: %s)\n", ratio.measured.c_str(), ratio.floor.c_str(),
                    measured->second / floor->second, ratio.goal.c_str());
      GetOutputStream() << line;
    }
    for (const PairedRatio& ratio : paired_) {
      auto values = counters_.find({ratio.benchmark, ratio.counter});
      if (values == counters_.end()) continue;
      char line[512];
      std::snprintf(line, sizeof line, "%s / %s, side by side: %.2fx (median of %zu runs; goal: %s)\n",
                    ratio.measured.c_str(), ratio.floor.c_str(), Median(values->second), values->second.size(),
                    ratio.goal.c_str());
      GetOutputStream() << line;
    }
    GetOutputStream().flush();
  }

 private:
  std::vector<Ratio> ratios_;
  std::vector<PairedRatio> paired_;
  std::map<std::string, double> fastest_;
  std::map<std::pair<std::string, std::string>, std::vector<double>> counters_;
};

// A benchmark timed by the wall clock, in milliseconds: the program's
// threads and the tools' processes count.
inline benchmark::internal::Benchmark* Timed(benchmark::internal::Benchmark* b) {
  return b->UseRealTime()->Unit(benchmark::kMillisecond);
}

// Runs the registered benchmarks and prints `ratios`. Repetitions alternate
// at random unless told otherwise, so that a busy machine slows all alike.
inline int RunWithRatios(int argc, char** argv, std::vector<Ratio> ratios, std::vector<PairedRatio> paired = {}) {
  std::vector<char*> args(argv, argv + argc);
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, interleave);
  argc = static_cast<int>(args.size());
  benchmark::Initialize(&argc, args.data());
  if (benchmark::ReportUnrecognizedArguments(argc, args.data())) return 1;
  RatioReporter reporter(std::move(ratios), std::move(paired));
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}

}  // namespace vask::bench
