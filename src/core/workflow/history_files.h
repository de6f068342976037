// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The files of the history beside the rename log: the folder
// "vasklog.vbk.history" keeps the newest kHistoryBatches batches that were
// no undo, with the undos made of them, batch n as "n.vbk" and "n.rec"
// (batch_log.h says what they hold). Their names and numbers, the listing
// and the trimming of the batches, the lock file, the temporaries saves
// leave behind, and the adoption of a log of an earlier version.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vask {

// How many batches that were no undo the history keeps, with every undo made
// of them: enough to reach past the batches that renamed nothing, while the
// records of large batches (some 40 bytes a rename) stay a few tens of MB.
inline constexpr std::size_t kHistoryBatches = 16;

// The folder of the history beside the log at `log_path`.
[[nodiscard]] std::string HistoryFolder(const std::string& log_path);

// The highest batch number: a batch a second for 30,000 years.
inline constexpr std::uint64_t kMostBatchNumber = 999'999'999'999;

// One batch of the history.
struct HistoryBatch {
  std::uint64_t Number = 0;
  std::string LogPath;      // n.vbk
  std::string RecordsPath;  // n.rec
};

// Batch `number` of the history folder `history`: the names of its files.
[[nodiscard]] HistoryBatch NumberedBatch(const std::string& history, std::uint64_t number);

// True when batch `batch` of the history has the records it should have:
// readable records, or none for a log of an earlier version (batch 0).
bool HasItsRecords(const HistoryBatch& batch);

// Removes what saves of the log and of its history left behind when the
// program died in the middle of one.
void RemoveStaleLogTemporaries(const std::string& log_path);

// The lock file of the history beside the log at `log_path`: held by a batch
// from its first record to its end, by the settling and by the trimming of
// the history.
[[nodiscard]] std::string HistoryLockPath(const std::string& log_path);

// The batch of the history whose log the log at `log_path` is (a second name
// of it, or a copy of the newest one); nullopt for a log of no batch.
[[nodiscard]] std::optional<HistoryBatch> BatchOfLog(const std::string& log_path);

// The batches of the history beside the log at `log_path`, newest first.
[[nodiscard]] std::vector<HistoryBatch> HistoryBatches(const std::string& log_path);

// Keeps a log the history does not hold yet, a log of an earlier version of
// the program, as the history's batch 0.
void AdoptOldLog(const std::string& log_path, const std::string& history);

// Removes, of `batches` (newest first), those older than the kHistoryBatches
// newest batches that were no undo, the new one counted: the undos made of
// those are newer than they are, so however many undos were made, that many
// batches stay within reach. Runs under the history's lock.
void TrimHistory(const std::vector<HistoryBatch>& batches, bool new_is_undo);

}  // namespace vask
