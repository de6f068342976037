#pragma once
// The rename log "vasklog.vbk": the listed folder
// of the last batch on line 1, then the old and the new name of each rename
// that batch made, one line each, in the order they were made. Lines end in a
// line feed; the reader also takes CR LF.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/platform/files.h"
#include "core/platform/interaction.h"

namespace vask {

// The log of one running batch, or of none when the batch runs without one.
// The log of the batch before stays until this batch's first rename is
// recorded: a batch that renames nothing leaves it as it was.
class BatchLog {
 public:
  // Prepares the new log with the batch's folder on line 1, beside the old
  // one. When the log is read-only or cannot be written (it is a link, a
  // FIFO, a device, or its folder takes no file), asks whether to rename
  // without it: nullopt when the user cancels, a log that records nothing
  // when they go on.
  static std::optional<BatchLog> Begin(const std::string& log_path, const std::string& listed_folder, Interaction& ui);

  // Writes one rename, on the disk before it returns. The first replaces the
  // log atomically by line 1 and this rename. False when the log could not
  // take it; the log then records nothing more. Always true without a log.
  bool Record(std::string_view old_name, std::string_view new_name);

  // Puts what was recorded on the disk and closes the log.
  void End();

 private:
  BatchLog() = default;
  explicit BatchLog(files::ReplacingFile file) : file_(std::move(file)) {}
  std::optional<files::ReplacingFile> file_;
  std::string record_;  // the bytes of one record, kept so a batch allocates them once
};

// A log as read back: the folder and the renames of its batch.
struct LoggedBatch {
  std::string Folder;
  std::vector<std::pair<std::string, std::string>> Renames;  // old name, new name
};

// The most bytes the undo reads of a log.
inline constexpr std::size_t kMaxLogBytes = std::size_t{1} << 30;

// Reads a log's content. Only lines that end in a line feed count, so a log
// cut short in the middle of a line loses that line and never yields a
// shortened name; a last name without its partner is dropped. nullopt when
// there is no line at all.
std::optional<LoggedBatch> ParseRenameLog(std::string_view content);

}  // namespace vask
