// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the benchmarks share: a user who accepts everything, folders of their
// own, a table of ten everyday rules in the program's words and in Perl's, a
// folder of 100,000 files and its listing for a tool's input, and the peak
// memory of the process.

#include <dirent.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/platform/interaction.h"
#include "core/rules/rule_state.h"
#include "core/workflow/parallel_scan.h"
#include "floor.h"
#include "ratio.h"

namespace vask::bench {

// A user who answers OK to everything.
class AcceptAll : public Interaction {
 public:
  Answer MessageBox(Owner, std::u16string_view, std::u16string_view, Buttons, Icon) override { return Answer::Ok; }
  void ShowMessage(std::u16string_view) override {}
  std::optional<std::string> ChooseFile(Owner, FilePurpose, const std::string&) override { return std::nullopt; }
  void OfferFile(Owner, FilePurpose, const std::string&) override {}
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
  // Empty files, which take no data block: a million of them stay small.
  void CreateFiles(const std::vector<std::string>& names) const {
    const int dir_fd = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (const auto& name : names) ::close(::openat(dir_fd, name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    ::close(dir_fd);
  }

 private:
  std::string path_;
};

// The program's own files (settings, table, favourites, log and the program
// itself) in a folder of their own, on the file system of the scanned folders
// as they are when a person scans beside the program: the scan then checks
// every name it changes against them.
inline const std::vector<std::string>& OwnFiles() {
  static BenchFolder folder;
  static const std::vector<std::string> paths = [] {
    const std::vector<std::string> names = {"vaskrenamer.ini", "vasksetting.vsk", "vaskfav.dat", "vasklog.vbk",
                                            "vaskrenamer"};
    folder.CreateFiles(names);
    std::vector<std::string> made;
    for (const std::string& name : names) made.push_back(folder.Path() + "/" + name);
    return made;
  }();
  return paths;
}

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

// Ten rules of the kind people keep in a table: extensions, prefixes, dates,
// full-width characters, spaces.
inline const std::vector<RuleText>& TenRuleTexts() {
  static const std::vector<RuleText> rules = {
      {u"\\.JPG$", u".jpg", "s/\\.JPG$/.jpg/g"},
      {u"\\.jpeg$", u".jpg", "s/\\.jpeg$/.jpg/g"},
      {u"^IMG_", u"photo_", "s/^IMG_/photo_/g"},
      {u"^DSC(\\d+)", u"dsc_$1", "s/^DSC(\\d+)/dsc_$1/g"},
      {u"\\s+", u"_", "s/\\s+/_/g"},
      {u"(\\d{4})-(\\d{2})-(\\d{2})", u"$1$2$3", "s/(\\d{4})-(\\d{2})-(\\d{2})/$1$2$3/g"},
      {u"（", u"(", "s/（/(/g"},
      {u"）", u")", "s/）/)/g"},
      {u"　", u" ", "s/　/ /g"},
      {u"__+", u"_", "s/__+/_/g"},
  };
  return rules;
}

// `rules` compiled by the program.
inline RuleState ProgramRules(const std::vector<RuleText>& rules) {
  RuleState state;
  for (const RuleText& rule : rules) state.AppendRule(rule.Before, rule.After);
  state.CompileRules();
  return state;
}

inline const RuleState& TenRules() {
  static const RuleState rules = ProgramRules(TenRuleTexts());
  return rules;
}

// Fills `folder` with `count` files named in four ways, a quarter of which
// the ten rules leave alone.
inline void FillScannedFolder(const BenchFolder& folder, int count) {
  const char* formats[] = {"IMG_%07d.JPG", "DSC%07d.jpeg", "trip 2024-07-%07d.png", "notes%07d.txt"};
  for (const char* format : formats) folder.CreateFiles(NumberedNames(format, count / 4));
}

inline constexpr int kScanned = 100'000;

inline const BenchFolder& ScannedFolder() {
  static BenchFolder folder;
  static const bool filled = (FillScannedFolder(folder, kScanned), true);
  (void)filled;
  return folder;
}

// The names of `folder` one a line, in the order the file system gives
// them, in a file of another folder: what a tool reads on its input.
inline std::string ListingFile(const BenchFolder& folder, const BenchFolder& elsewhere) {
  const std::string path = elsewhere.Path() + "/listing.txt";
  std::ofstream listing(path);
  DIR* dir = ::opendir(folder.Path().c_str());
  while (const dirent* entry = ::readdir(dir)) {
    if (entry->d_type != DT_DIR) listing << entry->d_name << '\n';
  }
  ::closedir(dir);
  return path;
}

// One perl `rename -n` process with the ten rules, given the names of
// `folder` on its input: the scan of a tool a person has at hand.
inline void ScanWithPerlRename(benchmark::State& state, const BenchFolder* folder) {
  if (!ToolInstalled("rename")) return state.SkipWithError("perl rename is not installed");
  BenchFolder input;
  const std::string listing = ListingFile(*folder, input);
  for (auto _ : state) {
    if (!RunTool({"rename", "-n", PerlExpression(TenRuleTexts())}, folder->Path(), listing)) {
      state.SkipWithError("perl rename failed");
    }
  }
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

// How many millions of files the large benchmarks make: 1, or
// VASK_BENCH_MILLIONS when set.
inline int BenchMillions() {
  const char* set = std::getenv("VASK_BENCH_MILLIONS");
  return set && std::atoi(set) > 0 ? std::atoi(set) : 1;
}

// The peak resident memory, in MiB, of a child process that runs `work` and
// exits with what it returns; nullopt when the child failed. The child starts
// with as little of this process's memory as can be given back.
inline std::optional<double> PeakOfChild(const std::function<int()>& work) {
  ::malloc_trim(0);
  // What this process printed goes out before the child could print it again.
  std::fflush(stdout);
  const pid_t child = ::fork();
  if (child == 0) {
    const int status = work();
    std::fflush(stdout);
    ::_exit(status);
  }
  int status = 0;
  rusage usage{};
  if (child < 0 || ::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return std::nullopt;
  }
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// How many entries `folder` holds, "." and ".." left out.
inline std::size_t EntriesIn(const std::string& folder) {
  std::size_t entries = 0;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      if (std::string_view(entry->d_name) != "." && std::string_view(entry->d_name) != "..") ++entries;
    }
    ::closedir(dir);
  }
  return entries;
}

// Counts the cores and threads of the program's scan of `folder` (see
// CountCoresAndThreads).
inline void CountScanCoresAndThreads(benchmark::State& state, const std::string& folder) {
  CountCoresAndThreads(state, ScanThreadsFor(EntriesIn(folder)));
}

inline double PeakResidentMegabytes() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

}  // namespace vask::bench
