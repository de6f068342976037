// SPDX-License-Identifier: GPL-3.0-or-later
// The undo's listing of hostile logs of 100 MB: the peak memory of a process
// that does nothing but list each, beside the file's size, and the time; then
// how long the listing goes on once it is asked to stop at several points of
// its work (as Esc asks it). The logs hold the shortest renames there are,
// which cost the reader the most for their bytes; the names they give are not
// in the folder, so the listing reads them all and lists only the renames
// whose file is gone.
//
// Run from the build folder: bench/undo_listing_bench

#include <malloc.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <stop_token>
#include <string>
#include <thread>

#include "bench_support.h"
#include "core/workflow/history_files.h"
#include "core/workflow/undo.h"

namespace vask::bench {
namespace {

constexpr std::size_t kLogBytes = 100u << 20;

// Writes `unit(i)` for i = 0, 1, ... after `first_line` until the file at
// `path` holds kLogBytes.
void WriteHostileFile(const std::string& path, const std::string& first_line,
                      const std::function<std::string(std::size_t)>& unit) {
  std::ofstream out(path, std::ios::binary);
  out << first_line;
  std::size_t written = first_line.size();
  for (std::size_t i = 0; written < kLogBytes; ++i) {
    const std::string bytes = unit(i);
    out << bytes;
    written += bytes.size();
  }
}

// Lists the undo of the log at `log_path` (of batch `batch` of its history,
// when given) through `runner`.
void ListUndo(CandidateList& list, const std::string& log_path, std::optional<std::uint64_t> batch,
              WorkRunner& runner = WorkHere()) {
  AcceptAll ui;
  if (batch) return ListHistoryBatch(list, log_path, *batch, ui, {}, runner);
  ListLastBatch(list, log_path, ui, {}, runner);
}

// Lists the undo of the log at `log_path` (of batch `batch` of its history,
// when given) in a child process; prints its peak memory and the time the
// listing took.
void MeasureListing(const char* what, const std::string& log_path, std::optional<std::uint64_t> batch = {}) {
  const std::optional<double> peak = PeakOfChild([&] {
    CandidateList list;
    const auto start = std::chrono::steady_clock::now();
    ListUndo(list, log_path, batch);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("%s: listed %zu rows in %.2f s, %.0f MiB resident after it\n", what, list.Size(), took.count(),
                ResidentMegabytes());
    return 0;
  });
  if (!peak) {
    std::printf("%s: the listing failed\n", what);
    return;
  }
  std::printf("%s: peak memory %.0f MiB for a file of %zu MiB (%.1fx)\n", what, *peak, kLogBytes >> 20,
              *peak * 1024.0 * 1024.0 / static_cast<double>(kLogBytes));
}

using Clock = std::chrono::steady_clock;

// Runs the work on the calling thread and asks it to stop, from another
// thread, `after` its start; keeps how long it went on after that.
class StoppingRunner : public WorkRunner {
 public:
  explicit StoppingRunner(std::chrono::milliseconds after) : after_(after) {}
  void Run(const std::function<void(const WorkControl&)>& work) override {
    std::stop_source stop;
    std::jthread stopper([&] {
      std::this_thread::sleep_for(after_);
      asked_ = Clock::now().time_since_epoch().count();
      stop.request_stop();
    });
    work(WorkControl{stop.get_token(), {}});
    ended_ = Clock::now().time_since_epoch().count();
  }
  // How long the work went on once asked to stop; nullopt when it ended first.
  std::optional<double> MillisecondsAfterTheStop() const {
    if (asked_ == 0 || asked_ > ended_) return std::nullopt;
    return std::chrono::duration<double, std::milli>(Clock::duration(ended_ - asked_)).count();
  }

 private:
  std::chrono::milliseconds after_;
  std::atomic<Clock::rep> asked_ = 0;
  Clock::rep ended_ = 0;
};

// Lists the undo of the log at `log_path` once for each point of stop and
// prints how long the listing went on after it.
void MeasureStops(const char* what, const std::string& log_path, std::optional<std::uint64_t> batch = {}) {
  for (const int after : {100, 400, 1000, 2500, 6000}) {
    StoppingRunner runner{std::chrono::milliseconds(after)};
    CandidateList list;
    ListUndo(list, log_path, batch, runner);
    if (const auto went_on = runner.MillisecondsAfterTheStop()) {
      std::printf("%s: asked to stop after %d ms, stopped %.1f ms later (goal: at most 200 ms)\n", what, after,
                  *went_on);
    } else {
      std::printf("%s: ended before the stop at %d ms\n", what, after);
    }
    std::fflush(stdout);
  }
}

}  // namespace
}  // namespace vask::bench

int main() {
  using namespace vask::bench;
  std::printf("resident memory of the process before: %.0f MiB\n", ResidentMegabytes());
  BenchFolder folder, program;
  const std::string log_path = program.Path() + "/vasklog.vbk";

  // A log of an earlier version, alone: a pair of one-letter lines a rename.
  WriteHostileFile(log_path, folder.Path() + "\n", [](std::size_t) { return std::string("a\nb\n"); });
  MeasureListing("a log of 100 MB, one-letter names", log_path);
  MeasureStops("a log of 100 MB, one-letter names", log_path);

  // A log of as many distinct renames of files that are gone: none is listed
  // twice, so each is a row of its own.
  WriteHostileFile(log_path, folder.Path() + "\n",
                   [](std::size_t i) { return "a" + std::to_string(i) + "\nb" + std::to_string(i) + "\n"; });
  MeasureListing("a log of 100 MB, distinct names of gone files", log_path);
  MeasureStops("a log of 100 MB, distinct names of gone files", log_path);

  // A batch of the history with records, undone through the history: the
  // shortest whole intents, each of another file.
  std::filesystem::remove(log_path);
  const std::string history = vask::HistoryFolder(log_path);
  std::filesystem::create_directory(history);
  struct stat st {};
  ::stat(folder.Path().c_str(), &st);
  WriteHostileFile(history + "/1.rec",
                   "vaskrenamer-records 1 rename " + std::to_string(st.st_dev) + " " + std::to_string(st.st_ino) + "\n",
                   [](std::size_t i) { return std::string("a\0b\0", 4) + std::to_string(i % 1000 + 1) + "\n"; });
  std::ofstream(history + "/1.vbk") << folder.Path() << "\n";
  MeasureListing("records of 100 MB, one-letter names of 1,000 files", log_path, 1);
  MeasureStops("records of 100 MB, one-letter names of 1,000 files", log_path, 1);

  // The same, each intent of another file: every one is listed as a rename
  // whose file is gone.
  WriteHostileFile(history + "/1.rec",
                   "vaskrenamer-records 1 rename " + std::to_string(st.st_dev) + " " + std::to_string(st.st_ino) + "\n",
                   [](std::size_t i) { return std::string("a\0b\0", 4) + std::to_string(i + 1) + "\n"; });
  MeasureListing("records of 100 MB, one-letter names of as many files", log_path, 1);
  MeasureStops("records of 100 MB, one-letter names of as many files", log_path, 1);
  return 0;
}
