#pragma once
// What the benchmarks share: a user who accepts everything, folders of their
// own, a table of ten everyday rules, a folder of 100,000 files, and the peak
// memory of the process.

#include <benchmark/benchmark.h>
#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/interaction.h"
#include "rules/rule_state.h"

namespace vask::bench {

// A user who answers OK to everything.
class AcceptAll : public Interaction {
 public:
  Answer MessageBox(Owner, std::u16string_view, std::u16string_view, Buttons, Icon) override { return Answer::Ok; }
  void ShowMessage(std::u16string_view) override {}
  std::optional<std::string> ChooseFile(Owner, FilePurpose, const std::string&) override { return std::nullopt; }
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
  BenchFolder(const BenchFolder&) = delete;
  BenchFolder& operator=(const BenchFolder&) = delete;
  const std::string& Path() const { return path_; }
  void CreateFiles(const std::vector<std::string>& names) const {
    for (const auto& name : names) std::ofstream(path_ + "/" + name).put('x');
  }

 private:
  std::string path_;
};

inline std::vector<std::string> NumberedNames(const char* format, int count) {
  std::vector<std::string> names;
  names.reserve(count);
  char name[64];
  for (int i = 0; i < count; ++i) {
    std::snprintf(name, sizeof name, format, i);
    names.emplace_back(name);
  }
  return names;
}

inline constexpr int kScanned = 100'000;

// Ten rules of the kind people keep in a table: extensions, prefixes, dates,
// full-width characters, spaces.
inline const RuleState& TenRules() {
  static RuleState rules;
  if (rules.RuleCount() > 0) return rules;
  const std::pair<const char16_t*, const char16_t*> rows[] = {
      {u"\\.JPG$", u".jpg"}, {u"\\.jpeg$", u".jpg"},
      {u"^IMG_", u"photo_"}, {u"^DSC(\\d+)", u"dsc_$1"},
      {u"\\s+", u"_"},       {u"(\\d{4})-(\\d{2})-(\\d{2})", u"$1$2$3"},
      {u"（", u"("},         {u"）", u")"},
      {u"　", u" "},         {u"__+", u"_"},
  };
  for (const auto& [before, after] : rows) {
    rules.AppendRule(before, after);
  }
  rules.CompileRules();
  return rules;
}

// 100,000 files, a quarter of whose names the rules leave alone.
inline const BenchFolder& ScannedFolder() {
  static BenchFolder folder;
  static const bool filled = [] {
    const char* formats[] = {"IMG_%06d.JPG", "DSC%06d.jpeg", "trip 2024-07-%06d.png", "notes%06d.txt"};
    for (const char* format : formats) folder.CreateFiles(NumberedNames(format, kScanned / 4));
    return true;
  }();
  (void)filled;
  return folder;
}

// The memory the process holds now, from /proc/self/statm.
inline double ResidentMegabytes() {
  long pages = 0, resident = 0;
  if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

inline double PeakResidentMegabytes() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The floor of a scan: every name of the scanned folder read and run through
// the ten rules, with nothing kept.
inline void BareEnumerateAndTransform(benchmark::State& state) {
  const RuleState& rules = TenRules();
  const std::string& folder = ScannedFolder().Path();
  for (auto _ : state) {
    DIR* dir = ::opendir(folder.c_str());
    while (const dirent* entry = ::readdir(dir)) benchmark::DoNotOptimize(rules.TransformName(entry->d_name));
    ::closedir(dir);
  }
}

}  // namespace vask::bench
