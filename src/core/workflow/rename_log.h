// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rename log "vasklog.vbk" and its history. The log holds the listed
// folder of the last batch on line 1, then the old and the new name of each
// rename that batch made, one line each, in the order they were made. Lines
// end in a line feed; the reader also takes CR LF.
//
// Beside the log, the folder "vasklog.vbk.history" keeps the newest
// kHistoryBatches batches that were no undo, with the undos made of them,
// batch n as two files: "n.vbk", its log in the same form (the log itself is
// a second name of the newest one), and "n.rec", its records: whether the
// batch was an undo and of which batch, the folder it renamed in (device,
// inode, birth time), when it began, before each chunk of renames the intent
// of each rename in it (old name, new name, the file's inode), and "end"
// once the batch ended with every rename it made in its log. A rename is on
// the disk only after its intent, so whatever instant the program dies at, a
// renamed file always has its record; a batch that did not end is settled
// (history_settling.h) before anything else reads or writes the history.

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/platform/file_identity.h"
#include "core/platform/file_lock.h"
#include "core/platform/file_writes.h"
#include "core/platform/interaction.h"
#include "core/platform/work_control.h"

namespace vask {

// How many batches that were no undo the history keeps, with every undo made
// of them: enough to reach past the batches that renamed nothing, while the
// records of large batches (some 40 bytes a rename) stay a few tens of MB.
inline constexpr std::size_t kHistoryBatches = 16;

// The folder of the history beside the log at `log_path`.
[[nodiscard]] std::string HistoryFolder(const std::string& log_path);

// The log of one running batch, or of none when the batch runs without one.
class BatchLog {
 public:
  enum class Kind { Rename, Undo };

  // Begins batch n of the history, the undo of batch `undoes` when given:
  // its records and its log, line 1 naming
  // `listed_folder` (the path of the open `folder`), on the disk and in the
  // place of the log before it returns, so that no rename can happen before
  // the batch is the last one. When the log is read-only, cannot be written
  // (it is a link, a FIFO, a device, or its folder takes no file) or is a
  // file the program did not write (no batch's log of the history), asks
  // whether to rename without it: nullopt when the user cancels, a log that
  // records nothing when they go on.
  // The batch holds `lock`, the history's lock (taken here when not given),
  // from its first record to its end; a history another copy holds is one
  // it cannot write.
  [[nodiscard]] static std::optional<BatchLog> Begin(const std::string& log_path, const std::string& listed_folder,
                                                     const files::FolderHandle& folder,
                                                     std::optional<std::uint64_t> undoes, Interaction& ui,
                                                     std::optional<files::FileLock> lock = std::nullopt);
  // A log that records nothing: the batch runs without one.
  [[nodiscard]] static BatchLog WithoutLog() { return BatchLog(); }

  // True when the batch keeps a log.
  bool Logs() const { return records_.has_value(); }
  // Adds the intent to rename `old_name` to `new_name`, the file of `inode`,
  // to the chunk WriteIntents writes.
  void Intend(std::string_view old_name, std::string_view new_name, std::uint64_t inode);
  // Writes the intents added since the last call, in one write. False when
  // the records could not take them: nothing of the chunk may be renamed,
  // and the log records nothing more. Always true without a log.
  [[nodiscard]] bool WriteIntents();
  // Adds a rename that succeeded to what WriteRenames writes.
  void Record(std::string_view old_name, std::string_view new_name);
  // Writes the renames added since the last call to the log, in one write.
  // False when the log could not take them (their intents still hold them);
  // the log then records nothing more. Always true without a log.
  [[nodiscard]] bool WriteRenames();

  // Puts what was written on the disk, marks the batch ended (and `stopped`
  // by the user, when it was) when its log holds every rename, and closes the
  // log; when the folder of the batch now has another path, line 1 is made to
  // name it.
  void End(const files::FolderHandle& folder, bool stopped = false);

 private:
  BatchLog() = default;
  // Makes the batch's files and puts its log in the place of the log; false,
  // with nothing left behind, when any step failed.
  [[nodiscard]] bool Start(const std::string& log_path, const std::string& listed_folder,
                           const files::FolderHandle& folder, std::optional<std::uint64_t> undoes,
                           std::optional<files::FileLock> lock);
  // Creates the records and the log of the batch, exclusively, under the
  // first free number from `number` on; false when none could be made.
  [[nodiscard]] bool CreateFiles(const std::string& history, std::uint64_t number);
  // Removes the files CreateFiles made.
  void RemoveFiles();

  // Writes `pending` to `file` in one write and empties it; false, and
  // nothing more recorded from then on, when the file refused it.
  [[nodiscard]] bool WritePending(std::optional<files::OutputFile>& file, std::string& pending);

  std::string log_path_;
  std::string batch_log_path_;           // n.vbk in the history
  std::string records_path_;             // n.rec in the history
  std::optional<files::FileLock> lock_;  // the history's, held from the first record to the end
  std::string listed_folder_;
  std::optional<files::OutputFile> records_;  // n.rec
  std::optional<files::OutputFile> log_;      // n.vbk, the log itself too when the file system links
  bool linked_ = false;                       // the log is a second name of n.vbk
  std::string intents_;                       // the chunk of intents not yet written
  std::string renames_;                       // the renames not yet written
  bool broken_ = false;                       // a write failed: nothing more is recorded
};

// One rename a batch meant to make, or made, as read back: its names lie in
// the bytes of the file it was read from.
struct RenameIntent {
  std::string_view OldName;
  std::string_view NewName;
  std::uint64_t Inode = 0;  // 0 in a log, which records no inode
  // The file was made no later than this, when its batch began (ns since
  // 1970); 0 where that is not known (a log, records of the first version).
  std::int64_t BornByNs = 0;
  friend bool operator==(const RenameIntent&, const RenameIntent&) = default;
};

struct LoggedBatch;
struct BatchRecords;

// The renames of a log or of a batch's records as read back: the file's
// bytes, and where each whole rename starts in them (4 bytes a rename), so
// that holding a file of any content takes at most about twice its size.
class LoggedRenames {
 public:
  std::size_t Size() const { return starts_.size(); }
  bool Empty() const { return starts_.empty(); }
  // Rename i, in the order they were written.
  RenameIntent operator[](std::size_t i) const;
  // Every rename's old and new name, in order.
  [[nodiscard]] std::vector<std::pair<std::string, std::string>> Pairs() const;
  // Keeps, in order, only the renames i for which keep(rename i, i) is true.
  // Ends early once `stop` is requested, with only part of them kept.
  template <class Keep>
  void KeepOnly(Keep keep, const std::stop_token& stop = {});

 private:
  friend std::optional<LoggedBatch> ParseRenameLog(std::string content, const std::stop_token& stop);
  friend std::optional<BatchRecords> ParseBatchRecords(std::string content, const std::stop_token& stop);
  enum class Form : bool { Log, Records };

  std::string bytes_;
  std::vector<std::uint32_t> starts_;
  Form form_ = Form::Log;
  std::int64_t born_by_ = 0;  // of every intent: see RenameIntent::BornByNs
};

template <class Keep>
void LoggedRenames::KeepOnly(Keep keep, const std::stop_token& stop) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < starts_.size() && !StopRequestedAt(i, stop); ++i) {
    if (keep((*this)[i], i)) starts_[kept++] = starts_[i];
  }
  starts_.resize(kept);
}

// A log as read back: the folder and the renames of its batch.
struct LoggedBatch {
  std::string Folder;
  LoggedRenames Renames;
};

// The lines of a batch's records after its intents: "stopped" when the user
// stopped it, "broken-off" when it was settled after it broke off, then
// "end" once its log holds every rename it made.
inline constexpr std::string_view kRecordsEndLine = "end";
inline constexpr std::string_view kRecordsStoppedLine = "stopped";
inline constexpr std::string_view kRecordsBrokenOffLine = "broken-off";

// The most bytes the undo reads of a log or of a batch's records.
inline constexpr std::size_t kMaxLogBytes = std::size_t{1} << 30;

// Reads a log's content. Only lines that end in a line feed count, so a log
// cut short in the middle of a line loses that line and never yields a
// shortened name; a last name without its partner is dropped. nullopt when
// there is no line at all. Reads in chunks and ends early, with part of the
// renames, once `stop` is requested. `content` holds kMaxLogBytes at most.
[[nodiscard]] std::optional<LoggedBatch> ParseRenameLog(std::string content, const std::stop_token& stop = {});

// A batch's records as read back.
struct BatchRecords {
  BatchLog::Kind Kind = BatchLog::Kind::Rename;
  std::optional<std::uint64_t> Undoes;  // the batch an undo batch undid; none in records of older versions
  files::FileIdentity Folder;
  std::optional<std::int64_t> FolderBirthNs;  // none where the file system keeps none, or in the first version
  std::int64_t StartedNs = 0;                 // when the batch began; 0 in the first version
  LoggedRenames Intents;                      // in the order they were written
  bool Ended = false;                         // the log holds every rename the batch made
  bool Stopped = false;                       // the user stopped the batch
  bool BrokenOff = false;                     // the batch broke off (killed, or its log failed) and was settled after
};

// For each intent of `records`, whether its log holds its rename. Ends
// early, with part of them, once `stop` is requested.
std::vector<bool> WhichAreLogged(const BatchRecords& records, const LoggedBatch& logged, const std::stop_token& stop);

// Keeps in `records.Intents` only the renames that happened: of an ended
// batch, those its log holds; of one that did not end (the newest: nothing
// moved its files since), also those whose file its open `folder` holds
// under the new name, and every intent when `folder` is not open. Ends early,
// with part of them, once `stop` is requested.
void KeepRenamesMade(BatchRecords& records, const LoggedBatch& logged, const files::FolderHandle& folder,
                     const std::stop_token& stop = {});

// True when the open `folder` is the folder `records` name: its device and
// inode, and its birth time where both know it (a folder deleted and made
// again may get the inode number back, never the birth time).
bool IsFolderOfRecords(const files::FolderHandle& folder, const BatchRecords& records);

// True when `folder` holds the file `rename` moved under its new name: the
// inode it recorded, made no later than its batch began where both times
// are known (a file made again under the name may get the inode number
// back); for a rename without an inode (a log alone), any file under it.
bool InEffect(const files::FolderHandle& folder, const RenameIntent& rename);

// Reads a batch's records; only whole intents count. nullopt when the
// content is no batch's records. Ends early as ParseRenameLog does.
[[nodiscard]] std::optional<BatchRecords> ParseBatchRecords(std::string content, const std::stop_token& stop = {});

// One batch of the history.
struct HistoryBatch {
  std::uint64_t Number = 0;
  std::string LogPath;      // n.vbk
  std::string RecordsPath;  // n.rec
};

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

}  // namespace vask
