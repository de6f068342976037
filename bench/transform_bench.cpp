// TransformName over a large folder's worth of names, beside a bare loop of
// the same engine calls on names already in code points: the difference is
// what the conversions, the checks and the rule loop cost.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <unicode/unistr.h>

#include "platform/codepage.h"
#include "rules/rule_engine.h"
#include "rules/rule_state.h"

namespace {

constexpr int kNames = 100'000;

const std::vector<std::pair<std::u16string, std::u16string>> kRules = {
    {u"\\.JPG$", u".jpg"}, {u"\\.jpeg$", u".jpg"},
    {u"_old", u""},        {u"^IMG_", u"photo_"},
    {u" ", u"_"},          {u"(\\d{4})-(\\d{2})-(\\d{2})", u"$1$2$3"},
    {u"写真", u"photo"},   {u"(?i)draft", u"final"},
    {u"__+", u"_"},        {u"\\.TXT$", u".txt"},
};

// Names of the kinds a photo or document folder holds, some untouched by the rules.
std::vector<std::string> GeneratedNames() {
  const char* patterns[] = {"IMG_%05d.JPG",   "report 2023-04-%02d_old.TXT",
                            "写真_%05d.jpeg", "Draft notes %d.md",
                            "scan__%06d.pdf", "song %04d.mp3"};
  std::vector<std::string> names;
  names.reserve(kNames);
  char buffer[128];
  for (int i = 0; i < kNames; ++i) {
    std::snprintf(buffer, sizeof buffer, patterns[i % 6], i % 28 + (i / 6));
    names.emplace_back(buffer);
  }
  return names;
}

vask::RuleState CompiledRules() {
  vask::RuleState rules;
  for (const auto& [before, after] : kRules) rules.AppendRule(before, after);
  rules.CompileRules();
  return rules;
}

void BM_TransformName(benchmark::State& state) {
  const std::vector<std::string> names = GeneratedNames();
  const vask::RuleState rules = CompiledRules();
  for (auto _ : state) {
    for (const std::string& name : names) benchmark::DoNotOptimize(rules.TransformName(name));
  }
  state.SetItemsProcessed(state.iterations() * kNames);
}

// The engine works on code points; the names are converted once, up front.
std::u32string CodePoints(const std::u16string& text) {
  icu::UnicodeString units(false, text.data(), static_cast<int32_t>(text.size()));
  std::u32string points(units.countChar32(), U'\0');
  UErrorCode status = U_ZERO_ERROR;
  units.toUTF32(reinterpret_cast<UChar32*>(points.data()), static_cast<int32_t>(points.size()), status);
  return points;
}

void BM_BareReplaceLoop(benchmark::State& state) {
  std::vector<std::u32string> names;
  for (const std::string& name : GeneratedNames()) names.push_back(CodePoints(vask::codepage::ToWide(name)));
  std::vector<boost::u32regex> patterns;
  std::vector<std::u16string> formats;
  for (const auto& [before, after] : kRules) {
    patterns.push_back(vask::CompilePattern(before));
    formats.push_back(after);
  }
  const auto flags = boost::regex_constants::match_default | boost::regex_constants::format_default;
  for (auto _ : state) {
    for (const std::u32string& name : names) {
      std::u32string current = name;
      for (std::size_t k = 0; k < patterns.size(); ++k) {
        std::u32string next;
        boost::u32regex_replace(std::back_inserter(next), current.begin(), current.end(), patterns[k],
                                formats[k].c_str(), flags);
        current = std::move(next);
      }
      benchmark::DoNotOptimize(current);
    }
  }
  state.SetItemsProcessed(state.iterations() * kNames);
}

BENCHMARK(BM_TransformName)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5);
BENCHMARK(BM_BareReplaceLoop)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5);

// The console output, then the ratio of the two loops (goal: at most 1.2),
// from the fastest repetition of each, the one a busy machine disturbed least.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration) continue;
      auto [time, added] = times_.emplace(run.run_name.function_name, run.GetAdjustedCPUTime());
      if (!added) time->second = std::min(time->second, run.GetAdjustedCPUTime());
    }
  }
  void PrintRatio() const {
    auto transform = times_.find("BM_TransformName");
    auto bare = times_.find("BM_BareReplaceLoop");
    if (transform == times_.end() || bare == times_.end() || bare->second <= 0) return;
    char line[96];
    std::snprintf(line, sizeof line, "TransformName / bare replace loop: %.3fx (goal: at most 1.2x)\n",
                  transform->second / bare->second);
    GetOutputStream() << line << std::flush;
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

// Repetitions of the two loops alternate at random unless told otherwise, so
// that a busy machine slows both alike.
int main(int argc, char** argv) {
  std::vector<char*> args(argv, argv + argc);
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, interleave);
  argc = static_cast<int>(args.size());
  argv = args.data();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio();
  benchmark::Shutdown();
  return 0;
}
