// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/workflow/history.h"

#include <utility>

#include "core/platform/file_reads.h"
#include "core/workflow/history_settling.h"

namespace vask {
namespace {

// The records of `batch` when it has them; nullopt when the file is gone or
// is no batch's records.
std::optional<BatchRecords> ReadRecords(const HistoryBatch& batch, const std::stop_token& stop) {
  files::FileRead read = files::ReadSmallFile(batch.RecordsPath, kMaxLogBytes, stop);
  if (read.Status != files::FileStatus::Done) return std::nullopt;
  return ParseBatchRecords(std::move(read.Bytes), stop);
}

// The order decides when several flags are set: broken off wins over stopped, and stopped over
// ended. Records with none of them belong to a batch still running.
HistoryEntry::End EndOf(const std::optional<BatchRecords>& records) {
  using End = HistoryEntry::End;
  if (!records) return End::Ended;  // a log of an earlier version
  if (records->BrokenOff) return End::BrokenOff;
  if (records->Stopped) return End::Stopped;
  return records->Ended ? End::Ended : End::Running;
}

// The entry of `batch`, in `entry`; false once `stop` is requested. A file
// of the history's folder that is no batch (neither its log nor its records
// can be read) gives no entry.
bool EntryOf(const HistoryBatch& batch, const std::stop_token& stop, std::optional<HistoryEntry>& found) {
  MadeRenames made = ReadMadeRenames(batch, stop);
  if (made.What == MadeRenames::Outcome::Stopped) return false;
  // True with `found` left empty: ReadHistory passes over this batch and goes on, whereas false
  // ends the whole reading.
  if (!made.Records && made.Logged.Folder.empty()) return true;
  HistoryEntry& entry = found.emplace();
  entry.Number = batch.Number;
  // The time of the records wins; that of the log is taken only while WrittenNs is still 0.
  if (const auto stamp = files::StampOf(batch.RecordsPath)) entry.WrittenNs = stamp->ChangedNs;
  if (const auto stamp = files::StampOf(batch.LogPath); stamp && entry.WrittenNs == 0) {
    entry.WrittenNs = stamp->ChangedNs;
  }
  entry.Folder = made.Logged.Folder;
  entry.How = EndOf(made.Records);
  if (made.Records) {
    entry.Kind = made.Records->Kind;
    entry.Undoes = made.Records->Undoes;
  }
  const LoggedRenames& renames = made.Renames();
  for (std::size_t i = 0; i < renames.Size(); ++i) {
    if (StopRequestedAt(i + 1, stop)) return false;
    const RenameIntent rename = renames[i];
    // A rename to the same name changes nothing, so it counts neither as made nor as in effect.
    if (rename.OldName == rename.NewName) continue;
    ++entry.Made;
    // Only the outcome Read comes with the batch's own folder open. With a missing or replaced
    // folder InEffect stays 0, while Made still counts.
    if (made.What == MadeRenames::Outcome::Read && InEffect(made.Folder, rename)) ++entry.InEffect;
  }
  return true;
}

}  // namespace

// Reads the records before the log, opens the folder the log names, then cuts the logged renames
// down by the records.
MadeRenames ReadMadeRenames(const HistoryBatch& batch, const std::stop_token& stop) {
  using Outcome = MadeRenames::Outcome;
  MadeRenames made;
  made.Records = ReadRecords(batch, stop);
  files::FileRead read = files::ReadSmallFile(batch.LogPath, kMaxLogBytes, stop);
  if (stop.stop_requested()) {
    made.What = Outcome::Stopped;
    return made;
  }
  std::optional<LoggedBatch> logged =
      read.Status == files::FileStatus::Done ? ParseRenameLog(std::move(read.Bytes), stop) : std::nullopt;
  if (!logged) {
    made.What = read.Status == files::FileStatus::Done ? Outcome::EmptyLog : Outcome::Unreadable;
    made.Path = batch.LogPath;
    // Without a readable log the records go too, so a caller that finds records can count on a
    // parsed log beside them.
    made.Records.reset();
    return made;
  }
  made.Logged = std::move(*logged);
  made.Path = made.Logged.Folder;
  // Only an absolute folder surely names the folder of the batch.
  if (made.Path.starts_with('/')) made.Folder = files::FolderHandle::Open(made.Path);
  // Only records can tell that another folder has taken the path; without them the folder found
  // there is used as it is.
  const bool replaced = made.Records && made.Folder.IsOpen() && !IsFolderOfRecords(made.Folder, *made.Records);
  // A replaced folder is passed as a closed handle, so its files are not taken for those of the
  // batch.
  if (made.Records) KeepRenamesMade(*made.Records, made.Logged, replaced ? files::FolderHandle() : made.Folder, stop);
  // Asked before the other outcomes, since a stop may have cut the step above short and left the
  // renames half sorted out.
  if (stop.stop_requested()) {
    made.What = Outcome::Stopped;
  } else if (!made.Folder.IsOpen()) {
    made.What = Outcome::FolderMissing;
  } else if (replaced) {
    made.What = Outcome::FolderReplaced;
    made.Folder = files::FolderHandle();
  }
  return made;
}

// Settles the last batch before listing any, then makes one entry a batch, in the order
// HistoryBatches gives.
std::optional<std::vector<HistoryEntry>> ReadHistory(const std::string& log_path, const WorkControl& control) {
  if (!SettleLastBatch(log_path, control)) return std::nullopt;
  const std::vector<HistoryBatch> batches = HistoryBatches(log_path);
  std::vector<HistoryEntry> entries;
  ProgressSteps progress(control, batches.size());
  for (std::size_t i = 0; i < batches.size(); ++i) {
    std::optional<HistoryEntry> entry;
    // A stop drops the entries gathered so far, so a caller never gets part of a history as if it
    // were whole.
    if (!EntryOf(batches[i], control.Stop, entry)) return std::nullopt;
    if (entry) entries.push_back(std::move(*entry));
    progress.Done(i + 1);
  }
  return entries;
}

}  // namespace vask
