// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The batch rename: every checked, not yet completed candidate row has its
// file renamed inside the listed folder (the folder held open since the rows
// were listed), is marked with the outcome, and each
// success is written to the rename log so that the batch can be undone.
// The renames go in chunks: the intents of a chunk reach the batch's records
// before its first rename, its successes reach the log after its last, so a
// process killed at any instant leaves a record of every rename it made.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/platform/file_identity.h"
#include "core/platform/interaction.h"
#include "core/platform/work_control.h"
#include "core/workflow/batch_log.h"
#include "core/workflow/candidate_list.h"

namespace vask {

// The rename command: asks once, renames the checked rows of `list` that are
// not completed, logs the successes in the rename log at `log_path` and
// reports the counts. The renames run through `runner`; stopped, the batch
// ends after the rename in flight and the counts tell what was done. Nothing
// happens when no row is checked.
void RenameCheckedRows(CandidateList& list, const std::string& log_path, Interaction& ui,
                       WorkRunner& runner = WorkHere());

// The rename command in its steps, for a window that renames on a thread of
// its own: BeginBatch and ReportBatch ask and tell on the window's thread,
// RenameRows works on any thread, ApplyOutcome marks the rows of a list.

// Asks once, settles through `runner` a batch the program died in, and
// begins the rename log. nullopt, after asking nothing, when no row is
// checked; nullopt when the user cancels, or stops the settling (told as a
// batch that renamed nothing).
std::optional<BatchLog> BeginBatch(const CandidateList& list, const std::string& log_path, Interaction& ui,
                                   WorkRunner& runner = WorkHere());

// What a batch did to one row.
struct RowDone {
  std::size_t Row;       // index among the rows the batch was given
  RowResult Result;      // Success, or why the rename failed
  int Error = 0;         // errno of a failed rename; 0 when the system gave no reason
  std::string Stranded;  // with Stranded: the temporary name the file is left under
};

// What a batch did.
struct BatchOutcome {
  std::vector<RowDone> Rows;  // in row order, for every row renamed or failed
  int Succeeded = 0;
  int Failed = 0;
  bool Stopped = false;    // the caller stopped the batch before its end
  bool LogFailed = false;  // the log could not take a chunk: the batch ended there
};

// Renames the checked, not completed rows of `rows`, whose files live in the
// open `folder`, in row order, refusing those that would touch one of `own`, each chunk of them after their intents are
// in `log`, and records the successes in `log` after each chunk. Ends after the rename in flight when `control.Stop` is
// requested, and when the log cannot take a chunk (before its renames when its intents fail). Changes no row; `rows`
// must stay unchanged while it runs.
BatchOutcome RenameRows(const files::FolderHandle& folder, const std::vector<CandidateRow>& rows, const OwnFiles& own,
                        BatchLog& log, const WorkControl& control = {});

// Marks the rows of `list` the batch reached with its outcome, telling the
// list's observer once.
void ApplyOutcome(CandidateList& list, const BatchOutcome& outcome);

// Tells the user that the log failed, if it did, and the counts of the batch.
void ReportBatch(const BatchOutcome& outcome, Interaction& ui);

}  // namespace vask
