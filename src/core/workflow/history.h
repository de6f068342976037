// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The batches the history keeps, read back for the history window and for
// the undo of one of them: what each batch renamed, in which folder, and
// which of its renames are still in effect (the file it moved is under the
// name it gave).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "core/platform/file_identity.h"
#include "core/platform/work_control.h"
#include "core/workflow/history_files.h"
#include "core/workflow/logged_renames.h"

namespace vask {

// A batch of the history as read back.
struct MadeRenames {
  enum class Outcome { Read, Unreadable, EmptyLog, FolderMissing, FolderReplaced, Stopped };
  Outcome What = Outcome::Read;
  std::string Path;            // the folder of the batch, or the file that could not be read
  files::FolderHandle Folder;  // held open from the reading on; not open unless Read
  std::optional<BatchRecords> Records;
  LoggedBatch Logged;

  // The renames the batch made, in order: its intents made when it has
  // records, else its log's renames.
  const LoggedRenames& Renames() const { return Records ? Records->Intents : Logged.Renames; }
};

// Reads batch `batch` of the history: its log, its records when it has them,
// and its folder, which must be the one its records name. Ends early, with
// Stopped, once `stop` is requested.
MadeRenames ReadMadeRenames(const HistoryBatch& batch, const std::stop_token& stop = {});

// One batch as the history window shows it.
struct HistoryEntry {
  enum class End { Ended, Stopped, BrokenOff, Running };
  std::uint64_t Number = 0;
  std::int64_t WrittenNs = 0;  // when its records were last written, in nanoseconds since 1970
  std::string Folder;          // the folder its log names
  BatchLog::Kind Kind = BatchLog::Kind::Rename;
  std::optional<std::uint64_t> Undoes;  // for an undo: the batch it undid, when known
  std::size_t Made = 0;                 // renames it made
  std::size_t InEffect = 0;             // of those, still in effect; 0 when its folder is gone or replaced
  End How = End::Running;
};

// The batches of the history beside the log at `log_path`, newest first,
// the newest settled first when it broke off. Reports its progress through
// `control`; nullopt once `control.Stop` is requested.
std::optional<std::vector<HistoryEntry>> ReadHistory(const std::string& log_path, const WorkControl& control = {});

}  // namespace vask
