// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/workflow/parallel_scan.h"

#include <malloc.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <iterator>
#include <mutex>
#include <optional>
#include <span>
#include <string_view>
#include <thread>

#include "core/platform/codepage.h"
#include "core/platform/large_pages.h"
#include "core/platform/music_tags.h"
#include "core/platform/photo_date.h"
#include "core/workflow/counter_numbers.h"

namespace vask {
namespace {

// Names a thread transforms at a time: a few milliseconds of work, so that
// the threads share the work evenly and a stop takes effect soon.
constexpr std::size_t kChunkNames = 1024;

// The cores the process may run on, which a confinement (taskset, a
// container's share) makes fewer than the machine has; more threads than
// cores only take turns.
std::size_t UsableCores() {
  cpu_set_t cores;
  if (::sched_getaffinity(0, sizeof cores, &cores) == 0) return static_cast<std::size_t>(CPU_COUNT(&cores));
  return std::thread::hardware_concurrency();
}

// Runs work(0) .. work(count - 1), each on a thread of its own but the first,
// which runs on the calling thread; returns when all have ended, rethrowing
// the first exception any of them threw.
void RunOnThreads(std::size_t count, const std::function<void(std::size_t)>& work) {
  std::vector<std::exception_ptr> errors(count);
  auto guarded = [&](std::size_t i) {
    try {
      work(i);
    } catch (...) {
      errors[i] = std::current_exception();
    }
  };
  {
    std::vector<std::jthread> helpers;
    for (std::size_t i = 1; i < count; ++i) helpers.emplace_back(guarded, i);
    guarded(0);
  }
  for (const auto& error : errors) {
    if (error) std::rethrow_exception(error);
  }
}

// A name and its first sixteen bytes folded into two numbers, so that most
// comparisons of a sort read neither the name nor the list of names, even
// among names that share their first eight bytes, as numbered names do.
struct ListedName {
  std::uint64_t Prefix;
  std::uint64_t NextPrefix;
  std::string_view Name;
};

ListedName Listed(std::string_view name) {
  constexpr std::size_t kPrefixBytes = 8;
  return {files::ListingPrefix(name), files::ListingPrefix(name.substr(std::min(name.size(), kPrefixBytes))), name};
}

bool ListedBefore(const ListedName& a, const ListedName& b) {
  if (a.Prefix != b.Prefix) return a.Prefix < b.Prefix;
  if (a.NextPrefix != b.NextPrefix) return a.NextPrefix < b.NextPrefix;
  return files::ListsBefore(a.Name, b.Name);
}

// The files among the entries first .. last - 1 of `listing`, in listing order.
LargeVector<ListedName> SortedFiles(const files::PackedListing& listing, std::size_t first, std::size_t last) {
  LargeVector<ListedName> listed;
  listed.reserve(last - first);
  for (std::size_t i = first; i < last; ++i) {
    if (!listing.IsFolder(i)) listed.push_back(Listed(listing.Name(i)));
  }
  std::sort(listed.begin(), listed.end(), ListedBefore);
  return listed;
}

// Writes the names of `runs`, each in listing order, to `out` in listing
// order, taking the first name left of all the runs each time.
void MergeRuns(std::vector<std::span<const ListedName>> runs, std::string_view* out) {
  for (;; ++out) {
    std::span<const ListedName>* least = nullptr;
    for (auto& run : runs) {
      if (!run.empty() && (!least || ListedBefore(run.front(), least->front()))) least = &run;
    }
    if (!least) return;
    *out = least->front().Name;
    *least = least->subspan(1);
  }
}

// The names of `parts`, each in listing order, merged in listing order. The
// names of the largest part cut every part at the same `threads` - 1 names,
// and each thread merges the runs between two cuts into its place.
LargeVector<std::string_view> Merged(const std::vector<LargeVector<ListedName>>& parts, std::size_t threads) {
  const auto& largest =
      *std::max_element(parts.begin(), parts.end(), [](const auto& a, const auto& b) { return a.size() < b.size(); });
  // cuts[t][part]: where the names of thread t begin in that part.
  std::vector<std::vector<std::size_t>> cuts(threads + 1, std::vector<std::size_t>(parts.size(), 0));
  std::size_t total = 0;
  for (std::size_t part = 0; part < parts.size(); ++part) {
    for (std::size_t t = 1; t < threads; ++t) {
      const ListedName& cut = largest[largest.size() * t / threads];
      cuts[t][part] = static_cast<std::size_t>(
          std::lower_bound(parts[part].begin(), parts[part].end(), cut, ListedBefore) - parts[part].begin());
    }
    cuts[threads][part] = parts[part].size();
    total += parts[part].size();
  }
  LargeVector<std::string_view> merged(total);
  RunOnThreads(threads, [&](std::size_t t) {
    std::vector<std::span<const ListedName>> runs;
    std::size_t before = 0;
    for (std::size_t part = 0; part < parts.size(); ++part) {
      before += cuts[t][part];
      runs.emplace_back(parts[part].data() + cuts[t][part], cuts[t + 1][part] - cuts[t][part]);
    }
    MergeRuns(std::move(runs), merged.data() + before);
  });
  return merged;
}

// A listing with its files first, in listing order, and its folders after
// them.
struct OrderedListing {
  files::PackedListing Entries;
  std::size_t Files = 0;
};

// The entries of `listing` as an OrderedListing, each thread sorting the
// files of a part of it. The rows are made from its files in order, and the
// predictions, reading it in the same order, then find the rows' old names
// one after the other in memory.
OrderedListing InListingOrder(const files::PackedListing& listing, std::size_t threads) {
  OrderedListing ordered;
  {
    std::vector<LargeVector<ListedName>> parts(threads);
    RunOnThreads(threads, [&](std::size_t part) {
      parts[part] = SortedFiles(listing, listing.Size() * part / threads, listing.Size() * (part + 1) / threads);
    });
    const LargeVector<std::string_view> files = Merged(parts, threads);
    ordered.Entries.AddFiles(files, threads, RunOnThreads);
    for (const auto& part : parts) ordered.Files += part.size();
  }
  for (std::size_t i = 0; i < listing.Size(); ++i) {
    if (listing.IsFolder(i)) ordered.Entries.Add(listing.Name(i), true);
  }
  return ordered;
}

// The names of a listing transformed chunk by chunk on several threads, the
// calling one among them, and gathered into rows in listing order by the
// calling thread as the chunks are done.
class ChunkedScan {
 public:
  ChunkedScan(const OrderedListing& listing, const RuleState& rules, const WorkControl& control,
              const LeftOutTest& left_out, int folder, std::string_view folder_path)
      : listing_(listing),
        rules_(rules),
        control_(control),
        left_out_(left_out),
        folder_(folder),
        folder_path_(folder_path),
        uses_counter_(rules.UsesCounter()),
        uses_dates_(rules.UsesDates()),
        uses_tags_(rules.UsesTags()),
        chunks_((listing.Files + kChunkNames - 1) / kChunkNames),
        progress_(control, listing.Files) {}

  // The rows; an incomplete set when the stop was requested.
  ScannedRows Run(std::size_t threads) {
    ScannedRows scanned;
    // Room for every name, of which only the part the rows fill is touched.
    scanned.Rows.reserve(listing_.Files);
    RunOnThreads(threads, [&](std::size_t thread) {
      EndAllOnFailure([&] {
        // The first thread uses the rules given; each other one a copy, so
        // the threads share nothing the engine changes as it searches.
        const std::optional<RuleState> own_rules = thread == 0 ? std::nullopt : std::optional(rules_.WithOwnEngine());
        const RuleState& rules = own_rules ? *own_rules : rules_;
        while (const auto chunk = TakeChunk()) {
          Transform(*chunk, rules);
          if (thread == 0) Gather(scanned, false);
        }
        if (thread == 0) Gather(scanned, true);
      });
    });
    if (uses_counter_ && !control_.Stop.stop_requested()) NumberRows(scanned.Rows, threads);
    if (scanned.Rows.size() < scanned.Rows.capacity() / 2) scanned.Rows.shrink_to_fit();
    return scanned;
  }

 private:
  struct Chunk {
    std::vector<CandidateRow> Rows;
    std::vector<FileDates> Dates;  // beside the rows, when a rule numbers names and reads dates
    int Unrepresentable = 0;
    bool Done = false;
  };

  // The next chunk no thread has taken; nullopt once all are taken, or
  // when the work is to end.
  std::optional<std::size_t> TakeChunk() {
    if (control_.Stop.stop_requested() || failed_) return std::nullopt;
    const std::size_t chunk = next_++;
    return chunk < chunks_.size() ? std::optional(chunk) : std::nullopt;
  }

  // Runs `work`; when it throws, the other threads end their work too.
  template <class Work>
  void EndAllOnFailure(Work work) {
    try {
      work();
    } catch (...) {
      {
        std::lock_guard guard(lock_);
        failed_ = true;
      }
      chunk_done_.notify_all();
      throw;
    }
  }

  void Transform(std::size_t index, const RuleState& rules) {
    Chunk chunk;
    const std::size_t first = index * kChunkNames;
    const std::size_t last = std::min(first + kChunkNames, listing_.Files);
    for (std::size_t i = first; i < last; ++i) {
      std::string name(listing_.Entries.Name(i));
      // A counter gives its mark here; the names are numbered once the rows are known.
      std::optional<FileDates> dates;
      if (uses_dates_) dates.emplace(folder_, name);
      std::optional<FileTags> tags;
      if (uses_tags_) tags.emplace(folder_, name);
      std::string new_name = rules.TransformName(name, {.Number = std::nullopt,
                                                        .Dates = dates ? &*dates : nullptr,
                                                        .RuleNumbers = {},
                                                        .Tags = tags ? &*tags : nullptr,
                                                        .Folder = folder_path_});
      if (new_name != name) {
        if (left_out_ && left_out_(name)) continue;
        if (uses_counter_ && dates) chunk.Dates.push_back(std::move(*dates));
        chunk.Rows.push_back(CandidateRow{.NewName = std::move(new_name), .OldName = std::move(name)});
      } else if (!codepage::RoundTrips(name)) {
        ++chunk.Unrepresentable;  // the rules leave such a name alone
      }
    }
    chunk.Done = true;
    {
      std::lock_guard guard(lock_);
      chunks_[index] = std::move(chunk);
    }
    chunk_done_.notify_all();
  }

  // Moves the rows of the chunks done, in order, into `scanned`, and reports
  // the progress. With `wait`, waits for every chunk, unless the work ends.
  void Gather(ScannedRows& scanned, bool wait) {
    std::unique_lock guard(lock_);
    while (gathered_ < chunks_.size()) {
      auto ready = [&] { return chunks_[gathered_].Done || failed_; };
      if (wait ? !chunk_done_.wait(guard, control_.Stop, ready) : !ready()) return;
      if (failed_) return;
      Chunk chunk = std::move(chunks_[gathered_++]);
      guard.unlock();
      std::move(chunk.Rows.begin(), chunk.Rows.end(), std::back_inserter(scanned.Rows));
      std::move(chunk.Dates.begin(), chunk.Dates.end(), std::back_inserter(dates_));
      scanned.Unrepresentable += chunk.Unrepresentable;
      progress_.Done(std::min(gathered_ * kChunkNames, listing_.Files));
      guard.lock();
    }
  }

  void NumberRows(std::vector<CandidateRow>& rows, std::size_t threads) {
    const CounterFiles files{
        .Folder = folder_, .FolderPath = folder_path_, .Dates = dates_.empty() ? nullptr : &dates_};
    NumberCounterRows(rows, rules_, files, [&](const std::function<void(std::size_t, std::size_t)>& work) {
      RunOnThreads(threads, [&](std::size_t part) { work(part, threads); });
    });
  }

  const OrderedListing& listing_;
  const RuleState& rules_;
  const WorkControl& control_;
  const LeftOutTest& left_out_;
  const int folder_;
  const std::string_view folder_path_;
  const bool uses_counter_;
  const bool uses_dates_;
  const bool uses_tags_;
  std::vector<FileDates> dates_;  // beside the rows gathered, as in Chunk
  std::vector<Chunk> chunks_;
  ProgressSteps progress_;
  std::atomic<std::size_t> next_ = 0;
  std::atomic<bool> failed_ = false;
  std::mutex lock_;
  std::condition_variable_any chunk_done_;
  std::size_t gathered_ = 0;  // chunks moved into the rows, from the first
};

}  // namespace

std::size_t ScanThreadsFor(std::size_t entries) {
  const std::size_t chunks = (entries + kChunkNames - 1) / kChunkNames;
  return std::clamp<std::size_t>(UsableCores(), 1, std::max<std::size_t>(chunks, 1));
}

ScannedRows ScanNames(files::PackedListing listing, const RuleState& rules, const WorkControl& control,
                      const LeftOutTest& left_out, int folder, std::string_view folder_path) {
  const std::size_t threads = ScanThreadsFor(listing.Size());
  OrderedListing ordered = InListingOrder(listing, threads);
  listing = {};  // the entries live on in `ordered`
  // What is free goes back to the system before the rows are made: the
  // listing as read, the arrays that sorted it and, on a rescan, the rows
  // put aside and their predictions. Once large blocks have been freed, the
  // allocator serves the next ones from its heaps, where they would stay
  // resident, freed, beside the new rows (some 30 MiB of a rescan of
  // 1,000,000 files).
  ::malloc_trim(0);
  ScannedRows scanned = ChunkedScan(ordered, rules, control, left_out, folder, folder_path).Run(threads);
  scanned.Listing = std::move(ordered.Entries);
  return scanned;
}

}  // namespace vask
