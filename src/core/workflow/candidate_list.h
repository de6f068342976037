// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The candidate list: the rows a scan or an undo proposes, and the listed
// folder that their bare file names live in. The folder is held open from
// the moment the rows are listed, so every rename of the rows acts in that
// folder even when another one takes its path.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/platform/assert.h"
#include "core/platform/file_identity.h"
#include "core/platform/file_writes.h"
#include "core/platform/folder_listing.h"
#include "core/workflow/compact_name.h"
#include "core/workflow/own_files.h"

namespace vask {

class BatchPrediction;
struct RowPrediction;

// What became of a row. The numbers are kept as they are, with 3 unused, so a
// status reads the same wherever it is written down.
enum class RowStatus : std::uint8_t {
  Pending = 0,    // not yet renamed
  Completed = 1,  // renamed by a batch
  Failed = 2,     // the last rename attempt failed
  Missing = 4,    // at undo time the file to rename back was not found
};

// The text of a row's "結果" column.
enum class RowResult : std::uint8_t {
  None,           // ""
  Success,        // "成功"
  SourceMissing,  // "元ファイルがない"
  NameTaken,      // "ファイル名重複"
  NameInvalid,    // "ファイル名不正"
  NotFound,       // "元ファイルが見つかりません。"
  Stranded,       // "一時的な名前で残っています": the old-name column names where the file is
  OwnFile,        // "本プログラムのファイル": either name is one of the program's own files
  NoSafeRename,  // "上書きせずに名前を変えられないファイルシステム": no rename there can promise to replace nothing
};
std::u16string ResultText(RowResult result);

struct CandidateRow {
  CompactName NewName;  // column "変更後": the name the next rename gives the file
  CompactName OldName;  // column "変更前": the name the file has on disk
  RowResult Result = RowResult::None;
  RowStatus Status = RowStatus::Pending;
  bool Checked = true;
  int RenameError = 0;    // errno of the last failed rename; 0 when the system gave no reason
  bool IsFolder = false;  // the row renames a folder (never a link to one), after the files in it
};

// True for a row the next batch takes: checked and not yet completed.
bool ShouldRename(const CandidateRow& row);

// True for a bare name that stays inside its folder and fits on a line of the
// rename log: not empty, "." or "..", and without "/", line feed, carriage
// return or NUL. Only such names are ever renamed or handed to the desktop.
bool IsPlainFileName(std::string_view name);

// True when a row's `old_name` and `new_name` rename a file where it is: two
// plain names, or two paths below the listed folder ("sub/a.txt", as a scan
// of subfolders lists them) made of plain names, whose folder parts are the
// same. Such a rename never climbs out of the listed folder and never moves
// a file into another folder.
bool RenamesInPlace(std::string_view old_name, std::string_view new_name);
// True for plain names with "/" between them: a path that stays below its folder.
bool IsPlainPath(std::string_view path);
// The folder part of a path below the listed folder: "sub" of "sub/a.txt",
// "" of a plain name.
std::string_view FolderPart(std::string_view path);
// The name part: "a.txt" of "sub/a.txt", a plain name itself.
std::string_view NamePart(std::string_view path);
// `path` with each of its folder parts that `renamed` holds (old path to new
// path) named as it is now, the deepest first, as a batch renames folders.
std::string PathAfterFolderRenames(std::string path, const std::unordered_map<std::string, std::string>& renamed);

// `indices` sorted, each once: rows a command acts on count once however
// they were gathered.
std::vector<std::size_t> DistinctRows(std::vector<std::size_t> indices);

// What a change of rows may touch: any field, or the check box and the
// status alone, which spares the predictions reading the names again.
enum class RowFields : std::uint8_t { Any, CheckAndStatus };

// Told about every change, so a view can follow the list.
class CandidateListObserver {
 public:
  virtual ~CandidateListObserver() = default;
  virtual void RowsAboutToBeReset() = 0;  // rows are about to be replaced or removed
  virtual void RowsReset() = 0;
  virtual void RowsChanged(std::size_t first, std::size_t last) = 0;  // fields of rows first..last
};

// A row index given to a member must name a row in use (asserted).
class CandidateList {
 public:
  CandidateList();
  CandidateList(CandidateList&&) noexcept;
  ~CandidateList();

  const std::string& ListedFolder() const { return listed_folder_; }
  // The listed folder, held open since the rows were listed.
  const files::FolderHandle& Folder() const { return folder_; }
  std::size_t Size() const { return rows_.size(); }
  bool Empty() const { return rows_.empty(); }
  const CandidateRow& Row(std::size_t i) const {
    VASK_ASSERT(i < rows_.size());
    return rows_[i];
  }
  const std::vector<CandidateRow>& Rows() const { return rows_; }

  // Replaces every row and the listed folder at once; `folder` is the
  // listed folder, opened when the rows were listed. `listing`, the entries
  // of the folder as the scan or the undo read them, is what the predictions
  // are made from; without it nothing is predicted.
  void Replace(std::string listed_folder, files::FolderHandle folder, std::vector<CandidateRow> rows,
               std::optional<files::PackedListing> listing = std::nullopt);
  // Replace with the listed folder opened now.
  void Replace(std::string listed_folder, std::vector<CandidateRow> rows,
               std::optional<files::PackedListing> listing = std::nullopt);
  // Takes the rows, the listed folder and the predictions of `listed`, a
  // list made on another thread, in place of its own, as Replace would.
  void ReplaceWith(CandidateList&& listed);
  // A copy of the rows and their predictions, without the folder, the own
  // files or an observer: made on any thread while the list is only read
  // (predictions brought up to date first, by CatchUpPredictions), changed
  // apart from the list and taken in by TakeRowsOf.
  CandidateList CopyRows() const;
  // Swaps the rows and predictions of `copy`, made by CopyRows and changed
  // since, with its own, telling the observer rows first..last changed.
  void TakeRowsOf(CandidateList&& copy, std::size_t first, std::size_t last);
  // Works the predictions out now, so that reading them changes nothing until
  // the rows change again.
  void CatchUpPredictions() const;
  // Removes every row; the listed folder stays.
  void Clear();
  // Empties the list for a scan that is to replace its rows, putting the
  // rows aside in a scratch file so that they and the new rows are never in
  // memory together; the predictions go too. The rows stay in memory when no
  // scratch file takes them. The listed folder stays.
  void PutRowsAside();
  // Brings back the rows put aside, as they were, for a scan that was
  // stopped or failed; their predictions are made again from the listed
  // folder as it is now. Replace, ReplaceWith and Clear forget them.
  void BringRowsBack();
  // The number of the batch the rows undo, when an undo listed them: a batch
  // of them is an undo batch of that batch, which the next undo passes over.
  // Replace clears it.
  std::optional<std::uint64_t> UndoneBatch() const { return undone_batch_; }
  void MarkAsUndoOf(std::uint64_t batch) { undone_batch_ = batch; }
  // The program's own files in the listed folder, which no batch of the rows
  // renames a file to or from. Replace clears them.
  const OwnFiles& Own() const { return own_files_; }
  void ProtectOwnFiles(OwnFiles own);
  // Changes the fields of row i through `change`.
  void Update(std::size_t i, const std::function<void(CandidateRow&)>& change);
  // Changes the `fields` of the rows at `indexes` (ascending), each through
  // change(row, k) with k its place in `indexes`, and tells the observer once.
  void UpdateEach(const std::vector<std::size_t>& indexes,
                  const std::function<void(CandidateRow&, std::size_t)>& change, RowFields fields = RowFields::Any);
  // Changes the `fields` of every row through `change`.
  void UpdateAll(const std::function<void(CandidateRow&)>& change, RowFields fields = RowFields::Any);
  // Removes the rows for which `remove(row, index)` holds, keeping the order
  // of the others. Returns how many went.
  std::size_t RemoveIf(const std::function<bool(const CandidateRow&, std::size_t)>& remove);

  // What the next batch is predicted to do to row i (workflow/prediction.h).
  RowPrediction Predicted(std::size_t i) const;
  // How many rows the next batch is predicted to fail on.
  std::size_t PredictedFailures() const;
  // The program itself renamed the file `from` of the listed folder to `to`.
  void NoteRenamed(std::string_view from, std::string_view to);
  // The program itself removed the file `name` from the listed folder.
  void NoteRemoved(std::string_view name);

  void SetObserver(CandidateListObserver* observer) { observer_ = observer; }

 private:
  void NoteChanged(std::size_t i, RowFields fields);

  std::string listed_folder_;
  files::FolderHandle folder_;
  std::vector<CandidateRow> rows_;
  std::optional<std::uint64_t> undone_batch_;
  OwnFiles own_files_;
  // The rows put aside, in the scratch file or else in memory.
  struct RowsAside {
    std::optional<files::ScratchFile> File;
    std::size_t Count = 0;  // rows in the file
    std::vector<CandidateRow> Kept;
    bool Predicted = false;  // the rows had predictions
  };
  std::optional<RowsAside> aside_;
  CandidateListObserver* observer_ = nullptr;
  // Told of every change and worked out when read: a cache, so reading it
  // changes nothing a reader sees.
  std::unique_ptr<BatchPrediction> prediction_;
};

// The path that names the folder of the rows now: the listed folder while it
// still does, else wherever that folder was moved to; nullopt when no path
// names it any more.
std::optional<std::string> FolderOfRows(const CandidateList& list);

}  // namespace vask
