// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main of a benchmark program that measures the program against its
// floors: the console output, then each ratio of the program's time to a
// floor's, from the fastest run of each (the one a busy machine disturbed
// least), and each ratio a benchmark measured in rounds of its own, the
// program and the floor side by side (the median of its runs). Beside each
// ratio, the cores and threads each side ran on.

#include <benchmark/benchmark.h>
#include <sched.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vask::bench {

// The time of the benchmark `measured` over that of `floor`; with `counter`,
// the least value of that counter of each instead (e.g. its CPU time).
struct Ratio {
  std::string measured;
  std::string floor;
  std::string goal;  // shown beside the ratio, e.g. "at most 0.7x"
  std::string counter = {};
};

// The cores the calling thread may run on, and the threads it starts.
inline int UsableCores() {
  cpu_set_t cores;
  return ::sched_getaffinity(0, sizeof cores, &cores) == 0 ? CPU_COUNT(&cores) : 1;
}

// The CPU time of the whole process so far, every thread's, in milliseconds.
inline double ProcessCpuMilliseconds() {
  timespec time{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
  return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_nsec) / 1e6;
}

// Counts the cores the benchmark ran on and the threads its work used (the
// benchmark's own unless the work starts threads), which the reporter prints
// beside its ratios.
inline void CountCoresAndThreads(benchmark::State& state, std::size_t threads = 0) {
  state.counters["cores"] = UsableCores();
  state.counters["threads"] = static_cast<double>(threads > 0 ? threads : static_cast<std::size_t>(state.threads()));
}

// Counts the CPU time of every thread of the process over the benchmark's
// iterations, `before` being ProcessCpuMilliseconds() at their start, as the
// counter "cpu ms" of one iteration.
inline void CountProcessCpu(benchmark::State& state, double before) {
  state.counters["cpu ms"] = benchmark::Counter(ProcessCpuMilliseconds() - before, benchmark::Counter::kAvgIterations);
}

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
      const std::string& name = run.run_name.function_name;
      auto [fastest, added] = fastest_.emplace(name, time);
      if (!added) fastest->second = std::min(fastest->second, time);
      for (const auto& [counter_name, counter] : run.counters) counters_[{name, counter_name}].push_back(counter);
      where_[name] = WhereRun(run);
    }
  }

  void PrintRatios() const {
    for (const Ratio& ratio : ratios_) {
      const std::optional<double> measured = Least(ratio.measured, ratio.counter);
      const std::optional<double> floor = Least(ratio.floor, ratio.counter);
      if (!measured || !floor || *floor <= 0) continue;
      const std::string of = ratio.counter.empty() ? "" : " " + ratio.counter;
      char line[768];
      std::snprintf(line, sizeof line, "%s%s / %s%s: %.2fx (goal: %s; %s, beside %s)\n", ratio.measured.c_str(),
                    of.c_str(), ratio.floor.c_str(), of.c_str(), *measured / *floor, ratio.goal.c_str(),
                    Where(ratio.measured).c_str(), Where(ratio.floor).c_str());
      GetOutputStream() << line;
    }
    for (const PairedRatio& ratio : paired_) {
      auto values = counters_.find({ratio.benchmark, ratio.counter});
      if (values == counters_.end()) continue;
      char line[512];
      std::snprintf(line, sizeof line, "%s / %s, side by side: %.2fx (median of %zu runs; goal: %s; %s)\n",
                    ratio.measured.c_str(), ratio.floor.c_str(), Median(values->second), values->second.size(),
                    ratio.goal.c_str(), Where(ratio.benchmark).c_str());
      GetOutputStream() << line;
    }
    GetOutputStream().flush();
  }

 private:
  // "15 cores, 15 threads": where the run's work ran, from its counters
  // "cores" and "threads" where it counted them (CountCoresAndThreads),
  // else the cores of this process and the benchmark's threads.
  static std::string WhereRun(const Run& run) {
    const auto counted = [&](const char* name, double otherwise) {
      const auto found = run.counters.find(name);
      return static_cast<long>(found == run.counters.end() ? otherwise : found->second.value);
    };
    const long cores = counted("cores", UsableCores());
    const long threads = counted("threads", static_cast<double>(run.threads));
    return std::to_string(cores) + (cores == 1 ? " core, " : " cores, ") + std::to_string(threads) +
           (threads == 1 ? " thread" : " threads");
  }

  std::string Where(const std::string& benchmark) const {
    const auto found = where_.find(benchmark);
    return found == where_.end() ? "?" : found->second;
  }

  // The least time of `benchmark`, or the least value of its `counter`.
  std::optional<double> Least(const std::string& benchmark, const std::string& counter) const {
    if (counter.empty()) {
      const auto found = fastest_.find(benchmark);
      return found == fastest_.end() ? std::nullopt : std::optional(found->second);
    }
    const auto values = counters_.find({benchmark, counter});
    if (values == counters_.end() || values->second.empty()) return std::nullopt;
    return *std::min_element(values->second.begin(), values->second.end());
  }

  std::vector<Ratio> ratios_;
  std::vector<PairedRatio> paired_;
  std::map<std::string, double> fastest_;
  std::map<std::pair<std::string, std::string>, std::vector<double>> counters_;
  std::map<std::string, std::string> where_;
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
