// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the next batch would do to each candidate row, worked out without
// touching the disk: from the rows in list order and the entries of the
// listed folder as the scan or the undo listed them, changed since only by
// the program's own renames and deletions. The tests are the batch's own, in
// its order: the file of the old name must be there, no file may hold the new
// name (one left in place, or one an earlier row moved there), and the new
// name must be a name the batch gives and not a folder's. A prediction is
// never a result: files changed by others after the listing show up only when
// the batch runs.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/platform/folder_listing.h"
#include "core/platform/large_pages.h"
#include "core/workflow/candidate_list.h"
#include "core/workflow/name_table.h"

namespace vask {

inline constexpr std::size_t kNoRow = static_cast<std::size_t>(-1);

struct RowPrediction {
  // None: the row is not part of the next batch; else Success or the result
  // its failure would write.
  RowResult Result = RowResult::None;
  // With NameTaken: the row whose file holds the new name, one moved there by
  // an earlier row or the row of that file itself; kNoRow when no row lists it.
  std::size_t ClashRow = kNoRow;
  friend bool operator==(const RowPrediction&, const RowPrediction&) = default;
};

// True for a row the next batch is predicted to fail on.
bool IsPredictedFailure(const RowPrediction& prediction);

// The predictions of one candidate list. It is told what changed and works
// the predictions out when they are next read: a change of the folder or of
// every row in one pass over every row; a change of a few rows by following
// only the rows that share a name with each, as far as those stay few; a
// change of many rows, or their removal, by reading the names of those rows
// alone, then one pass over every row that reads no name.
class BatchPrediction {
 public:
  // Starts over from a new listing of the listed folder; without one, every
  // row is predicted None.
  void SetListing(std::optional<files::PackedListing> listing);
  // True when the predictions are made from a listing.
  bool HasListing() const { return has_listing_; }
  // The program renamed the file `from` to `to` in the listed folder.
  void FileRenamed(std::string_view from, std::string_view to);
  // The program removed the file `name` from the listed folder.
  void FileRemoved(std::string_view name);
  // No row may rename a file to or from one of `own`.
  void SetOwnFiles(OwnFiles own);
  // The rows were replaced, removed or changed all at once.
  void AllRowsChanged();
  // The names, check box or status of row i changed.
  void RowChanged(std::size_t i);
  // The check box or status of row i changed; its names stayed.
  void CheckChanged(std::size_t i);
  // The rows for which doomed[i] holds were removed, the others kept in
  // order; `doomed` has a place for every row before the removal.
  void RowsRemoved(const std::vector<bool>& doomed);

  // Brings the predictions up to date with `rows`, the list's rows as they
  // stand after the changes told.
  void CatchUp(const std::vector<CandidateRow>& rows);
  // Valid after CatchUp.
  RowPrediction Row(std::size_t i) const;
  std::size_t FailureCount() const { return failures_; }

 private:
  // What the folder holds under a name; MovedIn only while PredictAll runs.
  enum class Entry : std::uint8_t { None, File, Folder, MovedIn };
  // A row as the predictions last saw it: its names by number, whether the
  // batch takes it and may give its new name at all, and whether either
  // name is one of the program's own files, and whether it renames a
  // folder. Eight bytes, the flags beside
  // the old name's number: millions of rows keep one each.
  struct RowKey {
    std::uint32_t Old : NameTable::kNumberBits = 0;
    bool InBatch : 1 = false;
    bool Movable : 1 = false;
    bool Own : 1 = false;
    bool Folder : 1 = false;  // the row renames a folder
    std::uint32_t New = 0;
    friend bool operator==(const RowKey&, const RowKey&) = default;
  };
  static_assert(sizeof(RowKey) == 8);
  // A name just before some row: what it holds, and the row that moved a file
  // there, if one did.
  struct NameState {
    Entry Holds;
    std::uint32_t MovedInBy;
  };
  // A row's prediction as kept: a RowPrediction in five bytes, packed without
  // the three a 32-bit row would be aligned by; kNone for no clash row.
  struct [[gnu::packed]] Prediction {
    RowResult Result = RowResult::None;
    std::uint32_t ClashRow;
  };
  static_assert(sizeof(Prediction) == 5);
  class Budget;

  void ReadListing(std::size_t row_count);
  RowKey KeyOf(const CandidateRow& row);
  void GrowNameArrays();
  void WorkOutAll(const std::vector<CandidateRow>& rows);
  bool FollowChangedRows(const std::vector<CandidateRow>& rows);
  void UpdateChangedKeys(const std::vector<CandidateRow>& rows);
  void FindOwners();
  void PredictAll();
  void PutBackMovedNames();
  void ForgetReferences();
  bool FollowRow(const std::vector<CandidateRow>& rows, std::uint32_t k);
  template <class StateOfName>
  Prediction Predict(std::uint32_t row, StateOfName state_of) const;
  void SetPrediction(std::uint32_t row, const Prediction& prediction);
  void IndexReferences();
  void AddReference(std::uint32_t name, std::uint32_t row);
  template <class Visit>
  void ForEachReference(std::uint32_t name, Budget& budget, Visit visit) const;
  NameState StateBefore(std::uint32_t name, std::uint32_t row, Budget& budget) const;
  bool RefreshOwner(std::uint32_t name, Budget& budget);
  void QueueRowsFrom(std::uint32_t name, std::uint32_t first, std::set<std::uint32_t>& queue, Budget& budget) const;

  NameTable names_;
  OwnFiles own_;
  std::optional<files::PackedListing> unread_listing_;  // taken in at the next use
  bool has_listing_ = false;
  LargeVector<Entry> holds_;          // by name: what the folder holds before the batch
  LargeVector<std::uint32_t> owner_;  // by name: the first row whose old name it is
  LargeVector<RowKey> keys_;          // by row
  LargeVector<Prediction> predictions_;
  std::size_t failures_ = 0;
  // The rows that refer to each name, as old or new name: as of the last full
  // pass in reference_start_/reference_rows_, indexed when a single row is
  // first followed after it, later ones in later_references_. A row may stay
  // listed under a name it no longer has; readers check.
  bool references_indexed_ = false;
  LargeVector<std::uint32_t> reference_start_, reference_rows_;
  std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> later_references_;
  bool all_changed_ = true;
  // Rows changed since the predictions were worked out: in their names maybe
  // (changed_rows_), in their check box or status alone (checked_rows_).
  std::vector<std::uint32_t> changed_rows_, checked_rows_;
  // Rows were removed: the keys are up to date, the predictions, the owners
  // and the references are not.
  bool rows_removed_ = false;
};

}  // namespace vask
