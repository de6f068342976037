// The batch rename and the scan against bare loops doing only the file work.
//
// BM_RenameCheckedRows / BM_BareRenameLoop: 10,000 files renamed (and back on
//   the next iteration), with the log, against RenameNoReplace alone.
// BM_ScanRows / BM_BareEnumerateAndTransform: a folder of 100,000 files and a
//   table of 10 rules, against reading the folder and transforming each name.
//   The counter peak_rss_MB is the process's peak resident memory afterwards.

#include <benchmark/benchmark.h>
#include <dirent.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/interaction.h"
#include "rules/rule_state.h"
#include "workflow/batch_rename.h"
#include "workflow/scan.h"

namespace vask {
namespace {

// A user who answers OK to everything.
class AcceptAll : public Interaction {
 public:
  Answer MessageBox(Owner, std::u16string_view, std::u16string_view, Buttons, Icon) override { return Answer::Ok; }
  void ShowMessage(std::u16string_view) override {}
  bool ExecuteFileDialog(Owner, FileDialog&) override { return false; }
  ShellAction ChooseShellAction(Owner, const std::vector<std::string>&) override { return ShellAction::None; }
  bool OpenWithDefaultApplication(const std::vector<std::string>&) override { return true; }
  bool ShowInFileManager(const std::vector<std::string>&) override { return true; }
  void CopyPaths(const std::vector<std::string>&) override {}
  std::vector<std::string> MoveToTrash(const std::vector<std::string>& paths) override { return paths; }
};

// A folder of its own, removed at the end.
class BenchFolder {
 public:
  BenchFolder() {
    std::string pattern = std::filesystem::temp_directory_path().string() + "/vask-bench-XXXXXX";
    if (!::mkdtemp(pattern.data())) std::abort();
    path_ = pattern;
  }
  ~BenchFolder() { std::filesystem::remove_all(path_); }
  const std::string& Path() const { return path_; }
  void CreateFiles(const std::vector<std::string>& names) const {
    for (const auto& name : names) std::ofstream(path_ + "/" + name).put('x');
  }

 private:
  std::string path_;
};

std::vector<std::string> NumberedNames(const char* format, int count) {
  std::vector<std::string> names;
  names.reserve(count);
  char name[64];
  for (int i = 0; i < count; ++i) {
    std::snprintf(name, sizeof name, format, i);
    names.emplace_back(name);
  }
  return names;
}

constexpr int kRenamed = 10'000;

// The names of the files before and after one iteration; every other
// iteration renames them back.
struct RenamePass {
  std::vector<std::string> from = NumberedNames("holiday %05d.JPG", kRenamed);
  std::vector<std::string> to = NumberedNames("holiday_%05d.jpg", kRenamed);
  void Flip() { std::swap(from, to); }
};

void BM_RenameCheckedRows(benchmark::State& state) {
  BenchFolder folder, exe;
  RenamePass pass;
  folder.CreateFiles(pass.from);
  CandidateList list;
  AcceptAll ui;
  BatchContext context{list, exe.Path(), ui};
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<CandidateRow> rows;
    rows.reserve(kRenamed);
    for (int i = 0; i < kRenamed; ++i) rows.push_back(CandidateRow{.NewName = pass.to[i], .OldName = pass.from[i]});
    list.Replace(folder.Path(), std::move(rows));
    state.ResumeTiming();

    RenameCheckedRows(context);

    state.PauseTiming();
    if (list.Row(kRenamed - 1).Status != RowStatus::Completed) state.SkipWithError("a rename failed");
    pass.Flip();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRenamed);
}
BENCHMARK(BM_RenameCheckedRows)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_BareRenameLoop(benchmark::State& state) {
  BenchFolder folder;
  RenamePass pass;
  folder.CreateFiles(pass.from);
  const std::string prefix = folder.Path() + "/";
  for (auto _ : state) {
    for (int i = 0; i < kRenamed; ++i) {
      if (files::RenameNoReplace(prefix + pass.from[i], prefix + pass.to[i])) state.SkipWithError("a rename failed");
    }
    pass.Flip();
  }
  state.SetItemsProcessed(state.iterations() * kRenamed);
}
BENCHMARK(BM_BareRenameLoop)->Unit(benchmark::kMillisecond)->Iterations(20);

constexpr int kScanned = 100'000;

// Ten rules of the kind people keep in a table: extensions, prefixes, dates,
// full-width characters, spaces.
const RuleState& TenRules() {
  static const RuleState rules = [] {
    static RuleState state;
    const std::pair<const char16_t*, const char16_t*> rows[] = {
        {u"\\.JPG$", u".jpg"},      {u"\\.jpeg$", u".jpg"},       {u"^IMG_", u"photo_"},
        {u"^DSC(\\d+)", u"dsc_$1"}, {u"\\s+", u"_"},              {u"(\\d{4})-(\\d{2})-(\\d{2})", u"$1$2$3"},
        {u"（", u"("},             {u"）", u")"},               {u"　", u" "},
        {u"__+", u"_"},
    };
    for (const auto& [before, after] : rows) {
      state.RuleTexts[state.RuleCount++] = {std::u16string(before) + u"\n", std::u16string(after) + u"\n"};
    }
    state.CompileRules();
    return std::move(state);
  }();
  return rules;
}

// 100,000 files, a quarter of whose names the rules leave alone.
const BenchFolder& ScannedFolder() {
  static const BenchFolder folder = [] {
    BenchFolder made;
    const char* formats[] = {"IMG_%06d.JPG", "DSC%06d.jpeg", "trip 2024-07-%06d.png", "notes%06d.txt"};
    for (const char* format : formats) made.CreateFiles(NumberedNames(format, kScanned / 4));
    return made;
  }();
  return folder;
}

double PeakResidentMegabytes() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_ScanRows(benchmark::State& state) {
  const RuleState& rules = TenRules();
  const std::string& folder = ScannedFolder().Path();
  std::size_t listed = 0;
  for (auto _ : state) {
    auto scanned = ScanRows(folder, rules);
    listed = scanned->Rows.size();
    benchmark::DoNotOptimize(scanned);
  }
  state.counters["rows"] = static_cast<double>(listed);
  state.counters["peak_rss_MB"] = PeakResidentMegabytes();
}
BENCHMARK(BM_ScanRows)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_BareEnumerateAndTransform(benchmark::State& state) {
  const RuleState& rules = TenRules();
  const std::string& folder = ScannedFolder().Path();
  for (auto _ : state) {
    DIR* dir = ::opendir(folder.c_str());
    while (const dirent* entry = ::readdir(dir)) benchmark::DoNotOptimize(rules.TransformName(entry->d_name));
    ::closedir(dir);
  }
}
BENCHMARK(BM_BareEnumerateAndTransform)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
}  // namespace vask

BENCHMARK_MAIN();
