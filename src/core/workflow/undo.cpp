// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/workflow/undo.h"

#include <malloc.h>

#include <algorithm>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "core/platform/assert.h"
#include "core/platform/codepage.h"
#include "core/platform/file_identity.h"
#include "core/platform/file_paths.h"
#include "core/platform/file_reads.h"
#include "core/platform/file_status.h"
#include "core/platform/folder_listing.h"
#include "core/platform/folder_tree.h"
#include "core/platform/text_format.h"
#include "core/platform/translation.h"
#include "core/workflow/history.h"
#include "core/workflow/history_files.h"
#include "core/workflow/history_settling.h"
#include "core/workflow/logged_renames.h"

namespace vask {
namespace {

// What the reading of a batch found.
struct Found {
  enum class Outcome { Rows, NothingToUndo, EmptyLog, Unreadable, FolderMissing, FolderReplaced, Stopped };
  Outcome What = Outcome::Rows;
  std::optional<std::uint64_t> Batch;  // the batch of the history the rows undo
  std::string Path;                    // the folder of the rows, or the file that could not be read
  files::FolderHandle Folder;
  std::vector<CandidateRow> Rows;
  std::size_t MissingLeftOut = 0;  // renames of gone files past kMaxMissingRows, not listed

  // An outcome without rows.
  static Found Only(Outcome what, std::string path = {}) {
    Found found;
    found.What = what;
    found.Path = std::move(path);
    return found;
  }
};

// The folders a batch renamed, by their old paths, found from its last
// rename back: a rename before them names the paths below them as they were.
class LaterFolders {
 public:
  // `intent` with its new name as it is now, below the folders renamed after it.
  RenameIntent Now(const RenameIntent& intent) {
    if (renamed_.empty()) return intent;
    now_name_ = PathAfterFolderRenames(std::string(intent.NewName), renamed_);
    RenameIntent now = intent;
    now.NewName = now_name_;
    return now;
  }
  void Add(const RenameIntent& intent) { renamed_.emplace(intent.OldName, intent.NewName); }

 private:
  std::unordered_map<std::string, std::string> renamed_;
  std::string now_name_;
};

// The row that renames `intent.NewName` back to `intent.OldName`, `now`
// being the intent with its new name as it is now: pending while the new
// name holds the file or folder the batch moved, missing otherwise (gone,
// or another file took the name: then unticked). Without an inode (a log
// alone) a file under the new name is taken for it.
CandidateRow ReverseRow(const files::FolderHandle& folder, const RenameIntent& intent, const RenameIntent& now) {
  CandidateRow row{.NewName = std::string(intent.OldName), .OldName = std::string(intent.NewName)};
  const RenameEffect effect = EffectOf(folder, now);
  row.IsFolder = effect == RenameEffect::Folder;
  if (effect != RenameEffect::None) return row;
  row.Result = RowResult::NotFound;
  row.Status = RowStatus::Missing;
  // Another file under the name, made since, is no file of the batch: it is
  // left unticked, so no rename moves it unless the user ticks it.
  row.Checked = !files::FileExists(folder, row.OldName);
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

// The rows of an undo, with the count of renames of gone files left out.
struct ListedRows {
  std::vector<CandidateRow> Rows;
  std::size_t MissingLeftOut = 0;
};

// The rows that undo `renames`, last rename first: a name the batch freed
// and then gave to another file is free again by the time its own file is
// renamed back. A file the batch moved twice is listed once, by the move in
// effect. At most kMaxMissingRows renames of gone files are listed (they can
// only fail), the others counted, so that a log of millions of them stays
// small. Ends early when `control.Stop` is requested.
ListedRows ReverseRows(const files::FolderHandle& folder, const LoggedRenames& renames, const WorkControl& control) {
  ListedRows listed;
  std::vector<std::uint64_t> files;  // by row: the inode its intent recorded
  MissingPairs missing;
  std::size_t missing_rows = 0;
  LaterFolders later;
  ProgressSteps progress(control, renames.Size());
  for (std::size_t done = 1; done <= renames.Size(); ++done) {
    if (control.Stop.stop_requested()) break;
    const RenameIntent intent = renames[renames.Size() - done];
    progress.Done(done);
    // A name kept as it was leaves nothing to undo.
    if (intent.OldName == intent.NewName) continue;
    if (missing.Listed(intent)) continue;
    const RenameIntent now = later.Now(intent);
    if (missing_rows == kMaxMissingRows && !InEffect(folder, now)) {
      ++listed.MissingLeftOut;
      continue;
    }
    CandidateRow row = ReverseRow(folder, intent, now);
    if (row.IsFolder) later.Add(intent);
    if (row.Status == RowStatus::Missing) {
      ++missing_rows;
      missing.Add(intent);
    }
    listed.Rows.push_back(std::move(row));
    files.push_back(intent.Inode);
  }
  DropMissingRowsOfFoundFiles(listed.Rows, files);
  return listed;
}

// True when `batch`, a batch of the history, lacks the records it should
// have: its rows are then listed unticked.
bool LacksRecords(const std::optional<HistoryBatch>& batch) { return batch && !HasItsRecords(*batch); }

// Unticks every row `found` lists.
void Untick(Found& found) {
  for (CandidateRow& row : found.Rows) row.Checked = false;
}

// What reading `made` found, with its rows made by `make_rows`.
template <class MakeRows>
Found RowsOf(MadeRenames made, std::optional<std::uint64_t> batch, MakeRows make_rows, const WorkControl& control) {
  using Outcome = Found::Outcome;
  switch (made.What) {
    case MadeRenames::Outcome::Read: break;
    case MadeRenames::Outcome::Unreadable: return Found::Only(Outcome::Unreadable, made.Path);
    case MadeRenames::Outcome::EmptyLog: return Found::Only(Outcome::EmptyLog);
    case MadeRenames::Outcome::FolderMissing: return Found::Only(Outcome::FolderMissing);
    case MadeRenames::Outcome::FolderReplaced: return Found::Only(Outcome::FolderReplaced);
    case MadeRenames::Outcome::Stopped: return Found::Only(Outcome::Stopped);
  }
  Found found;
  found.Batch = batch;
  ListedRows listed = make_rows(made.Folder, made.Renames(), control);
  if (control.Stop.stop_requested()) return Found::Only(Outcome::Stopped);
  found.Rows = std::move(listed.Rows);
  found.MissingLeftOut = listed.MissingLeftOut;
  found.Path = std::move(made.Path);
  found.Folder = std::move(made.Folder);
  return found;
}

// Reads the log at `log_path`, with its batch's records when it is the log of
// a batch of the history, and makes the rows that undo its renames in its
// folder, held open.
Found ReadLastBatch(const std::string& log_path, const WorkControl& control) {
  // A batch the program died in is settled first, so that its log holds
  // every rename it made.
  if (!SettleLastBatch(log_path, control)) return Found::Only(Found::Outcome::Stopped);
  const std::optional<HistoryBatch> batch = BatchOfLog(log_path);
  MadeRenames made = ReadMadeRenames(batch.value_or(HistoryBatch{0, log_path, {}}), control.Stop);
  Found found = RowsOf(std::move(made), batch ? std::optional(batch->Number) : std::nullopt, ReverseRows, control);
  if (LacksRecords(batch)) Untick(found);
  return found;
}

// The rows that undo the renames of `renames` still in effect, last first.
ListedRows ReverseRowsInEffect(const files::FolderHandle& folder, const LoggedRenames& renames,
                               const WorkControl& control) {
  ListedRows listed;
  LaterFolders later;
  ProgressSteps progress(control, renames.Size());
  for (std::size_t done = 1; done <= renames.Size() && !control.Stop.stop_requested(); ++done) {
    const RenameIntent rename = renames[renames.Size() - done];
    progress.Done(done);
    if (rename.OldName == rename.NewName) continue;
    CandidateRow row = ReverseRow(folder, rename, later.Now(rename));
    if (row.Status == RowStatus::Missing) continue;
    if (row.IsFolder) later.Add(rename);
    listed.Rows.push_back(std::move(row));
  }
  return listed;
}

// Reads batch `number` of the history beside the log at `log_path` and makes
// the rows that undo its renames still in effect.
Found ReadHistoryBatch(const std::string& log_path, std::uint64_t number, const WorkControl& control) {
  if (!SettleLastBatch(log_path, control)) return Found::Only(Found::Outcome::Stopped);
  for (const HistoryBatch& batch : HistoryBatches(log_path)) {
    if (batch.Number != number) continue;
    Found found = RowsOf(ReadMadeRenames(batch, control.Stop), number, ReverseRowsInEffect, control);
    if (LacksRecords(batch)) Untick(found);
    if (found.What == Found::Outcome::Rows && found.Rows.empty()) return Found::Only(Found::Outcome::NothingToUndo);
    return found;
  }
  return Found::Only(Found::Outcome::Unreadable, HistoryFolder(log_path) + "/" + std::to_string(number) + ".vbk");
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

// Says how many renames of gone files were left out of the rows, if any.
void ReportMissingLeftOut(std::size_t left_out, Interaction& ui) {
  if (left_out == 0) return;
  const auto count = static_cast<long long>(left_out);
  ui.MessageBox(
      Owner::MainWindow,
      FormatCounts(VASK_TR("Undo", "元ファイルがないリネームがほかに%d個あるため、一覧に並べていません。"), {count}),
      VASK_TR("Undo", "情報"), Buttons::Ok, Icon::Information);
}

// Asks whether to list the undo; with a word when the batch's records are
// missing or damaged, so that its folder cannot be checked.
bool ConfirmUndo(Interaction& ui, bool without_records) {
  std::u16string question =
      VASK_TR("Undo", "最後のリネームをリストアップします。\n問題が無ければリネームをクリックしてください。");
  if (without_records) {
    question +=
        VASK_TR("Undo",
                "\n\nこのリネームの記録が見つからないか壊れているため、元のフォルダが同じものか確かめられません。"
                "\n行はチェックを外して並べます。");
  }
  return ui.MessageBox(Owner::MainWindow, question, VASK_TR("Undo", "確認"), Buttons::OkCancel, Icon::Information) ==
         Answer::Ok;
}

// The listing the predictions of `rows` start from, read through the open
// `folder`: its whole tree when a row names a file in a subfolder.
std::optional<files::PackedListing> ListingOfRows(const files::FolderHandle& folder,
                                                  const std::vector<CandidateRow>& rows, const std::stop_token& stop) {
  const bool in_subfolders = std::any_of(rows.begin(), rows.end(), [](const CandidateRow& row) {
    return row.OldName.view().find('/') != std::string_view::npos ||
           row.NewName.view().find('/') != std::string_view::npos;
  });
  if (!in_subfolders) return files::ListFolderPacked(folder, stop);
  std::optional<files::TreeListing> tree = files::ListTreePacked(folder, stop);
  if (!tree) return std::nullopt;
  return std::move(tree->Entries);
}

// Lists in `list` the rows `find` finds through `runner`, or tells why none.
template <class Find>
void ListFound(CandidateList& list, Interaction& ui, const std::vector<std::string>& own_files, WorkRunner& runner,
               Find find) {
  // The rows and their predictions are made on the runner's thread, as a
  // scan's are; the list shown takes them at once.
  CandidateList listed;
  Found found;
  runner.Run([&](const WorkControl& control) {
    found = find(control);
    if (found.What != Found::Outcome::Rows) return;
    std::optional<files::PackedListing> listing = ListingOfRows(found.Folder, found.Rows, control.Stop);
    if (control.Stop.stop_requested()) {
      found.What = Found::Outcome::Stopped;
      return;
    }
    listed.Replace(found.Path, found.Folder, std::move(found.Rows), std::move(listing));
    if (found.Batch) listed.MarkAsUndoOf(*found.Batch);
    listed.ProtectOwnFiles(OwnFiles::In(found.Folder, own_files));
    listed.PredictedFailures();
  });
  // The log read and the rows let go leave their memory to the system.
  ::malloc_trim(0);
  if (found.What != Found::Outcome::Rows) return ReportNothingListed(found, ui);
  (void)files::SetWorkingFolder(found.Path);  // a convenience: every path of the undo is absolute
  list.ReplaceWith(std::move(listed));
  ReportMissingLeftOut(found.MissingLeftOut, ui);
}

}  // namespace

void ListLastBatch(CandidateList& list, const std::string& path, Interaction& ui,
                   const std::vector<std::string>& own_files, WorkRunner& runner) {
  if (!files::FileExists(path)) {
    return ShowError(ui, Owner::MainWindow, VASK_TR("Undo", "リネームのログファイルがありません。"));
  }
  if (!ConfirmUndo(ui, LacksRecords(BatchOfLog(path)))) return;
  ListFound(list, ui, own_files, runner, [&](const WorkControl& control) { return ReadLastBatch(path, control); });
}

void ListHistoryBatch(CandidateList& list, const std::string& log_path, std::uint64_t batch, Interaction& ui,
                      const std::vector<std::string>& own_files, WorkRunner& runner) {
  std::optional<HistoryBatch> kept;
  for (const HistoryBatch& each : HistoryBatches(log_path)) {
    if (each.Number == batch) kept = each;
  }
  if (!ConfirmUndo(ui, LacksRecords(kept))) return;
  ListFound(list, ui, own_files, runner,
            [&](const WorkControl& control) { return ReadHistoryBatch(log_path, batch, control); });
}

}  // namespace vask
