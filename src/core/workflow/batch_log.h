// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The writer of one batch's rename log "vasklog.vbk" and of its records in
// the history (history_files.h). The log holds the listed folder of the last
// batch on line 1, then the old and the new name of each rename that batch
// made, one line each, in the order they were made. Lines end in a line feed;
// the reader (logged_renames.h) also takes CR LF.
//
// Batch n of the history is two files: "n.vbk", its log in the same form
// (the log itself is a second name of the newest one), and "n.rec", its
// records: whether the batch was an undo and of which batch, the folder it
// renamed in (device, inode, birth time), when it began, before each chunk
// of renames the intent of each rename in it (old name, new name, the file's
// inode), and "end" once the batch ended with every rename it made in its
// log. A rename is on the disk only after its intent, so whatever instant the
// program dies at, a renamed file always has its record; a batch that did not
// end is settled (history_settling.h) before anything else reads or writes the
// history.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/platform/file_identity.h"
#include "core/platform/file_lock.h"
#include "core/platform/file_writes.h"
#include "core/platform/interaction.h"

namespace vask {

// The tag that begins the first line of a batch's records. Version 2 adds
// the folder's birth time and the batch's start to the first line.
inline constexpr std::string_view kRecordsTag = "vaskrenamer-records 2";
inline constexpr std::string_view kFirstRecordsTag = "vaskrenamer-records 1";

// The lines of a batch's records after its intents: "stopped" when the user
// stopped it, "broken-off" when it was settled after it broke off, then
// "end" once its log holds every rename it made.
inline constexpr std::string_view kRecordsEndLine = "end";
inline constexpr std::string_view kRecordsStoppedLine = "stopped";
inline constexpr std::string_view kRecordsBrokenOffLine = "broken-off";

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

}  // namespace vask
