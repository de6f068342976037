/*
 * Holds the candidate rows together with the folder they belong to, and tells one optional
 * observer about each change. Changes that alter which rows exist are bracketed by
 * RowsAboutToBeReset and RowsReset, while changes to fields are announced afterwards with
 * RowsChanged. The free functions give a row's result text and colour and decide which names may
 * be used as bare file names.
 */
#include "workflow/candidate_list.h"

#include <algorithm>

namespace vask {

std::u16string_view ResultText(RowResult result) {
  switch (result) {
    case RowResult::None: return u"";
    case RowResult::Success: return u"成功";
    case RowResult::SourceMissing: return u"元ファイルがない";
    case RowResult::NameTaken: return u"ファイル名重複";
    case RowResult::NameInvalid: return u"ファイル名不正";
    case RowResult::NotFound: return u"元ファイルが見つかりません。";
  }
  // Reached for a value outside the enumerators, which a fixed underlying type allows.
  return u"";
}

// "/" leaves the folder, a line break splits a log line, and the system reads
// a name only up to a NUL.
constexpr std::string_view kUnsafeBytes("/\r\n\0", 4);

bool IsPlainFileName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of(kUnsafeBytes) == std::string_view::npos;
}

Rgb StatusColor(RowStatus status) {
  switch (status) {
    case RowStatus::Completed: return {204, 255, 238};
    case RowStatus::Failed:
    case RowStatus::Missing: return {255, 102, 102};
    case RowStatus::Pending: break;
  }
  return {255, 255, 255};
}

void CandidateList::Replace(std::string listed_folder, std::vector<CandidateRow> rows) {
  if (observer_) observer_->RowsAboutToBeReset();
  listed_folder_ = std::move(listed_folder);
  rows_ = std::move(rows);
  if (observer_) observer_->RowsReset();
}

void CandidateList::Clear() {
  if (observer_) observer_->RowsAboutToBeReset();
  rows_.clear();
  if (observer_) observer_->RowsReset();
}

void CandidateList::Update(std::size_t i, const std::function<void(CandidateRow&)>& change) {
  change(rows_[i]);
  if (observer_) observer_->RowsChanged(i, i);
}

void CandidateList::UpdateEach(const std::vector<std::size_t>& indexes,
                               const std::function<void(CandidateRow&, std::size_t)>& change) {
  if (indexes.empty()) return;
  for (std::size_t k = 0; k < indexes.size(); ++k) change(rows_[indexes[k]], k);
  // The range runs from first to last index and may cover untouched rows: indexes 2 and 5 announce
  // 2 to 5. This is why the indexes must ascend.
  if (observer_) observer_->RowsChanged(indexes.front(), indexes.back());
}

void CandidateList::UpdateAll(const std::function<void(CandidateRow&)>& change) {
  if (rows_.empty()) return;
  for (auto& row : rows_) change(row);
  if (observer_) observer_->RowsChanged(0, rows_.size() - 1);
}

std::size_t CandidateList::RemoveIf(const std::function<bool(const CandidateRow&, std::size_t)>& remove) {
  std::vector<bool> doomed(rows_.size());
  std::size_t count = 0;
  // Every row is judged before any moves, so the predicate sees the original rows and indexes, and
  // a call that removes nothing stays silent.
  for (std::size_t i = 0; i < rows_.size(); ++i) count += (doomed[i] = remove(rows_[i], i)) ? 1 : 0;
  if (count == 0) return 0;
  if (observer_) observer_->RowsAboutToBeReset();
  std::size_t kept = 0;
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    if (doomed[i]) continue;
    if (kept != i) rows_[kept] = std::move(rows_[i]);  // a row moved onto itself would lose its names
    ++kept;
  }
  // Cuts off the moved-from tail. With A, B, C and B doomed, C moves to place 1, kept ends at 2
  // and the third place goes.
  rows_.resize(kept);
  if (observer_) observer_->RowsReset();
  return count;
}

}  // namespace vask
