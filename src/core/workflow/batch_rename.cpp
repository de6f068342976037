// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/workflow/batch_rename.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "core/platform/file_identity.h"
#include "core/platform/no_replace_rename.h"
#include "core/platform/text_format.h"
#include "core/platform/translation.h"
#include "core/rules/after_tokens.h"
#include "core/workflow/batch_log.h"
#include "core/workflow/history_lock.h"
#include "core/workflow/history_settling.h"
#include "core/workflow/listed_files.h"
#include "core/workflow/name_table.h"

namespace vask {
namespace {

// The folders the rows' names live in: the listed folder for plain names,
// else the folder of a path's folder part, opened one folder below the
// other from the listed folder, never through a link. The last one opened
// is kept for the rows after it.
class RowFolders {
 public:
  explicit RowFolders(const files::FolderHandle& root) : root_(root) {}
  // The folder of `path`; not open when its folder part is no folder now,
  // or no path of plain names.
  const files::FolderHandle& Of(std::string_view path) {
    const std::string_view folder = FolderPart(path);
    if (folder.empty()) return root_;
    if (folder != last_path_) {
      last_path_ = folder;
      last_ = IsPlainPath(folder) ? OpenBelowRoot(folder) : files::FolderHandle();
    }
    return last_;
  }

 private:
  files::FolderHandle OpenBelowRoot(std::string_view path) const {
    files::FolderHandle folder = root_;
    for (std::size_t start = 0; folder.IsOpen();) {
      const std::size_t slash = path.find('/', start);
      folder = files::FolderHandle::OpenBelow(folder, std::string(path.substr(start, slash - start)));
      if (slash == std::string_view::npos) break;
      start = slash + 1;
    }
    return folder;
  }

  const files::FolderHandle& root_;
  std::string last_path_;
  files::FolderHandle last_;
};

// A row's file where it lives: its folder, and its old and new names there.
class RowPlace {
 public:
  RowPlace(RowFolders& folders, const CandidateRow& row)
      : Folder(folders.Of(row.OldName)),
        old_(NamePart(row.OldName.view()) == row.OldName.view() ? std::string() : std::string(NamePart(row.OldName))),
        new_(old_.empty() ? std::string() : std::string(NamePart(row.NewName))),
        row_(row) {}
  RowPlace(const RowPlace&) = delete;
  RowPlace& operator=(const RowPlace&) = delete;

  const files::FolderHandle& Folder;
  // Plain names are the row's own; the name parts of paths are copies.
  const char* Old() const { return old_.empty() ? row_.OldName.c_str() : old_.c_str(); }
  const char* New() const { return old_.empty() ? row_.NewName.c_str() : new_.c_str(); }
  // `name`, a name in the row's folder, as a path below the listed folder.
  std::string PathOf(const std::string& name) const {
    const std::string_view folder = FolderPart(row_.OldName);
    return folder.empty() ? name : std::string(folder) + '/' + name;
  }

 private:
  std::string old_, new_;
  const CandidateRow& row_;
};

// The entry the row's old name holds now, as the kind of entry it lists: a
// folder for a folder's row (never a link to one), else a file.
std::optional<files::FileIdentity> EntryOfRow(const RowPlace& place, const CandidateRow& row) {
  if (!row.IsFolder) return files::IdentityOfFile(place.Folder, place.Old());
  const std::optional<files::DatedIdentity> folder = files::DatedIdentityOfFolder(place.Folder, place.Old());
  return folder ? std::optional(folder->File) : std::nullopt;
}

// Why the rename of `row` at `place` failed with `error`, by the tests a
// person would make: the file is gone (or the old name holds another one than
// `file`, the file its intent named), the file system cannot rename without
// the risk of replacing, the name is taken, or anything else.
RowResult FailureResult(const RowPlace& place, const CandidateRow& row, const std::optional<files::FileIdentity>& file,
                        int error) {
  // A path that does not stay in its folder is never shown to the system.
  if (!FolderPart(row.OldName).empty() && !RenamesInPlace(row.OldName, row.NewName)) return RowResult::NameInvalid;
  if (!place.Folder.IsOpen() || !EntryOfRow(place, row)) return RowResult::SourceMissing;
  if (!NameMissingValue(row.NewName).empty()) return RowResult::NameInvalid;  // a token had no value
  if (RenamesInPlace(row.OldName, row.NewName) && (!file || EntryOfRow(place, row) != file)) {
    return RowResult::SourceMissing;
  }
  if (error == EOPNOTSUPP) return RowResult::NoSafeRename;
  if (files::FileExists(place.Folder, place.New())) return RowResult::NameTaken;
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
// entry of the row's kind under the old name: a file row renames files only,
// so a folder that took the name of a listed file since is never moved, and
// a folder row folders only, never a link to one; a name this batch moved a
// file into, whose file is not the one the row listed).
struct Chunk {
  std::vector<std::size_t> Rows;
  std::vector<std::optional<files::FileIdentity>> Files;
  NameTable NewNames;
  bool RenamesFolders = false;

  void Clear() {
    Rows.clear();
    Files.clear();
    NewNames.Clear();
    RenamesFolders = false;
  }
  // True when `path` lies below a folder a row of the chunk renames into
  // place: its entry is there only once that rename is done.
  bool PlacesFolderOf(std::string_view path) const {
    if (!RenamesFolders) return false;
    for (std::string_view folder = FolderPart(path); !folder.empty(); folder = FolderPart(folder)) {
      if (NewNames.Find(folder)) return true;
    }
    return false;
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
std::optional<files::FileIdentity> FileOfRow(RowFolders& folders, const std::vector<CandidateRow>& rows,
                                             const ListedFiles& listed, std::size_t i) {
  const CandidateRow& row = rows[i];
  if (!RenamesInPlace(row.OldName, row.NewName)) return std::nullopt;
  if (!NameMissingValue(row.NewName).empty()) return std::nullopt;  // a token had no value for the file
  if (std::optional<files::FileIdentity> file = row.IsFolder ? std::nullopt : listed.Of(i)) return file;
  const RowPlace place(folders, row);
  return EntryOfRow(place, row);
}

// Gathers the next chunk from row `next` on and adds its intents to `log`.
// A row whose old name another row of the chunk renames a file to starts the
// next chunk, so that each intent names the file its rename will move.
void GatherChunk(RowFolders& folders, const std::vector<CandidateRow>& rows, const ListedFiles& listed,
                 const OwnFiles& own, const MovedFiles& moved, std::size_t& next, BatchLog& log, Chunk& chunk) {
  chunk.Clear();
  for (; next < rows.size() && chunk.Rows.size() < kChunkRows; ++next) {
    const CandidateRow& row = rows[next];
    if (!ShouldRename(row)) continue;
    if (chunk.NewNames.Find(row.OldName) || chunk.PlacesFolderOf(row.OldName)) break;
    std::optional<files::FileIdentity> file = FileOfRow(folders, rows, listed, next);
    if (file && moved.MovedInto(file->Inode, row.OldName)) file.reset();
    if (file && !own.Touches(row.OldName, row.NewName, file)) log.Intend(row.OldName, row.NewName, file->Inode);
    chunk.Rows.push_back(next);
    chunk.Files.push_back(file);
    chunk.NewNames.Intern(row.NewName);
    chunk.RenamesFolders = chunk.RenamesFolders || row.IsFolder;
  }
}

// Renames row i, whose old name held `file` when its intent was written, and
// records it in the outcome and in the log. A file a failed rename left under
// a temporary name is recorded under it, so an undo or a second try finds it.
// A row that would touch one of the program's own files is refused.
void RenameRow(RowFolders& folders, const std::vector<CandidateRow>& rows, const OwnFiles& own, std::size_t i,
               const std::optional<files::FileIdentity>& file, std::int64_t started_ns, BatchLog& log,
               MovedFiles& moved, BatchOutcome& outcome) {
  const CandidateRow& row = rows[i];
  if (own.Touches(row.OldName, row.NewName, file)) {
    ++outcome.Failed;
    outcome.Rows.push_back({.Row = i, .Result = RowResult::OwnFile, .Error = 0, .Stranded = {}});
    return;
  }
  const RowPlace place(folders, row);
  // A move through a temporary name has its intent first, so that a kill
  // between its two steps leaves the file where the log finds it.
  files::TemporaryName temporary{.BeforeMove =
                                     [&](const std::string& name) {
                                       log.Intend(row.OldName, place.PathOf(name), file->Inode);
                                       if (log.WriteIntents()) return true;
                                       outcome.LogFailed = true;
                                       return false;
                                     },
                                 .Stranded = {}};
  // Only the file of the intent is moved: a folder or another file put under
  // the old name since is left alone, also one made there after the batch
  // began under the inode number of the file it replaced.
  const std::optional<files::DatedIdentity> now =
      file && place.Folder.IsOpen() ? files::DatedIdentityOfEntry(place.Folder, place.Old(), row.IsFolder)
                                    : std::nullopt;
  const bool tried = now && now->File == *file && (!now->BirthNs || *now->BirthNs <= started_ns);
  int error = tried ? files::RenameNoReplace(place.Folder, place.Old(), place.New(), &temporary).value() : 0;
  if (tried && error == 0) {
    moved.Add(file->Inode, row.NewName);
    log.Record(row.OldName, row.NewName);
    outcome.Rows.push_back({.Row = i, .Result = RowResult::Success, .Error = 0, .Stranded = {}});
    ++outcome.Succeeded;
    return;
  }
  ++outcome.Failed;
  // A name refused here was never shown to the system: no errno.
  if (!tried && RenamesInPlace(row.OldName, row.NewName) && NameMissingValue(row.NewName).empty()) error = ENOENT;
  if (!temporary.Stranded.empty()) {
    const std::string stranded = place.PathOf(temporary.Stranded);
    log.Record(row.OldName, stranded);
    outcome.Rows.push_back({.Row = i, .Result = RowResult::Stranded, .Stranded = stranded});
    return;
  }
  outcome.Rows.push_back({.Row = i, .Result = FailureResult(place, row, file, error), .Error = error, .Stranded = {}});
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

// Moves the paths of the rows below the folders `renamed` (old path to new)
// along with them, so that each row names its file where it is now.
void MoveRowsWithFolders(CandidateList& list, const std::unordered_map<std::string, std::string>& renamed) {
  if (renamed.empty()) return;
  list.UpdateAll([&](CandidateRow& row) {
    row.OldName = PathAfterFolderRenames(std::string(row.OldName.view()), renamed);
    row.NewName = PathAfterFolderRenames(std::string(row.NewName.view()), renamed);
  });
}

// The rows a change of a list told its observer of, gathered into one span.
struct RowSpan final : CandidateListObserver {
  void RowsAboutToBeReset() override { VASK_ASSERT(false); }  // marking rows never replaces them
  void RowsReset() override {}
  void RowsChanged(std::size_t first, std::size_t last) override {
    First = Any ? std::min(First, first) : first;
    Last = Any ? std::max(Last, last) : last;
    Any = true;
  }
  bool Any = false;
  std::size_t First = 0, Last = 0;
};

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
  RowFolders folders(folder);
  Chunk chunk;
  MovedFiles moved(total);
  for (std::size_t next = 0; !outcome.Stopped && !outcome.LogFailed;) {
    GatherChunk(folders, rows, listed, own, moved, next, log, chunk);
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
      RenameRow(folders, rows, own, chunk.Rows[k], chunk.Files[k], started_ns, log, moved, outcome);
      progress.Done(static_cast<std::size_t>(outcome.Succeeded + outcome.Failed));
    }
    if (!log.WriteRenames()) outcome.LogFailed = true;
  }
  return outcome;
}

void ApplyOutcome(CandidateList& list, const BatchOutcome& outcome) {
  std::vector<std::size_t> reached;
  reached.reserve(outcome.Rows.size());
  std::unordered_map<std::string, std::string> renamed_folders;
  for (const RowDone& done : outcome.Rows) {
    reached.push_back(done.Row);
    const CandidateRow& row = list.Row(done.Row);
    if (done.Result != RowResult::Success) continue;
    list.NoteRenamed(row.OldName, row.NewName);
    if (row.IsFolder) renamed_folders.emplace(row.OldName.view(), row.NewName.view());
  }
  list.UpdateEach(reached, [&](CandidateRow& row, std::size_t k) { MarkOutcome(row, outcome.Rows[k]); });
  MoveRowsWithFolders(list, renamed_folders);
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
  // The window only reads the list while the batch runs, so the rows as the
  // batch leaves them and their predictions are worked out there too, on a
  // copy, and the window's thread merely swaps them in.
  list.CatchUpPredictions();
  std::optional<CandidateList> marked;
  RowSpan changed;
  runner.Run([&](const WorkControl& control) {
    outcome = RenameRows(list.Folder(), list.Rows(), list.Own(), *log, control);
    marked.emplace(list.CopyRows());
    marked->SetObserver(&changed);
    ApplyOutcome(*marked, outcome);
    marked->CatchUpPredictions();
  });
  log->End(list.Folder(), outcome.Stopped);
  if (changed.Any) list.TakeRowsOf(std::move(*marked), changed.First, changed.Last);
  marked.reset();
  ReportBatch(outcome, ui);
}

}  // namespace vask
