// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/workflow/history_files.h"

#include <set>
#include <string_view>

#include "core/platform/file_identity.h"
#include "core/platform/file_reads.h"
#include "core/platform/file_writes.h"
#include "core/platform/folder_listing.h"
#include "core/workflow/batch_log.h"
#include "core/workflow/logged_renames.h"

namespace vask {
namespace {

constexpr std::string_view kLogEnding = ".vbk";
constexpr std::string_view kLockName = "/lock";
constexpr std::string_view kRecordsEnding = ".rec";

// The batch number of a history file's name, when it is one.
// A number is written in its shortest form and stays below kMostBatchNumber,
// so that a stray file of a huge number can neither wrap the count round nor
// stand for a batch under another name.
std::optional<std::uint64_t> BatchNumberOf(std::string_view name) {
  if (!name.ends_with(kLogEnding) && !name.ends_with(kRecordsEnding)) return std::nullopt;
  const std::string_view digits = name.substr(0, name.size() - kLogEnding.size());
  if (digits.size() > 1 && digits.front() == '0') return std::nullopt;
  const std::optional<std::uint64_t> number = ParseNumber(digits);
  if (!number || *number > kMostBatchNumber) return std::nullopt;
  return number;
}

// The most bytes of a batch's records that hold its first line.
constexpr std::size_t kHeaderBytes = 256;

// The kind of batch `batch`, as its records say; a log of an earlier
// version, without records, counts as a rename. nullopt for files of no
// batch of the program (records that are no records), which stay untouched.
std::optional<BatchLog::Kind> KindOfBatch(const HistoryBatch& batch) {
  const files::FileRead start = files::ReadFileStart(batch.RecordsPath, kHeaderBytes);
  if (start.Status != files::FileStatus::Done) {
    const bool adopted = batch.Number == 0 && !files::IdentityOfEntry(batch.RecordsPath);
    return adopted ? std::optional(BatchLog::Kind::Rename) : std::nullopt;
  }
  const std::optional<BatchRecords> records = ParseBatchRecords(start.Bytes.substr(0, start.Bytes.find('\n') + 1));
  if (!records) return std::nullopt;
  return records->Kind;
}

// How much of a copied log is compared with the batch's log it copies.
constexpr std::size_t kComparedBytes = 64 << 10;

// True when the start of the file at `copy` is the start of the file at
// `original`, and it is no longer.
bool IsCopyOfStart(const std::string& copy, const std::string& original) {
  const files::FileRead a = files::ReadFileStart(copy, kComparedBytes);
  const files::FileRead b = files::ReadFileStart(original, kComparedBytes);
  return a.Status == files::FileStatus::Done && b.Status == files::FileStatus::Done && a.Size <= b.Size &&
         b.Bytes.starts_with(a.Bytes);
}

}  // namespace

std::string HistoryFolder(const std::string& log_path) { return log_path + ".history"; }

HistoryBatch NumberedBatch(const std::string& history, std::uint64_t number) {
  const std::string start = history + "/" + std::to_string(number);
  return {number, start + std::string(kLogEnding), start + std::string(kRecordsEnding)};
}

void AdoptOldLog(const std::string& log_path, const std::string& history) {
  if (!files::FileExists(log_path)) return;
  const std::string adopted = NumberedBatch(history, 0).LogPath;
  if (files::ReplaceByLink(log_path, adopted)) return;
  // An old log that cannot be kept stays the log all the same; only the history lacks it.
  if (auto content = files::ReadWholeFile(log_path)) (void)files::ReplaceFileAtomically(adopted, *content);
}

void TrimHistory(const std::vector<HistoryBatch>& batches, bool new_is_undo) {
  std::size_t renames = new_is_undo ? 0 : 1;
  for (const HistoryBatch& batch : batches) {
    const std::optional<BatchLog::Kind> kind = KindOfBatch(batch);
    if (!kind) continue;
    if (renames < kHistoryBatches) {
      if (*kind == BatchLog::Kind::Rename) ++renames;
      continue;
    }
    // A batch that cannot be removed now is trimmed by the next batch.
    (void)files::RemoveFile(batch.LogPath);
    (void)files::RemoveFile(batch.RecordsPath);
  }
}

std::string HistoryLockPath(const std::string& log_path) { return HistoryFolder(log_path) + std::string(kLockName); }

std::optional<HistoryBatch> BatchOfLog(const std::string& log_path) {
  const std::optional<files::FileIdentity> log = files::IdentityOf(log_path);
  const std::vector<HistoryBatch> batches = HistoryBatches(log_path);
  if (!log || batches.empty()) return std::nullopt;
  for (const HistoryBatch& batch : batches) {
    if (files::IdentityOf(batch.LogPath) == log) return batch;
  }
  if (IsCopyOfStart(log_path, batches.front().LogPath)) return batches.front();
  return std::nullopt;
}

bool HasItsRecords(const HistoryBatch& batch) { return KindOfBatch(batch).has_value(); }

void RemoveStaleLogTemporaries(const std::string& log_path) {
  files::RemoveStaleReplacements(log_path);
  for (const HistoryBatch& batch : HistoryBatches(log_path)) files::RemoveStaleReplacements(batch.LogPath);
}

std::vector<HistoryBatch> HistoryBatches(const std::string& log_path) {
  const std::string history = HistoryFolder(log_path);
  std::set<std::uint64_t> numbers;
  if (auto entries = files::ListFolder(history)) {
    for (const files::FolderEntry& entry : *entries) {
      if (auto number = entry.IsFolder ? std::nullopt : BatchNumberOf(entry.Name)) numbers.insert(*number);
    }
  }
  std::vector<HistoryBatch> batches;
  for (auto it = numbers.rbegin(); it != numbers.rend(); ++it) {
    batches.push_back(NumberedBatch(history, *it));
  }
  return batches;
}

}  // namespace vask
