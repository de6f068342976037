// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/workflow/undo.h"

#include <algorithm>
#include <functional>
#include <list>
#include <map>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "core/platform/assert.h"
#include "core/platform/codepage.h"
#include "core/platform/file_identity.h"
#include "core/platform/file_paths.h"
#include "core/platform/file_reads.h"
#include "core/platform/file_status.h"
#include "core/platform/folder_listing.h"
#include "core/platform/translation.h"
#include "core/workflow/rename_counts.h"
#include "core/workflow/rename_log.h"

namespace vask {
namespace {

// Where the renames of one batch are read from: its log, and its records when
// it has them (a log of an earlier version of the program has none).
struct BatchSource {
  std::uint64_t Number = 0;
  std::string LogPath;
  std::string RecordsPath;  // empty: no records
};

// The batches an undo looks at, newest first: the history, or the log alone
// when there is no history.
std::vector<BatchSource> BatchSources(const std::string& log_path) {
  std::vector<BatchSource> sources;
  for (const HistoryBatch& batch : HistoryBatches(log_path)) {
    sources.push_back({batch.Number, batch.LogPath, batch.RecordsPath});
  }
  if (sources.empty()) sources.push_back({0, log_path, {}});
  return sources;
}

// What the walk through the history found.
struct Found {
  enum class Outcome { Rows, NothingToUndo, EmptyLog, Unreadable, FolderMissing, FolderReplaced, Stopped };
  Outcome What = Outcome::NothingToUndo;
  std::uint64_t Batch = 0;  // the batch the rows undo
  std::string Path;         // the folder of the rows, or the file that could not be read
  files::FolderHandle Folder;
  std::vector<CandidateRow> Rows;

  // An outcome without rows.
  static Found Only(Outcome what, std::string path = {}) {
    Found found;
    found.What = what;
    found.Path = std::move(path);
    return found;
  }
};

// The row that renames `intent.NewName` back to `intent.OldName`: pending
// while the new name holds the file, missing when neither name does; nullopt
// when the file is under its old name (the rename never happened, or was
// undone). Without an inode (an old log) only the new name is looked at.
std::optional<CandidateRow> ReverseRow(const files::FolderHandle& folder, const RenameIntent& intent) {
  CandidateRow row{.NewName = std::string(intent.OldName), .OldName = std::string(intent.NewName)};
  if (intent.Inode == 0) {
    if (files::FileExists(folder, row.OldName)) return row;
  } else {
    const auto now = files::IdentityOfFile(folder, row.OldName);
    if (now && now->Inode == intent.Inode) return row;
    const auto before = files::IdentityOf(folder, row.NewName);
    if (before && before->Inode == intent.Inode) return std::nullopt;
  }
  row.Result = RowResult::NotFound;
  row.Status = RowStatus::Missing;
  return row;
}

// The pairs of names already listed as missing. A row of a pair listed once
// as missing tells the user nothing more, and a log that repeats one rename
// of a file that is gone is listed, and looked up, once.
class MissingPairs {
 public:
  bool Listed(const RenameIntent& intent) const { return pairs_.contains({intent.OldName, intent.NewName}); }
  void Add(const RenameIntent& intent) { pairs_.insert({intent.OldName, intent.NewName}); }

 private:
  struct Hash {
    std::size_t operator()(const std::pair<std::string_view, std::string_view>& pair) const {
      return std::hash<std::string_view>()(pair.first) * 31 + std::hash<std::string_view>()(pair.second);
    }
  };
  std::unordered_set<std::pair<std::string_view, std::string_view>, Hash> pairs_;
};

// Keeps, of the rows listed missing, only those of files no other row finds:
// a file one move left missing but another finds in effect (moved on by a
// later move, or left under a temporary name by a failed one) is undone by
// that move; a file missing under every move of it is listed once, by its
// last. `files` holds, by row, the inode its intent recorded, 0 where none
// is known. Two names of one file (hard links) are each found.
void DropMissingRowsOfFoundFiles(std::vector<CandidateRow>& rows, const std::vector<std::uint64_t>& files) {
  std::unordered_set<std::uint64_t> found;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].Status != RowStatus::Missing && files[i] != 0) found.insert(files[i]);
  }
  std::size_t i = 0;
  std::erase_if(rows, [&](const CandidateRow& row) {
    const std::uint64_t file = files[i++];
    return row.Status == RowStatus::Missing && file != 0 && !found.insert(file).second;
  });
}

// The rows that undo the renames still in effect of `renames`, last rename
// first: a name the batch freed and then gave to another file is free again
// by the time its own file is renamed back. A file the batch moved twice is
// listed once, by the move in effect. Ends early when `control.Stop` is
// requested.
std::vector<CandidateRow> ReverseRows(const files::FolderHandle& folder, const LoggedRenames& renames,
                                      const WorkControl& control) {
  std::vector<CandidateRow> rows;
  std::vector<std::uint64_t> files;  // by row: the inode its intent recorded
  MissingPairs missing;
  ProgressSteps progress(control, renames.Size());
  for (std::size_t done = 1; done <= renames.Size(); ++done) {
    if (control.Stop.stop_requested()) break;
    const RenameIntent intent = renames[renames.Size() - done];
    progress.Done(done);
    // A name kept as it was leaves nothing to undo.
    if (intent.OldName == intent.NewName) continue;
    if (missing.Listed(intent)) continue;
    std::optional<CandidateRow> row = ReverseRow(folder, intent);
    if (!row) continue;
    if (row->Status == RowStatus::Missing) missing.Add(intent);
    rows.push_back(std::move(*row));
    files.push_back(intent.Inode);
  }
  DropMissingRowsOfFoundFiles(rows, files);
  return rows;
}

bool AnyPending(const std::vector<CandidateRow>& rows) {
  return std::any_of(rows.begin(), rows.end(),
                     [](const CandidateRow& row) { return row.Status == RowStatus::Pending; });
}

// The renames undo batches undid, by the batch they undid: each as its
// batch made it, which an undo made turned round. The undo batches' records
// are kept while the walk goes on.
class UndoneRenames {
 public:
  // Keeps the records of an undo batch, holding only the renames it made.
  void Add(BatchRecords undo) {
    VASK_ASSERT(undo.Undoes.has_value());
    const std::uint64_t batch = *undo.Undoes;
    kept_.push_back(std::move(undo));
    by_batch_[batch].push_back(&kept_.back());
  }
  // Leaves out of `renames`, batch `batch`'s, those an undo undid. Renames
  // with inodes are matched with them, the renames of a log without records
  // (no inode) by their names alone. Ends early once `stop` is requested.
  void LeaveOutUndone(std::uint64_t batch, LoggedRenames& renames, bool with_inodes, const std::stop_token& stop) {
    const auto undos = by_batch_.find(batch);
    if (undos == by_batch_.end()) return;
    RenameCounts undone(with_inodes ? RenameCounts::Key::NamesAndInode : RenameCounts::Key::Names);
    for (const BatchRecords* undo : undos->second) undone.Add(undo->Intents, /*turned=*/true, stop);
    renames.KeepOnly([&](const RenameIntent& rename, std::size_t) { return !undone.Take(rename); }, stop);
  }

 private:
  std::list<BatchRecords> kept_;  // never moves what it holds
  std::map<std::uint64_t, std::vector<const BatchRecords*>> by_batch_;
};

// Looks at the renames of batch `number`, read back from its log and its
// records when it has them. nullopt when it has nothing to undo and the walk
// goes on to the batch before; an undo batch adds what it undid to `undone`.
std::optional<Found> LookAtRenames(std::uint64_t number, std::optional<BatchRecords> records, LoggedBatch logged,
                                   UndoneRenames& undone, const WorkControl& control) {
  using Outcome = Found::Outcome;
  // Only an absolute folder surely names the folder of the batch. It is held
  // open from here, so the rows stay in the folder they were listed from.
  files::FolderHandle folder =
      logged.Folder.starts_with('/') ? files::FolderHandle::Open(logged.Folder) : files::FolderHandle();
  const bool replaced = records && folder.IsOpen() && files::IdentityOf(folder) != records->Folder;
  const files::FolderHandle batch_folder = replaced ? files::FolderHandle() : folder;
  if (records) KeepRenamesMade(*records, logged, batch_folder, control.Stop);
  if (records && records->Kind == BatchLog::Kind::Undo) {  // an undo is never undone
    if (records->Undoes) undone.Add(std::move(*records));
    return std::nullopt;
  }
  LoggedRenames& renames = records ? records->Intents : logged.Renames;
  undone.LeaveOutUndone(number, renames, records.has_value(), control.Stop);
  if (control.Stop.stop_requested()) return Found::Only(Outcome::Stopped);
  if (renames.Empty()) return std::nullopt;
  if (!folder.IsOpen()) return Found::Only(Outcome::FolderMissing);
  if (replaced) return Found::Only(Outcome::FolderReplaced);
  std::vector<CandidateRow> rows = ReverseRows(folder, renames, control);
  if (control.Stop.stop_requested()) return Found::Only(Outcome::Stopped);
  if (!AnyPending(rows)) return std::nullopt;
  return Found{.What = Outcome::Rows,
               .Batch = number,
               .Path = std::move(logged.Folder),
               .Folder = std::move(folder),
               .Rows = std::move(rows)};
}

// Reads one batch of the history and looks at its renames; nullopt as
// LookAtRenames gives it, and for a batch without a log.
std::optional<Found> LookAt(const BatchSource& source, bool only_source, UndoneRenames& undone,
                            const WorkControl& control) {
  using Outcome = Found::Outcome;
  std::optional<BatchRecords> records;
  if (!source.RecordsPath.empty() && files::FileExists(source.RecordsPath)) {
    files::FileRead read = files::ReadSmallFile(source.RecordsPath, kMaxLogBytes, control.Stop);
    if (control.Stop.stop_requested()) return Found::Only(Outcome::Stopped);
    if (read.Status != files::FileStatus::Done) return Found::Only(Outcome::Unreadable, source.RecordsPath);
    records = ParseBatchRecords(std::move(read.Bytes), control.Stop);
  }
  if (!files::FileExists(source.LogPath) && !only_source) return std::nullopt;
  files::FileRead read = files::ReadSmallFile(source.LogPath, kMaxLogBytes, control.Stop);
  if (control.Stop.stop_requested()) return Found::Only(Outcome::Stopped);
  if (read.Status != files::FileStatus::Done) return Found::Only(Outcome::Unreadable, source.LogPath);
  std::optional<LoggedBatch> logged = ParseRenameLog(std::move(read.Bytes), control.Stop);
  if (control.Stop.stop_requested()) return Found::Only(Outcome::Stopped);
  if (!logged) return only_source ? std::optional(Found::Only(Outcome::EmptyLog)) : std::nullopt;
  return LookAtRenames(source.Number, std::move(records), std::move(*logged), undone, control);
}

// The newest batch of the history that still has renames in effect, turned
// round; undo batches are passed over, so undoing again goes further back.
Found FindBatchToUndo(const std::string& log_path, const WorkControl& control) {
  const std::vector<BatchSource> sources = BatchSources(log_path);
  UndoneRenames undone;
  for (const BatchSource& source : sources) {
    if (control.Stop.stop_requested()) return Found::Only(Found::Outcome::Stopped);
    if (auto found = LookAt(source, sources.size() == 1, undone, control)) return std::move(*found);
  }
  return Found{};
}

// Tells the user why nothing was listed.
void ReportNothingListed(const Found& found, Interaction& ui) {
  using Outcome = Found::Outcome;
  switch (found.What) {
    case Outcome::Rows: return;
    case Outcome::NothingToUndo:
      ui.MessageBox(Owner::MainWindow, VASK_TR("Undo", "元に戻すリネームがありません。"), VASK_TR("Undo", "情報"),
                    Buttons::Ok, Icon::Information);
      return;
    case Outcome::EmptyLog: return ShowError(ui, Owner::MainWindow, VASK_TR("Undo", "ファイルが空です。"));
    case Outcome::Unreadable:
      return ShowError(ui, Owner::MainWindow,
                       VASK_TR("Undo", "ログファイルを読み込めませんでした。\n") + codepage::ToWide(found.Path));
    case Outcome::FolderMissing:
      return ShowError(ui, Owner::MainWindow, VASK_TR("Undo", "元のディレクトリが存在しません。"));
    case Outcome::FolderReplaced:
      return ShowError(ui, Owner::MainWindow,
                       VASK_TR("Undo", "元のディレクトリが別のフォルダに置き換えられているため、元に戻せません。"));
    case Outcome::Stopped:
      ui.MessageBox(Owner::MainWindow, VASK_TR("Undo", "リストアップを中止しました。"), VASK_TR("Undo", "結果"),
                    Buttons::Ok, Icon::Information);
      return;
  }
}

}  // namespace

void ListLastBatch(CandidateList& list, const std::string& path, Interaction& ui,
                   const std::vector<std::string>& own_files, WorkRunner& runner) {
  if (HistoryBatches(path).empty() && !files::FileExists(path)) {
    return ShowError(ui, Owner::MainWindow, VASK_TR("Undo", "リネームのログファイルがありません。"));
  }
  if (ui.MessageBox(
          Owner::MainWindow,
          VASK_TR("Undo", "最後のリネームをリストアップします。\n問題が無ければリネームをクリックしてください。"),
          VASK_TR("Undo", "確認"), Buttons::OkCancel, Icon::Information) != Answer::Ok) {
    return;
  }
  // The history is read and the rows and their predictions are made on the
  // runner's thread, as a scan's are; the list shown takes them at once.
  CandidateList listed;
  Found found;
  runner.Run([&](const WorkControl& control) {
    found = FindBatchToUndo(path, control);
    if (found.What != Found::Outcome::Rows) return;
    // The listing the predictions start from is read through the open folder too.
    std::optional<files::PackedListing> listing = files::ListFolderPacked(found.Folder, control.Stop);
    if (control.Stop.stop_requested()) {
      found.What = Found::Outcome::Stopped;
      return;
    }
    listed.Replace(found.Path, found.Folder, std::move(found.Rows), std::move(listing));
    listed.MarkAsUndoOf(found.Batch);
    listed.ProtectOwnFiles(OwnFiles::In(found.Folder, own_files));
    listed.PredictedFailures();
  });
  if (found.What != Found::Outcome::Rows) return ReportNothingListed(found, ui);
  files::SetWorkingFolder(found.Path);
  list.ReplaceWith(std::move(listed));
}

}  // namespace vask
