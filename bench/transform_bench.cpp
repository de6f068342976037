// SPDX-License-Identifier: GPL-3.0-or-later
// TransformName over a large folder's worth of names, beside the bare loop of
// floor.h (decoding, the engine's replace of every rule, encoding), which
// calls no code of the program.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "bench_support.h"
#include "core/rules/rule_state.h"
#include "floor.h"
#include "ratio.h"

namespace {

constexpr int kNames = 100'000;

const std::vector<vask::bench::RuleText> kRules = {
    {u"\\.JPG$", u".jpg", ""}, {u"\\.jpeg$", u".jpg", ""},
    {u"_old", u"", ""},        {u"^IMG_", u"photo_", ""},
    {u" ", u"_", ""},          {u"(\\d{4})-(\\d{2})-(\\d{2})", u"$1$2$3", ""},
    {u"写真", u"photo", ""},   {u"(?i)draft", u"final", ""},
    {u"__+", u"_", ""},        {u"\\.TXT$", u".txt", ""},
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

void BM_TransformName(benchmark::State& state) {
  const std::vector<std::string> names = GeneratedNames();
  const vask::RuleState rules = vask::bench::ProgramRules(kRules);
  for (auto _ : state) {
    for (const std::string& name : names) benchmark::DoNotOptimize(rules.TransformName(name));
  }
  state.SetItemsProcessed(state.iterations() * kNames);
}

void BM_BareTransform(benchmark::State& state) {
  const std::vector<std::string> names = GeneratedNames();
  const vask::bench::BareRules rules(kRules);
  std::string new_name;
  for (auto _ : state) {
    for (const std::string& name : names) benchmark::DoNotOptimize(rules.Transform(name, new_name));
  }
  state.SetItemsProcessed(state.iterations() * kNames);
}

// One table of rules shared by one and by two threads, as the scan's threads
// share it, each thread transforming every name: on two cores two threads
// take as long as one unless they contend on what the engine shares.
void BM_SharedRules(benchmark::State& state) {
  static const std::vector<std::string> names = GeneratedNames();
  static const vask::RuleState rules = vask::bench::ProgramRules(kRules);
  for (auto _ : state) {
    for (const std::string& name : names) benchmark::DoNotOptimize(rules.TransformName(name));
  }
  state.SetItemsProcessed(state.iterations() * kNames);
}

// The same with the rules compiled again for each thread, as the scan's
// threads have them.
void BM_RulesOfTheirOwn(benchmark::State& state) {
  static const std::vector<std::string> names = GeneratedNames();
  static const vask::RuleState rules = vask::bench::ProgramRules(kRules);
  const vask::RuleState own = rules.WithOwnEngine();
  for (auto _ : state) {
    for (const std::string& name : names) benchmark::DoNotOptimize(own.TransformName(name));
  }
  state.SetItemsProcessed(state.iterations() * kNames);
}

BENCHMARK(BM_TransformName)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5);
BENCHMARK(BM_SharedRules)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime()->Threads(1)->Threads(2);
BENCHMARK(BM_RulesOfTheirOwn)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime()->Threads(1)->Threads(2);
BENCHMARK(BM_BareTransform)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
  return vask::bench::RunWithRatios(argc, argv, {{"BM_TransformName", "BM_BareTransform", "at most 1x"}});
}
