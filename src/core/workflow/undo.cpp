// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/workflow/undo.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <unordered_set>

#include "core/platform/codepage.h"
#include "core/platform/files.h"
#include "core/platform/translation.h"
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
  CandidateRow row{.NewName = intent.OldName, .OldName = intent.NewName};
  if (intent.Inode == 0) {
    if (files::FileExists(folder, intent.NewName)) return row;
  } else {
    const auto now = files::IdentityOfFile(folder, intent.NewName);
    if (now && now->Inode == intent.Inode) return row;
    const auto before = files::IdentityOf(folder, intent.OldName);
    if (before && before->Inode == intent.Inode) return std::nullopt;
  }
  row.Result = RowResult::NotFound;
  row.Status = RowStatus::Missing;
  return row;
}

// The rows that undo the renames still in effect of `intents`, last rename
// first: a name the batch freed and then gave to another file is free again
// by the time its own file is renamed back. A file the batch moved twice is
// listed once, by its last move. Ends early when `control.Stop` is requested.
std::vector<CandidateRow> ReverseRows(const files::FolderHandle& folder, const std::vector<RenameIntent>& intents,
                                      const WorkControl& control) {
  std::vector<CandidateRow> rows;
  std::unordered_set<std::uint64_t> seen;
  ProgressSteps progress(control, intents.size());
  for (auto it = intents.rbegin(); it != intents.rend(); ++it) {
    if (control.Stop.stop_requested()) break;
    // A name kept as it was leaves nothing to undo.
    if (it->OldName == it->NewName || (it->Inode != 0 && !seen.insert(it->Inode).second)) continue;
    if (auto row = ReverseRow(folder, *it)) rows.push_back(std::move(*row));
    progress.Done(static_cast<std::size_t>(it - intents.rbegin()) + 1);
  }
  return rows;
}

bool AnyPending(const std::vector<CandidateRow>& rows) {
  return std::any_of(rows.begin(), rows.end(),
                     [](const CandidateRow& row) { return row.Status == RowStatus::Pending; });
}

// The renames undo batches undid, by the batch they undid: each as its
// batch made it, which an undo made turned round.
class UndoneRenames {
 public:
  void Add(std::uint64_t batch, const std::vector<RenameIntent>& undo) {
    for (const RenameIntent& intent : undo) undone_[batch].emplace(intent.NewName, intent.OldName, intent.Inode);
  }
  // The renames of `made`, batch `batch`'s, that no undo undid. A rename of
  // a log without records (no inode) is matched by its names alone.
  std::vector<RenameIntent> NotUndone(std::uint64_t batch, std::vector<RenameIntent> made) {
    auto& undone = undone_[batch];
    std::erase_if(made, [&](const RenameIntent& intent) {
      auto it = intent.Inode != 0 ? undone.find({intent.OldName, intent.NewName, intent.Inode})
                                  : undone.lower_bound({intent.OldName, intent.NewName, 0});
      if (it == undone.end() || std::get<0>(*it) != intent.OldName || std::get<1>(*it) != intent.NewName) return false;
      undone.erase(it);
      return true;
    });
    return made;
  }

 private:
  std::map<std::uint64_t, std::multiset<std::tuple<std::string, std::string, std::uint64_t>>> undone_;
};

// Looks at one batch. nullopt when it has nothing to undo and the walk goes
// on to the batch before; an undo batch adds what it undid to `undone`.
std::optional<Found> LookAt(const BatchSource& source, bool only_source, UndoneRenames& undone,
                            const WorkControl& control) {
  using Outcome = Found::Outcome;
  std::optional<BatchRecords> records;
  if (!source.RecordsPath.empty() && files::FileExists(source.RecordsPath)) {
    const files::FileRead read = files::ReadSmallFile(source.RecordsPath, kMaxLogBytes);
    if (read.Status != files::FileStatus::Done) return Found::Only(Outcome::Unreadable, source.RecordsPath);
    records = ParseBatchRecords(read.Bytes);
  }
  if (!files::FileExists(source.LogPath) && !only_source) return std::nullopt;
  const files::FileRead read = files::ReadSmallFile(source.LogPath, kMaxLogBytes);
  if (read.Status != files::FileStatus::Done) return Found::Only(Outcome::Unreadable, source.LogPath);
  std::optional<LoggedBatch> logged = ParseRenameLog(read.Bytes);
  if (!logged) return only_source ? std::optional(Found::Only(Outcome::EmptyLog)) : std::nullopt;
  // Only an absolute folder surely names the folder of the batch. It is held
  // open from here, so the rows stay in the folder they were listed from.
  files::FolderHandle folder =
      logged->Folder.starts_with('/') ? files::FolderHandle::Open(logged->Folder) : files::FolderHandle();
  const bool replaced = records && folder.IsOpen() && files::IdentityOf(folder) != records->Folder;
  const files::FolderHandle batch_folder = replaced ? files::FolderHandle() : folder;
  if (records && records->Kind == BatchLog::Kind::Undo) {  // an undo is never undone
    if (records->Undoes) undone.Add(*records->Undoes, RenamesMade(std::move(*records), *logged, batch_folder));
    return std::nullopt;
  }
  std::vector<RenameIntent> intents;
  if (records) {
    intents = RenamesMade(std::move(*records), *logged, batch_folder);
  } else {
    for (auto& [before, after] : logged->Renames) intents.push_back({std::move(before), std::move(after), 0});
  }
  intents = undone.NotUndone(source.Number, std::move(intents));
  if (intents.empty()) return std::nullopt;
  if (!folder.IsOpen()) return Found::Only(Outcome::FolderMissing);
  if (replaced) return Found::Only(Outcome::FolderReplaced);
  std::vector<CandidateRow> rows = ReverseRows(folder, intents, control);
  if (control.Stop.stop_requested()) return Found::Only(Outcome::Stopped);
  if (!AnyPending(rows)) return std::nullopt;
  return Found{.What = Outcome::Rows,
               .Batch = source.Number,
               .Path = logged->Folder,
               .Folder = std::move(folder),
               .Rows = std::move(rows)};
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
