// SPDX-License-Identifier: GPL-3.0-or-later
// The table editor's test line: one run of a sample name through a full table
// of 128 valid rules, each built anew from its texts, as on every key
// released in the sample box. Goal: under 5 ms a run.

#include <benchmark/benchmark.h>

#include <string>

#include "core/rules/rule_editing.h"
#include "core/rules/rule_state.h"

namespace vask {
namespace {

// 128 valid rules of the kinds people write: anchors, groups, classes,
// case-insensitive and Japanese patterns; each differs from the others.
RuleState FullTable() {
  const char16_t* patterns[] = {u"\\.JPG$",        u"^IMG_(\\d+)", u"(\\d{4})-(\\d{2})-(\\d{2})",
                                u"(?i)draft",      u"[ _]+",       u"写真_(\\w+)",
                                u"\\s+\\(\\d+\\)", u"_old\\b"};
  const char16_t* formats[] = {u".jpg", u"photo_$1", u"$1$2$3", u"final", u"_", u"photo_$1", u"", u""};
  RuleState rules;
  for (int i = 0; rules.RuleCount() < RuleState::kMaxEditorRows; ++i) {
    std::u16string suffix = i < 8 ? u"" : u"|x" + std::u16string(static_cast<std::size_t>(i / 8), u'q');
    rules.AppendRule(patterns[i % 8] + suffix, formats[i % 8]);
  }
  return rules;
}

void BM_TableTestRun(benchmark::State& state) {
  const RuleState rules = FullTable();
  const std::u16string sample = u"IMG_20230405 写真_旅行 draft 2023-04-05 holiday (1)_old_copy.JPG";
  for (auto _ : state) benchmark::DoNotOptimize(RunTableTest(rules, sample));
  state.counters["rules"] = rules.RuleCount();
  state.counters["name_length"] = static_cast<double>(sample.size());
}

BENCHMARK(BM_TableTestRun)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace vask

BENCHMARK_MAIN();
