// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/workflow/history_settling.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/platform/file_lock.h"
#include "core/platform/file_reads.h"
#include "core/platform/file_writes.h"
#include "core/workflow/batch_log.h"
#include "core/workflow/history_files.h"
#include "core/workflow/logged_renames.h"

namespace vask {
namespace {

// True when the last line of `records` is the end line.
bool EndsWithEndLine(std::string_view records) {
  if (!records.ends_with('\n')) return false;
  records.remove_suffix(1);
  return records.ends_with(kRecordsEndLine) &&
         records.substr(0, records.size() - kRecordsEndLine.size()).ends_with('\n');
}

// The records and the log of `batch` as read, when it did not end (the
// program died during it, or its log failed) and both can be read, with the
// size of each up to its last line break: a line cut short by the death is
// dropped, as the readers drop it.
struct Unended {
  std::string Records;
  std::string Log;
  std::size_t RecordsWhole = 0;
  std::size_t LogWhole = 0;
};
std::optional<Unended> ReadUnended(const HistoryBatch& batch, const std::stop_token& stop) {
  // A batch that ended wrote "end" last: nothing to settle, nothing more to
  // read of records that may hold a million intents.
  const files::FileRead records_end = files::ReadFileEnd(batch.RecordsPath, kRecordsEndLine.size() + 2);
  if (records_end.Status != files::FileStatus::Done || EndsWithEndLine(records_end.Bytes)) return std::nullopt;
  files::FileRead records = files::ReadSmallFile(batch.RecordsPath, kMaxLogBytes, stop);
  files::FileRead log = files::ReadSmallFile(batch.LogPath, kMaxLogBytes, stop);
  if (records.Status != files::FileStatus::Done || log.Status != files::FileStatus::Done) return std::nullopt;
  const std::size_t records_whole = records.Bytes.rfind('\n') + 1;
  const std::size_t log_whole = log.Bytes.rfind('\n') + 1;
  return Unended{std::move(records.Bytes), std::move(log.Bytes), records_whole, log_whole};
}

// The log lines of the intents of `records` that its log lacks and that the
// disk shows made. Empty once `control.Stop` is requested.
std::string RenamesMadeButNotLogged(const BatchRecords& records, const LoggedBatch& logged,
                                    const files::FolderHandle& folder, const WorkControl& control) {
  std::string made;
  const std::vector<bool> is_logged = WhichAreLogged(records, logged, control.Stop);
  ProgressSteps progress(control, records.Intents.Size());
  for (std::size_t i = 0; i < records.Intents.Size(); ++i) {
    if (StopRequestedAt(i + 1, control.Stop)) return {};
    const RenameIntent intent = records.Intents[i];
    if (!is_logged[i] && InEffect(folder, intent)) {
      made.append(intent.OldName).append("\n").append(intent.NewName).append("\n");
    }
    progress.Done(i + 1);
  }
  return control.Stop.stop_requested() ? std::string() : made;
}

// Writes the settled log and then "end" into the records of `batch`, each
// after the whole lines `read` found in it.
void WriteSettled(const HistoryBatch& batch, const Unended& read, const std::string& made) {
  // Appended in place, so the log stays the file the log's second name
  // names; a line cut short by the death is dropped first, as the reader
  // drops it. Killed in between, the batch is settled again.
  auto log = files::OutputFile::AppendTo(batch.LogPath, read.LogWhole);
  if (!log || !log->Write(made) || !log->Sync()) return;
  auto records = files::OutputFile::AppendTo(batch.RecordsPath, read.RecordsWhole);
  if (records && records->Write(std::string(kRecordsBrokenOffLine) + "\n" + std::string(kRecordsEndLine) + "\n")) {
    (void)records->Sync();  // the end is only a shortcut: a later settling finds nothing more to add
  }
}

}  // namespace

bool SettleLastBatch(const std::string& log_path, const WorkControl& control) {
  if (HistoryBatches(log_path).empty()) return true;
  // A batch a living copy holds is running, not broken off.
  const auto lock = files::FileLock::TryLock(HistoryLockPath(log_path)).second;
  return !lock || SettleLastBatchHeld(log_path, control);
}

bool SettleLastBatchHeld(const std::string& log_path, const WorkControl& control) {
  const std::vector<HistoryBatch> batches = HistoryBatches(log_path);
  if (batches.empty()) return true;
  const HistoryBatch& batch = batches.front();
  std::optional<Unended> read = ReadUnended(batch, control.Stop);
  if (control.Stop.stop_requested()) return false;
  if (!read) return true;
  // The bytes move into the parsed records and log: a copy would hold the
  // records twice.
  const std::optional<BatchRecords> records = ParseBatchRecords(std::move(read->Records), control.Stop);
  const std::optional<LoggedBatch> logged = ParseRenameLog(std::move(read->Log), control.Stop);
  if (control.Stop.stop_requested()) return false;
  if (!records || records->Ended || !logged || !logged->Folder.starts_with('/')) return true;
  const files::FolderHandle folder = files::FolderHandle::Open(logged->Folder);
  if (!folder.IsOpen() || !IsFolderOfRecords(folder, *records)) return true;
  const std::string made = RenamesMadeButNotLogged(*records, *logged, folder, control);
  if (control.Stop.stop_requested()) return false;
  WriteSettled(batch, *read, made);
  return true;
}

}  // namespace vask
