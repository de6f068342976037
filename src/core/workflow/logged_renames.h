// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The readers of what a batch's log writer (batch_log.h) wrote: a rename log
// and a batch's records as read back, and which of their renames happened
// and are still in effect.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/platform/file_identity.h"
#include "core/platform/work_control.h"
#include "core/workflow/batch_log.h"

namespace vask {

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
// What InEffect finds under the new name: nothing of the rename, its file,
// or its folder (a folder counts only by the inode its intent recorded,
// never through a link).
enum class RenameEffect { None, File, Folder };
RenameEffect EffectOf(const files::FolderHandle& folder, const RenameIntent& rename);

// Reads a batch's records; only whole intents count. nullopt when the
// content is no batch's records. Ends early as ParseRenameLog does.
[[nodiscard]] std::optional<BatchRecords> ParseBatchRecords(std::string content, const std::stop_token& stop = {});

// Reads a decimal number that makes up all of `text`.
[[nodiscard]] std::optional<std::uint64_t> ParseNumber(std::string_view text);

}  // namespace vask
