// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/workflow/prediction.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <numeric>

#include "core/rules/after_tokens.h"

namespace vask {
namespace {

constexpr std::uint32_t kNone = static_cast<std::uint32_t>(-1);
// At most this many changed rows, or one in kPassPerFollow rows, are
// followed one by one; more are worked out in one pass over every row.
constexpr std::size_t kFewRows = 256;
constexpr std::size_t kPassPerFollow = 64;
// Following one changed row may read this many references before a pass over
// every row is the cheaper way.
constexpr std::size_t kReferenceBudget = 1 << 16;

// The longest name the file systems of Linux take, in bytes.
constexpr std::size_t kLongestName = NAME_MAX;

bool MayGiveName(const CandidateRow& row) {
  return RenamesInPlace(row.OldName, row.NewName) && NamePart(row.NewName).size() <= kLongestName &&
         NameMissingValue(row.NewName).empty();
}

}  // namespace

bool IsPredictedFailure(const RowPrediction& prediction) {
  return prediction.Result != RowResult::None && prediction.Result != RowResult::Success;
}

// Counts the references read while one changed row is followed.
class BatchPrediction::Budget {
 public:
  void Spend() { ++spent_; }
  bool Exhausted() const { return spent_ > kReferenceBudget; }

 private:
  std::size_t spent_ = 0;
};

RowPrediction BatchPrediction::Row(std::size_t i) const {
  const Prediction& kept = predictions_[i];
  return {.Result = kept.Result, .ClashRow = kept.ClashRow == kNone ? kNoRow : kept.ClashRow};
}

void BatchPrediction::SetListing(std::optional<files::PackedListing> listing) {
  names_.Clear();
  holds_.clear();
  owner_.clear();
  keys_.clear();
  has_listing_ = listing.has_value();
  unread_listing_ = std::move(listing);
  AllRowsChanged();
}

void BatchPrediction::FileRenamed(std::string_view from, std::string_view to) {
  if (!has_listing_) return;
  ReadListing(0);
  const std::uint32_t source = names_.Intern(from);
  const std::uint32_t target = names_.Intern(to);
  GrowNameArrays();
  holds_[source] = Entry::None;
  holds_[target] = Entry::File;
  AllRowsChanged();
}

void BatchPrediction::FileRemoved(std::string_view name) {
  if (!has_listing_) return;
  ReadListing(0);
  const std::uint32_t id = names_.Intern(name);
  GrowNameArrays();
  holds_[id] = Entry::None;
  AllRowsChanged();
}

void BatchPrediction::SetOwnFiles(OwnFiles own) {
  own_ = std::move(own);
  AllRowsChanged();
}

void BatchPrediction::AllRowsChanged() {
  all_changed_ = true;
  rows_removed_ = false;
  changed_rows_.clear();
  checked_rows_.clear();
}

void BatchPrediction::RowChanged(std::size_t i) {
  if (!all_changed_) changed_rows_.push_back(static_cast<std::uint32_t>(i));
}

void BatchPrediction::CheckChanged(std::size_t i) {
  if (!all_changed_) checked_rows_.push_back(static_cast<std::uint32_t>(i));
}

void BatchPrediction::RowsRemoved(const std::vector<bool>& doomed) {
  if (!has_listing_ || all_changed_ || doomed.size() != keys_.size()) return AllRowsChanged();
  // Where each kept row stands now.
  std::vector<std::uint32_t> kept_at(doomed.size(), kNone);
  std::uint32_t kept = 0;
  for (std::size_t i = 0; i < doomed.size(); ++i) {
    if (doomed[i]) continue;
    kept_at[i] = kept;
    keys_[kept++] = keys_[i];
  }
  keys_.resize(kept);
  for (auto* changed : {&changed_rows_, &checked_rows_}) {
    std::erase_if(*changed, [&](std::uint32_t& row) { return (row = kept_at[row]) == kNone; });
  }
  rows_removed_ = true;
}

void BatchPrediction::CatchUp(const std::vector<CandidateRow>& rows) {
  if (!all_changed_ && !rows_removed_ && changed_rows_.empty() && checked_rows_.empty()) return;
  if (!has_listing_) {
    predictions_.assign(rows.size(), Prediction{.ClashRow = kNone});
    failures_ = 0;
  } else if (all_changed_) {
    WorkOutAll(rows);
  } else if (rows_removed_ || !FollowChangedRows(rows)) {
    UpdateChangedKeys(rows);
    if (rows_removed_ || !changed_rows_.empty()) {
      FindOwners();
      ForgetReferences();
    }
    PredictAll();
  }
  all_changed_ = false;
  rows_removed_ = false;
  changed_rows_.clear();
  checked_rows_.clear();
}

// Follows each changed row when they are few against the rows: following one
// costs about what the pass over every row spends on kPassPerFollow rows.
// False when they are many, or the following ran out of budget; the changed
// rows then want UpdateChangedKeys and a pass.
bool BatchPrediction::FollowChangedRows(const std::vector<CandidateRow>& rows) {
  const std::size_t few = std::max(kFewRows, rows.size() / kPassPerFollow);
  if (changed_rows_.size() + checked_rows_.size() > few) return false;
  std::vector<std::uint32_t> followed = changed_rows_;
  followed.insert(followed.end(), checked_rows_.begin(), checked_rows_.end());
  std::sort(followed.begin(), followed.end());
  followed.erase(std::unique(followed.begin(), followed.end()), followed.end());
  for (std::uint32_t i : followed) {
    if (!FollowRow(rows, i)) {
      changed_rows_ = std::move(followed);  // the rows followed so far are followed again
      checked_rows_.clear();
      return false;
    }
  }
  return true;
}

// Brings the keys of the changed rows up to date: the names read again only
// where they may have changed.
void BatchPrediction::UpdateChangedKeys(const std::vector<CandidateRow>& rows) {
  assert(keys_.size() == rows.size());
  for (std::uint32_t i : checked_rows_) keys_[i].InBatch = ShouldRename(rows[i]);
  for (std::uint32_t i : changed_rows_) keys_[i] = KeyOf(rows[i]);
  GrowNameArrays();
}

// Takes in the listing handed to SetListing, once, with room for the names
// of `row_count` rows besides, and for names the user types in later: room
// reserved and not yet used costs no memory, while an array by name that
// grew later would be copied, and held twice meanwhile.
void BatchPrediction::ReadListing(std::size_t row_count) {
  if (!unread_listing_) return;
  const files::PackedListing& listing = *unread_listing_;
  const std::size_t names = listing.Size() + row_count;
  const std::size_t room = names + names / 8;
  // The rows' new names take about as many bytes as the names listed.
  names_.Reserve(room, 2 * listing.Bytes());
  holds_.reserve(room);
  owner_.reserve(room);
  names_.InternEach(
      listing.Size(), [&](std::size_t i) { return listing.Name(i); },
      [&](std::size_t i, std::uint32_t id) {
        GrowNameArrays();
        holds_[id] = listing.IsFolder(i) ? Entry::Folder : Entry::File;
      });
  unread_listing_.reset();
}

BatchPrediction::RowKey BatchPrediction::KeyOf(const CandidateRow& row) {
  RowKey key;
  key.Old = names_.Intern(row.OldName);
  key.New = names_.Intern(row.NewName);
  key.InBatch = ShouldRename(row);
  key.Movable = MayGiveName(row);
  key.Own = own_.Touches(row.OldName, row.NewName);
  key.Folder = row.IsFolder;
  return key;
}

void BatchPrediction::GrowNameArrays() {
  if (holds_.size() >= names_.Size()) return;
  holds_.resize(names_.Size(), Entry::None);
  owner_.resize(names_.Size(), kNone);
}

// The batch's own tests, in its order, on the names as `state_of` finds them
// just before `row`.
template <class StateOfName>
BatchPrediction::Prediction BatchPrediction::Predict(std::uint32_t row, StateOfName state_of) const {
  const auto without_clash = [](RowResult result) { return Prediction{.Result = result, .ClashRow = kNone}; };
  const RowKey& key = keys_[row];
  if (!key.InBatch) return without_clash(RowResult::None);
  if (key.Own) return without_clash(RowResult::OwnFile);
  // A file an earlier row moved in is not the file this row listed: a batch
  // moves each file at most once.
  const NameState source = state_of(key.Old);
  const Entry listed = key.Folder ? Entry::Folder : Entry::File;
  if (source.Holds != listed || source.MovedInBy != kNone) return without_clash(RowResult::SourceMissing);
  const NameState target = state_of(key.New);
  if (target.Holds == Entry::File) {
    std::uint32_t clash = target.MovedInBy != kNone ? target.MovedInBy : owner_[key.New];
    return {.Result = RowResult::NameTaken, .ClashRow = clash == row ? kNone : clash};
  }
  if (target.Holds == Entry::Folder || !key.Movable) return without_clash(RowResult::NameInvalid);
  return without_clash(RowResult::Success);
}

void BatchPrediction::SetPrediction(std::uint32_t row, const Prediction& prediction) {
  failures_ -= IsPredictedFailure(Row(row)) ? 1 : 0;
  predictions_[row] = prediction;
  failures_ += IsPredictedFailure(Row(row)) ? 1 : 0;
}

// Every row's key read anew, then one pass over every row.
void BatchPrediction::WorkOutAll(const std::vector<CandidateRow>& rows) {
  const std::size_t count = rows.size();
  ReadListing(count);
  keys_.resize(count);
  // Names by turns: the old and then the new name of each row.
  names_.InternEach(
      count * 2,
      [&](std::size_t i) -> std::string_view { return i % 2 == 0 ? rows[i / 2].OldName : rows[i / 2].NewName; },
      [&](std::size_t i, std::uint32_t id) {
        if (i % 2 == 0) {
          keys_[i / 2].Old = id;
        } else {
          keys_[i / 2].New = id;
        }
      });
  for (std::size_t i = 0; i < count; ++i) {
    keys_[i].InBatch = ShouldRename(rows[i]);
    keys_[i].Movable = MayGiveName(rows[i]);
    keys_[i].Own = !own_.Empty() && own_.Touches(rows[i].OldName, rows[i].NewName);
    keys_[i].Folder = rows[i].IsFolder;
  }
  GrowNameArrays();
  FindOwners();
  ForgetReferences();
  PredictAll();
}

void BatchPrediction::FindOwners() {
  owner_.assign(names_.Size(), kNone);
  for (std::size_t i = keys_.size(); i > 0; --i) owner_[keys_[i - 1].Old] = static_cast<std::uint32_t>(i - 1);
}

// The index of the references is made again only when a single row is next
// followed, and until then takes no room.
void BatchPrediction::ForgetReferences() {
  references_indexed_ = false;
  LargeVector<std::uint32_t>().swap(reference_start_);
  LargeVector<std::uint32_t>().swap(reference_rows_);
  later_references_.clear();
}

// One pass over every row's key, in list order, moving names as the batch
// would. The names change in place, so the pass takes no memory of its own
// (at millions of names, two arrays by name): a name a row moves a file
// into holds MovedIn, that row standing as its owner, for no later row can
// move that file again; afterwards every name is put back as it was.
void BatchPrediction::PredictAll() {
  const auto count = static_cast<std::uint32_t>(keys_.size());
  predictions_.assign(count, Prediction{.ClashRow = kNone});
  failures_ = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    const Prediction prediction = Predict(i, [&](std::uint32_t name) {
      if (holds_[name] == Entry::MovedIn) return NameState{Entry::File, owner_[name]};
      return NameState{holds_[name], kNone};
    });
    SetPrediction(i, prediction);
    if (prediction.Result != RowResult::Success) continue;
    holds_[keys_[i].Old] = Entry::None;
    holds_[keys_[i].New] = Entry::MovedIn;
    owner_[keys_[i].New] = i;
  }
  PutBackMovedNames();
}

// Undoes the moves of PredictAll. A name a file was moved into held nothing
// before (a file there would have made the row fail, unless an earlier row
// moved it away); a name a file was moved from held that file, listed and
// never moved in; the owners the moves replaced are found again, from the
// last row to the first.
void BatchPrediction::PutBackMovedNames() {
  const auto count = static_cast<std::uint32_t>(keys_.size());
  const auto moved = [&](std::uint32_t i) { return predictions_[i].Result == RowResult::Success; };
  for (std::uint32_t i = 0; i < count; ++i) {
    if (!moved(i)) continue;
    holds_[keys_[i].New] = Entry::None;
    owner_[keys_[i].New] = kNone;
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    if (moved(i)) holds_[keys_[i].Old] = keys_[i].Folder ? Entry::Folder : Entry::File;
  }
  for (std::uint32_t i = count; i-- > 0;) {
    std::uint32_t& owner = owner_[keys_[i].Old];
    if (owner == kNone || owner > i) owner = i;
  }
}

// Lists the rows of each name, in list order: each name's count summed up to
// where its rows end, then the rows put in from the last, each one before the
// end of its name's part, which leaves every count at the start of its part.
void BatchPrediction::IndexReferences() {
  reference_start_.assign(names_.Size() + 1, 0);
  for (const RowKey& key : keys_) {
    ++reference_start_[key.Old];
    if (key.New != key.Old) ++reference_start_[key.New];
  }
  std::partial_sum(reference_start_.begin(), reference_start_.end(), reference_start_.begin());
  reference_rows_.resize(reference_start_.back());
  for (auto row = static_cast<std::uint32_t>(keys_.size()); row-- > 0;) {
    if (keys_[row].New != keys_[row].Old) reference_rows_[--reference_start_[keys_[row].New]] = row;
    reference_rows_[--reference_start_[keys_[row].Old]] = row;
  }
  later_references_.clear();
  references_indexed_ = true;
}

void BatchPrediction::AddReference(std::uint32_t name, std::uint32_t row) { later_references_[name].push_back(row); }

// Calls `visit` with each row that refers to `name` now, in no set order.
template <class Visit>
void BatchPrediction::ForEachReference(std::uint32_t name, Budget& budget, Visit visit) const {
  auto offer = [&](std::uint32_t row) {
    budget.Spend();
    if (keys_[row].Old == name || keys_[row].New == name) visit(row);
  };
  if (name + 1 < reference_start_.size()) {
    for (std::uint32_t i = reference_start_[name]; i < reference_start_[name + 1]; ++i) offer(reference_rows_[i]);
  }
  if (auto later = later_references_.find(name); later != later_references_.end()) {
    for (std::uint32_t row : later->second) offer(row);
  }
}

// What `name` holds just before `row`: what the last earlier row that moves a
// file from or to it leaves there, else what the folder holds.
BatchPrediction::NameState BatchPrediction::StateBefore(std::uint32_t name, std::uint32_t row, Budget& budget) const {
  std::uint32_t last = kNone;
  ForEachReference(name, budget, [&](std::uint32_t other) {
    if (other < row && (last == kNone || other > last) && predictions_[other].Result == RowResult::Success) {
      last = other;
    }
  });
  if (last == kNone) return {holds_[name], kNone};
  return keys_[last].New == name ? NameState{Entry::File, last} : NameState{Entry::None, kNone};
}

// Finds the first row whose old name is `name` again; true when it moved.
bool BatchPrediction::RefreshOwner(std::uint32_t name, Budget& budget) {
  std::uint32_t first = kNone;
  ForEachReference(name, budget, [&](std::uint32_t row) {
    if (keys_[row].Old == name && row < first) first = row;
  });
  const bool moved = owner_[name] != first;
  owner_[name] = first;
  return moved;
}

void BatchPrediction::QueueRowsFrom(std::uint32_t name, std::uint32_t first, std::set<std::uint32_t>& queue,
                                    Budget& budget) const {
  ForEachReference(name, budget, [&](std::uint32_t row) {
    if (row >= first) queue.insert(row);
  });
}

// Follows a change of row k through the rows it can affect: the later rows
// sharing a name with a row whose move changed, in list order. False when
// that grows past the budget; the predictions are then half followed.
bool BatchPrediction::FollowRow(const std::vector<CandidateRow>& rows, std::uint32_t k) {
  const RowKey before = keys_[k];
  const RowKey after = KeyOf(rows[k]);
  if (after == before) return true;
  if (!references_indexed_) IndexReferences();
  keys_[k] = after;
  GrowNameArrays();
  if (after.Old != before.Old && after.Old != before.New) AddReference(after.Old, k);
  if (after.New != before.Old && after.New != before.New && after.New != after.Old) AddReference(after.New, k);

  Budget budget;
  std::set<std::uint32_t> queue{k};
  if (after.Old != before.Old) {
    // Rows clashing with the file of an old name name its first row.
    for (std::uint32_t name : {std::uint32_t{before.Old}, std::uint32_t{after.Old}}) {
      if (RefreshOwner(name, budget)) QueueRowsFrom(name, 0, queue, budget);
    }
  }
  while (!queue.empty() && !budget.Exhausted()) {
    const std::uint32_t row = *queue.begin();
    queue.erase(queue.begin());
    const bool moved = predictions_[row].Result == RowResult::Success;
    SetPrediction(row, Predict(row, [&](std::uint32_t name) { return StateBefore(name, row, budget); }));
    const bool moves = predictions_[row].Result == RowResult::Success;
    if (row != k && moved == moves) continue;
    const RowKey& was = row == k ? before : keys_[row];
    if (moved) {
      QueueRowsFrom(was.Old, row + 1, queue, budget);
      QueueRowsFrom(was.New, row + 1, queue, budget);
    }
    if (moves) {
      QueueRowsFrom(keys_[row].Old, row + 1, queue, budget);
      QueueRowsFrom(keys_[row].New, row + 1, queue, budget);
    }
  }
  return !budget.Exhausted();
}

}  // namespace vask
