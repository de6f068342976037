// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/workflow/batch_rename.h"

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <utility>

#include "core/platform/file_identity.h"
#include "core/platform/no_replace_rename.h"
#include "core/platform/text_format.h"
#include "core/platform/translation.h"
#include "core/rules/after_tokens.h"
#include "core/workflow/history_lock.h"
#include "core/workflow/listed_files.h"
#include "core/workflow/name_table.h"
#include "core/workflow/rename_log.h"

namespace vask {
namespace {

// Why the rename of `row` in `folder` failed with `error`, by the tests a
// person would make: the file is gone (or the old name holds another one than
// `file`, the file its intent named), the file system cannot rename without
// the risk of replacing, the name is taken, or anything else.
RowResult FailureResult(const files::FolderHandle& folder, const CandidateRow& row,
                        const std::optional<files::FileIdentity>& file, int error) {
  if (!files::FileExists(folder, row.OldName)) return RowResult::SourceMissing;
  if (!NameMissingValue(row.NewName).empty()) return RowResult::NameInvalid;  // a token had no value
  if (IsPlainFileName(row.OldName) && IsPlainFileName(row.NewName) &&
      (!file || files::IdentityOfFile(folder, row.OldName) != file)) {
    return RowResult::SourceMissing;
  }
  if (error == EOPNOTSUPP) return RowResult::NoSafeRename;
  if (files::FileExists(folder, row.NewName)) return RowResult::NameTaken;
  return RowResult::NameInvalid;
}

void MarkFailed(CandidateRow& row, RowResult result) {
  row.Status = RowStatus::Failed;
  row.Result = result;
  row.Checked = false;
}

void MarkSucceeded(CandidateRow& row) {
  row.Status = RowStatus::Completed;
  row.OldName = row.NewName;
  row.Result = RowResult::Success;
  row.Checked = false;
}

// The most renames one intent record covers: their intents are written in one
// write before the first of them.
constexpr std::size_t kChunkRows = 1024;

// A chunk of rows to rename, and the file each old name held when its intent
// was made; none for a row that is not renamed (a name that is not plain, no
// file under the old name: only files are renamed, and a folder that took the
// name of a listed file since is never moved; a name this batch moved a file
// into, whose file is not the one the row listed).
struct Chunk {
  std::vector<std::size_t> Rows;
  std::vector<std::optional<files::FileIdentity>> Files;
  NameTable NewNames;

  void Clear() {
    Rows.clear();
    Files.clear();
    NewNames.Clear();
  }
};

// The names a batch has moved files into so far, each with the inode of the
// file it moved there last. A name the batch moved a file into holds a file
// the row of that name did not list; two names of one file (hard links) are
// two files to the user, each renamed once.
class MovedFiles {
 public:
  // Room for `moves` moves, so that the names' index is not rebuilt as it grows.
  explicit MovedFiles(std::size_t moves) {
    names_.Reserve(moves, 0);
    inodes_.reserve(moves);
  }
  void Add(std::uint64_t inode, std::string_view name) {
    const std::uint32_t number = names_.Intern(name);
    if (number == inodes_.size()) inodes_.push_back(0);
    inodes_[number] = inode;
  }
  // True when this batch moved the file `inode` into `name`.
  bool MovedInto(std::uint64_t inode, std::string_view name) const {
    const std::optional<std::uint32_t> number = names_.Find(name);
    return number && inodes_[*number] == inode;
  }

 private:
  NameTable names_;
  std::vector<std::uint64_t> inodes_;  // by the number of the name
};

// The file the old name of row `i` holds, as the listing read when the batch
// began showed it, or by a stat where that did not.
std::optional<files::FileIdentity> FileOfRow(const files::FolderHandle& folder, const std::vector<CandidateRow>& rows,
                                             const ListedFiles& listed, std::size_t i) {
  const CandidateRow& row = rows[i];
  if (!IsPlainFileName(row.OldName) || !IsPlainFileName(row.NewName)) return std::nullopt;
  if (!NameMissingValue(row.NewName).empty()) return std::nullopt;  // a token had no value for the file
  if (std::optional<files::FileIdentity> file = listed.Of(i)) return file;
  return files::IdentityOfFile(folder, row.OldName);
}

// Gathers the next chunk from row `next` on and adds its intents to `log`.
// A row whose old name another row of the chunk renames a file to starts the
// next chunk, so that each intent names the file its rename will move.
void GatherChunk(const files::FolderHandle& folder, const std::vector<CandidateRow>& rows, const ListedFiles& listed,
                 const OwnFiles& own, const MovedFiles& moved, std::size_t& next, BatchLog& log, Chunk& chunk) {
  chunk.Clear();
  for (; next < rows.size() && chunk.Rows.size() < kChunkRows; ++next) {
    const CandidateRow& row = rows[next];
    if (!ShouldRename(row)) continue;
    if (chunk.NewNames.Find(row.OldName)) break;
    std::optional<files::FileIdentity> file = FileOfRow(folder, rows, listed, next);
    if (file && moved.MovedInto(file->Inode, row.OldName)) file.reset();
    if (file && !own.Touches(row.OldName, row.NewName, file)) log.Intend(row.OldName, row.NewName, file->Inode);
    chunk.Rows.push_back(next);
    chunk.Files.push_back(file);
    chunk.NewNames.Intern(row.NewName);
  }
}

// Renames row i, whose old name held `file` when its intent was written, and
// records it in the outcome and in the log. A file a failed rename left under
// a temporary name is recorded under it, so an undo or a second try finds it.
// A row that would touch one of the program's own files is refused.
void RenameRow(const files::FolderHandle& folder, const std::vector<CandidateRow>& rows, const OwnFiles& own,
               std::size_t i, const std::optional<files::FileIdentity>& file, std::int64_t started_ns, BatchLog& log,
               MovedFiles& moved, BatchOutcome& outcome) {
  const CandidateRow& row = rows[i];
  if (own.Touches(row.OldName, row.NewName, file)) {
    ++outcome.Failed;
    outcome.Rows.push_back({.Row = i, .Result = RowResult::OwnFile, .Error = 0, .Stranded = {}});
    return;
  }
  // A move through a temporary name has its intent first, so that a kill
  // between its two steps leaves the file where the log finds it.
  files::TemporaryName temporary{.BeforeMove =
                                     [&](const std::string& name) {
                                       log.Intend(row.OldName, name, file->Inode);
                                       if (log.WriteIntents()) return true;
                                       outcome.LogFailed = true;
                                       return false;
                                     },
                                 .Stranded = {}};
  // Only the file of the intent is moved: a folder or another file put under
  // the old name since is left alone, also one made there after the batch
  // began under the inode number of the file it replaced.
  const std::optional<files::DatedIdentity> now = file ? files::DatedIdentityOfFile(folder, row.OldName) : std::nullopt;
  const bool tried = now && now->File == *file && (!now->BirthNs || *now->BirthNs <= started_ns);
  int error = tried ? files::RenameNoReplace(folder, row.OldName, row.NewName, &temporary).value() : 0;
  if (tried && error == 0) {
    moved.Add(file->Inode, row.NewName);
    log.Record(row.OldName, row.NewName);
    outcome.Rows.push_back({.Row = i, .Result = RowResult::Success, .Error = 0, .Stranded = {}});
    ++outcome.Succeeded;
    return;
  }
  ++outcome.Failed;
  // A name refused here was never shown to the system: no errno.
  if (!tried && IsPlainFileName(row.OldName) && IsPlainFileName(row.NewName) && NameMissingValue(row.NewName).empty())
    error = ENOENT;
  if (!temporary.Stranded.empty()) {
    log.Record(row.OldName, temporary.Stranded);
    outcome.Rows.push_back({.Row = i, .Result = RowResult::Stranded, .Stranded = temporary.Stranded});
    return;
  }
  outcome.Rows.push_back({.Row = i, .Result = FailureResult(folder, row, file, error), .Error = error, .Stranded = {}});
}

// Marks one row with what the batch did to it.
void MarkOutcome(CandidateRow& row, const RowDone& done) {
  if (done.Result == RowResult::Success) return MarkSucceeded(row);
  MarkFailed(row, done.Result);
  if (done.Result == RowResult::Stranded) {
    row.OldName = done.Stranded;
  } else {
    row.RenameError = done.Error;
  }
}

}  // namespace

std::optional<BatchLog> BeginBatch(const CandidateList& list, const std::string& log_path, Interaction& ui,
                                   WorkRunner& runner) {
  if (std::none_of(list.Rows().begin(), list.Rows().end(), [](const CandidateRow& r) { return r.Checked; })) {
    return std::nullopt;
  }
  if (ui.MessageBox(Owner::MainWindow, VASK_TR("BatchRename", "リネームを行います。"), VASK_TR("BatchRename", "確認"),
                    Buttons::OkCancel, Icon::Information) != Answer::Ok) {
    return std::nullopt;
  }
  HistoryAccess access = LockHistoryForBatch(log_path, ui, runner);
  if (access.What == HistoryAccess::Outcome::Cancelled) return std::nullopt;
  if (access.What == HistoryAccess::Outcome::WithoutLog) return BatchLog::WithoutLog();
  // A batch the program died in is settled before this one can move a file;
  // its cost grows with that batch, so it runs as long work, and a stop
  // there ends the command before anything is renamed.
  bool settled = true;
  if (access.Lock) runner.Run([&](const WorkControl& control) { settled = SettleLastBatchHeld(log_path, control); });
  if (!settled) {
    BatchOutcome stopped;
    stopped.Stopped = true;
    ReportBatch(stopped, ui);
    return std::nullopt;
  }
  // The renames act in the folder the rows were listed from, wherever it is
  // now; the log names it by the path that names it now.
  return BatchLog::Begin(log_path, FolderOfRows(list).value_or(std::string()), list.Folder(), list.UndoneBatch(), ui,
                         std::move(access.Lock));
}

BatchOutcome RenameRows(const files::FolderHandle& folder, const std::vector<CandidateRow>& rows, const OwnFiles& own,
                        BatchLog& log, const WorkControl& control) {
  const auto total = static_cast<std::size_t>(std::count_if(rows.begin(), rows.end(), ShouldRename));
  BatchOutcome outcome;
  outcome.Rows.reserve(total);
  ProgressSteps progress(control, total);
  // The files the batch renames were made before it lists them.
  const std::int64_t started_ns = files::NowNs();
  const ListedFiles listed(folder, rows);
  Chunk chunk;
  MovedFiles moved(total);
  for (std::size_t next = 0; !outcome.Stopped && !outcome.LogFailed;) {
    GatherChunk(folder, rows, listed, own, moved, next, log, chunk);
    if (chunk.Rows.empty()) break;
    if (!log.WriteIntents()) {
      outcome.LogFailed = true;
      break;
    }
    for (std::size_t k = 0; k < chunk.Rows.size(); ++k) {
      if (control.Stop.stop_requested()) {
        outcome.Stopped = true;
        break;
      }
      RenameRow(folder, rows, own, chunk.Rows[k], chunk.Files[k], started_ns, log, moved, outcome);
      progress.Done(static_cast<std::size_t>(outcome.Succeeded + outcome.Failed));
    }
    if (!log.WriteRenames()) outcome.LogFailed = true;
  }
  return outcome;
}

void ApplyOutcome(CandidateList& list, const BatchOutcome& outcome) {
  std::vector<std::size_t> reached;
  reached.reserve(outcome.Rows.size());
  for (const RowDone& done : outcome.Rows) {
    reached.push_back(done.Row);
    const CandidateRow& row = list.Row(done.Row);
    if (done.Result == RowResult::Success) list.NoteRenamed(row.OldName, row.NewName);
  }
  list.UpdateEach(reached, [&](CandidateRow& row, std::size_t k) { MarkOutcome(row, outcome.Rows[k]); });
}

void ReportBatch(const BatchOutcome& outcome, Interaction& ui) {
  if (outcome.LogFailed) {
    ui.MessageBox(Owner::MainWindow,
                  VASK_TR("BatchRename", "ログファイルに書き込めなかったため、リネームを中止しました。"),
                  VASK_TR("BatchRename", "エラー"), Buttons::Ok, Icon::Error);
  }
  ui.MessageBox(Owner::MainWindow,
                FormatCounts(VASK_TR("BatchRename", "%d個のリネームを行いました。\n(%d個のリネームに失敗しました。)"),
                             {outcome.Succeeded, outcome.Failed}),
                VASK_TR("BatchRename", "結果"), Buttons::Ok, Icon::Information);
}

void RenameCheckedRows(CandidateList& list, const std::string& log_path, Interaction& ui, WorkRunner& runner) {
  auto log = BeginBatch(list, log_path, ui, runner);
  if (!log) return;
  BatchOutcome outcome;
  runner.Run(
      [&](const WorkControl& control) { outcome = RenameRows(list.Folder(), list.Rows(), list.Own(), *log, control); });
  log->End(list.Folder(), outcome.Stopped);
  ApplyOutcome(list, outcome);
  ReportBatch(outcome, ui);
}

}  // namespace vask
