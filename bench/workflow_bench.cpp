// SPDX-License-Identifier: GPL-3.0-or-later
// The scan and the batch rename against their floors, side by side in one run
// (see floor.h). Each prints its ratio to each floor at the end.
//
// scan 100k:     ScanRows on 100,000 files and ten rules; the bare loop; one
//                perl `rename -n` process given the names on its input.
// 128 rules:     the same over 100,000 names that a table of 128 rules
//                touches, most rules matching no name.
// renames 100k:  RenameCheckedRows of 100,000 rows with the log (and back on
//                the next iteration); a bare renameat2 loop on a folder
//                handle; the same loop making the calls the program promises
//                (floor.h); perl rename and mmv renaming the same files.
// renames 100k: side by side: the program, the loop of the promised calls,
//                the bare loop and mmv in turn, their ratios the medians of the
//                rounds' ratios.
// renames 2k of 100k: the program and the loop of the promised calls
//                renaming the first 2,048 of those files, the rest of the
//                folder left as it is.
//
// Run from the build folder: bench/workflow_bench

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "bench_support.h"
#include "core/workflow/batch_rename.h"
#include "core/workflow/scan.h"
#include "floor.h"
#include "ratio.h"

namespace vask::bench {
namespace {

constexpr int kRenamed = 100'000;
constexpr int kFewRenamed = 2'048;

// 128 rules of four kinds, the kth of each kind touching only names of its
// own number: anchored prefixes, endings, words anywhere, case-insensitive.
const std::vector<RuleText>& ManyRuleTexts() {
  static const std::vector<RuleText> rules = [] {
    std::vector<RuleText> texts;
    for (int k = 0; k < 128; ++k) {
      const std::string n = std::to_string(k);
      const std::u16string u(n.begin(), n.end());
      switch (k % 4) {
        case 0: texts.push_back({u"^IMG" + u + u"_", u"photo" + u + u"_", "s/^IMG" + n + "_/photo" + n + "_/g"}); break;
        case 1: texts.push_back({u"_old" + u + u"\\.", u".", "s/_old" + n + "\\././g"}); break;
        case 2: texts.push_back({u"\\s+v" + u + u"$", u"_v" + u, "s/\\s+v" + n + "$/_v" + n + "/g"}); break;
        default: texts.push_back({u"(?i)draft" + u, u"final" + u, "s/draft" + n + "/final" + n + "/gi"}); break;
      }
    }
    return texts;
  }();
  return rules;
}

// 100,000 files, each named for one of the 128 rules or for none.
const BenchFolder& ManyRulesFolder() {
  static BenchFolder folder;
  static const bool filled = [] {
    std::vector<std::string> names;
    char name[64];
    for (int i = 0; i < kScanned; ++i) {
      const int k = i % 128;
      const char* formats[] = {"IMG%d_%06d.jpg", "report_old%d.%06d.txt", "notes %06d v%d", "Draft%d %06d.md",
                               "misc %d %06d.dat"};
      const int kind = i % 5 == 4 ? 4 : k % 4;
      if (kind == 2) {
        std::snprintf(name, sizeof name, formats[kind], i, k);
      } else {
        std::snprintf(name, sizeof name, formats[kind], k, i);
      }
      names.emplace_back(name);
    }
    folder.CreateFiles(names);
    return true;
  }();
  (void)filled;
  return folder;
}

// The program's scan, as the scan command runs it: into the list with its
// predictions, the program's own files on the scanned file system.
// Each folder is made when its first benchmark starts, before the timing.
using FolderOf = const BenchFolder& (*)();

void ScanWithProgram(benchmark::State& state, FolderOf folder, const RuleState* rules) {
  const std::string& path = folder().Path();
  CandidateList list;
  AcceptAll ui;
  const double cpu = ProcessCpuMilliseconds();
  for (auto _ : state) {
    ScanIntoList(path, *rules, list, ui, OwnFiles());
    benchmark::DoNotOptimize(list.PredictedFailures());
  }
  CountProcessCpu(state, cpu);
  CountScanCoresAndThreads(state, path);
  state.counters["rows"] = static_cast<double>(list.Size());
}

void ScanWithBareLoop(benchmark::State& state, FolderOf folder, const std::vector<RuleText>* rules) {
  const BareRules bare(*rules);
  const std::string& path = folder().Path();
  std::size_t rows = 0;
  const double cpu = ProcessCpuMilliseconds();
  for (auto _ : state) rows = BareScan(path, bare);
  CountProcessCpu(state, cpu);
  CountCoresAndThreads(state);
  state.counters["rows"] = static_cast<double>(rows);
}

void ScanWithPerl(benchmark::State& state, FolderOf folder, const std::vector<RuleText>* rules) {
  if (!ToolInstalled("rename")) return state.SkipWithError("perl rename is not installed");
  BenchFolder input;
  const std::string listing = ListingFile(folder(), input);
  const std::string& path = folder().Path();
  const std::vector<std::string> command = {"rename", "-n", PerlExpression(*rules)};
  for (auto _ : state) {
    if (!RunTool(command, path, listing)) state.SkipWithError("perl rename failed");
  }
}

// The first `count` of the 100,000 files, renamed by a rename benchmark and
// back, so that each leaves them as it found them.
struct RenamePass {
  explicit RenamePass(int count = kRenamed)
      : from(NumberedNames("holiday %06d.JPG", count)), to(NumberedNames("holiday_%06d.jpg", count)) {}
  std::vector<std::string> from;
  std::vector<std::string> to;
  bool forward = true;
  void Flip() {
    std::swap(from, to);
    forward = !forward;
  }
};

// The files renamed there and back once before any benchmark: a folder whose
// files were just made renames slower the first time, which would favour
// whichever benchmark runs later.
const BenchFolder& RenamedFolder() {
  static BenchFolder folder;
  static const bool filled = [] {
    RenamePass pass;
    folder.CreateFiles(pass.from);
    return BareRenames(folder.Path(), pass.from, pass.to) && BareRenames(folder.Path(), pass.to, pass.from);
  }();
  if (!filled) std::abort();
  return folder;
}

// Puts on the disk what earlier passes left for the journal to commit, so
// that no pass pays at its first sync for renames another one made: the bare
// loop syncs nothing and would leave its 100,000 renames to whichever pass
// comes next. Not part of any timing.
void SettleDisk() { ::sync(); }

// A way of renaming the files of a pass there or back: the program, a loop
// or a tool, each renaming the first Count() files.
class RenameWay {
 public:
  explicit RenameWay(int count = kRenamed) : count_(count) {}
  virtual ~RenameWay() = default;
  int Count() const { return count_; }
  // The tool this way runs when it is not installed; nullptr otherwise.
  virtual const char* MissingTool() const { return nullptr; }
  // What the renames of `pass` need beforehand, outside the timing.
  virtual void Prepare(const RenamePass&) {}
  // The renames of `pass`, the part timed; false when one failed.
  virtual bool Rename(const RenamePass& pass) = 0;

 private:
  int count_;
};

// The program's rename command, with its log in a folder of its own.
class ProgramWay : public RenameWay {
 public:
  using RenameWay::RenameWay;
  void Prepare(const RenamePass& pass) override {
    std::vector<CandidateRow> rows;
    rows.reserve(Count());
    for (int i = 0; i < Count(); ++i) rows.push_back(CandidateRow{.NewName = pass.to[i], .OldName = pass.from[i]});
    list_.Replace(RenamedFolder().Path(), std::move(rows));
  }
  bool Rename(const RenamePass&) override {
    RenameCheckedRows(list_, log_path_, ui_);
    return list_.Row(Count() - 1).Status == RowStatus::Completed;
  }

 private:
  BenchFolder exe_;
  CandidateList list_;
  AcceptAll ui_;
  std::string log_path_ = exe_.Path() + "/vasklog.vbk";
};

class BareLoopWay : public RenameWay {
 public:
  bool Rename(const RenamePass& pass) override { return BareRenames(RenamedFolder().Path(), pass.from, pass.to); }
};

class PromisedCallsWay : public RenameWay {
 public:
  using RenameWay::RenameWay;
  bool Rename(const RenamePass& pass) override {
    return BareRenamesWithRecords(RenamedFolder().Path(), pass.from, pass.to, records_.Path());
  }

 private:
  BenchFolder records_;
};

// One perl `rename` process given the names on its input.
class PerlWay : public RenameWay {
 public:
  PerlWay() {
    std::ofstream(back_) << [] {
      std::string names;
      for (const std::string& name : RenamePass().to) names += name + "\n";
      return names;
    }();
  }
  const char* MissingTool() const override { return ToolInstalled("rename") ? nullptr : "perl rename"; }
  bool Rename(const RenamePass& pass) override {
    const std::string expression =
        pass.forward ? "s/^holiday (\\d+)\\.JPG$/holiday_$1.jpg/" : "s/^holiday_(\\d+)\\.jpg$/holiday $1.JPG/";
    return RunTool({"rename", expression}, RenamedFolder().Path(), pass.forward ? forward_ : back_);
  }

 private:
  BenchFolder input_;
  std::string forward_ = ListingFile(RenamedFolder(), input_);
  std::string back_ = input_.Path() + "/back.txt";
};

// mmv, given the patterns of the names.
class MmvWay : public RenameWay {
 public:
  const char* MissingTool() const override { return ToolInstalled("mmv") ? nullptr : "mmv"; }
  bool Rename(const RenamePass& pass) override {
    const std::vector<std::string> command = pass.forward
                                                 ? std::vector<std::string>{"mmv", "holiday *.JPG", "holiday_#1.jpg"}
                                                 : std::vector<std::string>{"mmv", "holiday_*.jpg", "holiday #1.JPG"};
    return RunTool(command, RenamedFolder().Path(), "/dev/null");
  }
};

// Skips the benchmark when a tool of `ways` is not installed; false then.
bool ToolsInstalled(benchmark::State& state, std::initializer_list<const RenameWay*> ways) {
  for (const RenameWay* way : ways) {
    if (const char* tool = way->MissingTool()) {
      state.SkipWithError((std::string(tool) + " is not installed").c_str());
      return false;
    }
  }
  return true;
}

// What comes before each timed pass of `way`: its own preparation, then the
// disk settled.
void Ready(RenameWay& way, const RenamePass& pass) {
  way.Prepare(pass);
  SettleDisk();
}

// A Way renaming the files there and back, a pass an iteration.
template <class Way, class... Args>
void RenameWith(benchmark::State& state, Args... args) {
  Way way(args...);
  if (!ToolsInstalled(state, {&way})) return;
  RenamePass pass(way.Count());
  for (auto _ : state) {
    state.PauseTiming();
    Ready(way, pass);
    state.ResumeTiming();

    const bool renamed = way.Rename(pass);

    state.PauseTiming();
    if (!renamed) state.SkipWithError("a rename failed");
    pass.Flip();
    state.ResumeTiming();
  }
}

// The way that goes k-th of `count` ways (an even count) in round `round`:
// the rounds, `count` of them a square, go 0, 1, n-1, 2, n-2, ... and that
// order shifted by one each round (a Williams square). Each way comes first
// once and follows every other way once: what a way leaves behind (the
// folder's entries moved about in their blocks) weighs on each of the others
// alike, where a plain rotation would always put the same way after it.
std::size_t WayAt(std::size_t round, std::size_t k, std::size_t count) {
  const std::size_t first = k % 2 == 1 ? (k + 1) / 2 : (count - k / 2) % count;
  return (first + round) % count;
}

// The seconds `work` took; nullopt when it returned false.
template <class Work>
std::optional<double> TimeOf(Work work) {
  const auto start = std::chrono::steady_clock::now();
  if (!work()) return std::nullopt;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The program, the loop of the promised calls, the bare loop and mmv renaming
// the 100,000 files there and back, one after the other, in two squares of
// rounds (WayAt), each round in another order. The times of a round meet the machine
// at one speed, which on a virtual machine moves from minute to minute more
// than the program differs from the loops; the median of the rounds' ratios
// tells that difference where the least of rounds far apart cannot.
void RenamesSideBySide(benchmark::State& state) {
  ProgramWay program;
  PromisedCallsWay promised;
  BareLoopWay bare;
  MmvWay mmv;
  const std::array<RenameWay*, 4> ways = {&program, &promised, &bare, &mmv};
  if (!ToolsInstalled(state, {&mmv})) return;
  for (auto _ : state) {
    std::array<std::vector<double>, ways.size()> ratios;  // the program's time to each way's, round by round
    for (std::size_t round = 0; round < 2 * ways.size(); ++round) {
      std::array<double, ways.size()> seconds{};
      for (std::size_t k = 0; k < ways.size(); ++k) {
        const std::size_t way = WayAt(round, k, ways.size());
        RenamePass pass;
        for (int leg = 0; leg < 2; ++leg, pass.Flip()) {  // there and back
          Ready(*ways[way], pass);
          const std::optional<double> leg_seconds = TimeOf([&] { return ways[way]->Rename(pass); });
          if (!leg_seconds) return state.SkipWithError("a rename failed");
          seconds[way] += *leg_seconds;
        }
      }
      for (std::size_t way = 0; way < ways.size(); ++way) ratios[way].push_back(seconds[0] / seconds[way]);
    }
    state.counters["to promised calls"] = Median(ratios[1]);
    state.counters["to bare loop"] = Median(ratios[2]);
    state.counters["to mmv"] = Median(ratios[3]);
  }
}

void RegisterAll() {
  static const RuleState many = ProgramRules(ManyRuleTexts());
  auto scans = [](const char* name, FolderOf folder, const RuleState* rules, const std::vector<RuleText>* texts) {
    const std::string prefix = name;
    const auto named = [&](const char* what) { return prefix + ": " + what; };
    Timed(benchmark::RegisterBenchmark(named("program").c_str(), ScanWithProgram, folder, rules))->MinTime(2.0);
    Timed(benchmark::RegisterBenchmark(named("bare loop").c_str(), ScanWithBareLoop, folder, texts))->MinTime(2.0);
    Timed(benchmark::RegisterBenchmark(named("perl rename -n").c_str(), ScanWithPerl, folder, texts))->MinTime(2.0);
  };
  scans("scan 100k", ScannedFolder, &TenRules(), &TenRuleTexts());
  scans("128 rules", ManyRulesFolder, &many, &ManyRuleTexts());
  // An even count of iterations leaves the files under their first names.
  Timed(benchmark::RegisterBenchmark("renames 100k: program", RenameWith<ProgramWay, int>, kRenamed))->Iterations(4);
  Timed(benchmark::RegisterBenchmark("renames 100k: bare loop", RenameWith<BareLoopWay>))->Iterations(4);
  Timed(benchmark::RegisterBenchmark("renames 100k: promised calls", RenameWith<PromisedCallsWay, int>, kRenamed))
      ->Iterations(4);
  Timed(benchmark::RegisterBenchmark("renames 2k of 100k: program", RenameWith<ProgramWay, int>, kFewRenamed))
      ->Iterations(40);
  Timed(benchmark::RegisterBenchmark("renames 2k of 100k: promised calls", RenameWith<PromisedCallsWay, int>,
                                     kFewRenamed))
      ->Iterations(40);
  Timed(benchmark::RegisterBenchmark("renames 100k: side by side", RenamesSideBySide))->Iterations(1);
  Timed(benchmark::RegisterBenchmark("renames 100k: perl rename", RenameWith<PerlWay>))->Iterations(2);
  Timed(benchmark::RegisterBenchmark("renames 100k: mmv", RenameWith<MmvWay>))->Iterations(2);
}

}  // namespace
}  // namespace vask::bench

int main(int argc, char** argv) {
  using vask::bench::PairedRatio;
  using vask::bench::Ratio;
  vask::bench::RegisterAll();
  return vask::bench::RunWithRatios(
      argc, argv,
      {Ratio{"scan 100k: program", "scan 100k: bare loop", "at most 0.7x"},
       Ratio{"scan 100k: program", "scan 100k: perl rename -n", "none set"},
       Ratio{"128 rules: program", "128 rules: bare loop", "none set"},
       Ratio{"128 rules: program", "128 rules: perl rename -n", "at most 0.3x"},
       Ratio{"renames 100k: program", "renames 100k: promised calls", "at most 1.05x"},
       Ratio{"renames 100k: program", "renames 100k: bare loop", "at most 1.25x"},
       Ratio{"renames 100k: program", "renames 100k: perl rename", "under 1x"},
       Ratio{"renames 100k: program", "renames 100k: mmv", "under 1x"},
       Ratio{"renames 2k of 100k: program", "renames 2k of 100k: promised calls", "none set"}},
      {PairedRatio{"renames 100k: side by side", "to promised calls", "renames 100k: program",
                   "renames 100k: promised calls", "at most 1.05x"},
       PairedRatio{"renames 100k: side by side", "to bare loop", "renames 100k: program", "renames 100k: bare loop",
                   "at most 1.25x"},
       PairedRatio{"renames 100k: side by side", "to mmv", "renames 100k: program", "renames 100k: mmv", "under 1x"}});
}
