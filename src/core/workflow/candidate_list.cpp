// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/workflow/candidate_list.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>

#include "core/platform/translation.h"
#include "core/workflow/prediction.h"

namespace vask {

std::vector<std::size_t> DistinctRows(std::vector<std::size_t> indices) {
  // Rows gathered from a selection come sorted and distinct already.
  if (std::adjacent_find(indices.begin(), indices.end(), std::greater_equal<>()) == indices.end()) return indices;
  std::sort(indices.begin(), indices.end());
  indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
  return indices;
}

std::u16string ResultText(RowResult result) {
  switch (result) {
    case RowResult::None: return u"";
    case RowResult::Success: return VASK_TR("CandidateList", "成功");
    case RowResult::SourceMissing: return VASK_TR("CandidateList", "元ファイルがない");
    case RowResult::NameTaken: return VASK_TR("CandidateList", "ファイル名重複");
    case RowResult::NameInvalid: return VASK_TR("CandidateList", "ファイル名不正");
    case RowResult::NotFound: return VASK_TR("CandidateList", "元ファイルが見つかりません。");
    case RowResult::Stranded: return VASK_TR("CandidateList", "一時的な名前で残っています");
    case RowResult::OwnFile: return VASK_TR("CandidateList", "本プログラムのファイル");
    case RowResult::NoSafeRename: return VASK_TR("CandidateList", "上書きせずに名前を変えられないファイルシステム");
  }
  return u"";
}

bool ShouldRename(const CandidateRow& row) { return row.Checked && row.Status != RowStatus::Completed; }

namespace {

// "/" leaves the folder, a line break splits a log line, and the system reads
// a name only up to a NUL.
bool IsUnsafeByte(char c) { return c == '/' || c == '\r' || c == '\n' || c == '\0'; }

}  // namespace

bool IsPlainFileName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && std::none_of(name.begin(), name.end(), IsUnsafeByte);
}

std::string_view FolderPart(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
}

std::string_view NamePart(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool IsPlainPath(std::string_view path) {
  for (std::size_t start = 0;;) {
    const std::size_t slash = path.find('/', start);
    if (!IsPlainFileName(path.substr(start, slash - start))) return false;
    if (slash == std::string_view::npos) return true;
    start = slash + 1;
  }
}

bool RenamesInPlace(std::string_view old_name, std::string_view new_name) {
  if (IsPlainFileName(old_name) && IsPlainFileName(new_name)) return true;
  return FolderPart(old_name) == FolderPart(new_name) && IsPlainPath(old_name) && IsPlainPath(new_name);
}

std::string PathAfterFolderRenames(std::string path, const std::unordered_map<std::string, std::string>& renamed) {
  for (std::size_t slash = path.rfind('/'); slash != std::string::npos && slash > 0;) {
    const std::string folder = path.substr(0, slash);
    if (const auto found = renamed.find(folder); found != renamed.end()) path = found->second + path.substr(slash);
    slash = folder.rfind('/');
  }
  return path;
}

namespace {

// The fixed part of a row as put aside: result, status, check box and
// folder mark, errno.
constexpr std::size_t kRowFieldsBytes = 3 + sizeof(int);

void AppendSized(std::string& out, std::string_view text) {
  const auto size = static_cast<std::uint32_t>(text.size());
  out.append(reinterpret_cast<const char*>(&size), sizeof size);
  out.append(text);
}

// Appends `row` to `out` in the form ReadRows reads.
void AppendRow(std::string& out, const CandidateRow& row) {
  AppendSized(out, row.NewName);
  AppendSized(out, row.OldName);
  out.push_back(static_cast<char>(row.Result));
  out.push_back(static_cast<char>(row.Status));
  out.push_back(static_cast<char>((row.Checked ? 1 : 0) | (row.IsFolder ? 2 : 0)));
  out.append(reinterpret_cast<const char*>(&row.RenameError), sizeof row.RenameError);
}

// Writes `rows` to `file` a chunk at a time; false when the file refused any.
bool WriteRows(files::ScratchFile& file, const std::vector<CandidateRow>& rows) {
  constexpr std::size_t kChunk = 1 << 20;
  std::string chunk;
  for (const CandidateRow& row : rows) {
    AppendRow(chunk, row);
    if (chunk.size() >= kChunk && !file.Write(std::exchange(chunk, {}))) return false;
  }
  return file.Write(chunk);
}

// Takes a text of the form AppendSized writes from the front of `bytes`.
std::string TakeSized(std::string_view& bytes) {
  std::uint32_t size = 0;
  VASK_ASSERT(bytes.size() >= sizeof size);
  std::memcpy(&size, bytes.data(), sizeof size);
  VASK_ASSERT(bytes.size() - sizeof size >= size);
  std::string text(bytes.substr(sizeof size, size));
  bytes.remove_prefix(sizeof size + size);
  return text;
}

// The rows WriteRows wrote, `count` of them, from `bytes`.
std::vector<CandidateRow> ReadRows(std::string_view bytes, std::size_t count) {
  std::vector<CandidateRow> rows(count);
  for (CandidateRow& row : rows) {
    row.NewName = TakeSized(bytes);
    row.OldName = TakeSized(bytes);
    VASK_ASSERT(bytes.size() >= kRowFieldsBytes);
    row.Result = static_cast<RowResult>(bytes[0]);
    row.Status = static_cast<RowStatus>(bytes[1]);
    row.Checked = (bytes[2] & 1) != 0;
    row.IsFolder = (bytes[2] & 2) != 0;
    std::memcpy(&row.RenameError, bytes.data() + 3, sizeof row.RenameError);
    bytes.remove_prefix(kRowFieldsBytes);
  }
  VASK_ASSERT(bytes.empty());
  return rows;
}

}  // namespace

CandidateList::CandidateList() : prediction_(std::make_unique<BatchPrediction>()) {}

CandidateList::CandidateList(CandidateList&&) noexcept = default;

CandidateList::~CandidateList() = default;

void CandidateList::Replace(std::string listed_folder, files::FolderHandle folder, std::vector<CandidateRow> rows,
                            std::optional<files::PackedListing> listing) {
  if (observer_) observer_->RowsAboutToBeReset();
  listed_folder_ = std::move(listed_folder);
  folder_ = std::move(folder);
  rows_ = std::move(rows);
  aside_.reset();
  undone_batch_.reset();
  own_files_ = OwnFiles();
  prediction_->SetOwnFiles(own_files_);
  prediction_->SetListing(std::move(listing));
  if (observer_) observer_->RowsReset();
}

void CandidateList::Replace(std::string listed_folder, std::vector<CandidateRow> rows,
                            std::optional<files::PackedListing> listing) {
  files::FolderHandle folder = files::FolderHandle::Open(listed_folder);
  Replace(std::move(listed_folder), std::move(folder), std::move(rows), std::move(listing));
}

void CandidateList::ReplaceWith(CandidateList&& listed) {
  if (observer_) observer_->RowsAboutToBeReset();
  listed_folder_ = std::move(listed.listed_folder_);
  folder_ = std::move(listed.folder_);
  rows_ = std::move(listed.rows_);
  aside_.reset();
  undone_batch_ = listed.undone_batch_;
  own_files_ = std::move(listed.own_files_);
  std::swap(prediction_, listed.prediction_);
  if (observer_) observer_->RowsReset();
}

CandidateList CandidateList::CopyRows() const {
  CandidateList copy;
  copy.rows_ = rows_;
  copy.prediction_ = std::make_unique<BatchPrediction>(*prediction_);
  return copy;
}

void CandidateList::TakeRowsOf(CandidateList&& copy, std::size_t first, std::size_t last) {
  VASK_ASSERT(copy.rows_.size() == rows_.size() && first <= last && last < rows_.size());
  std::swap(rows_, copy.rows_);
  std::swap(prediction_, copy.prediction_);
  if (observer_) observer_->RowsChanged(first, last);
}

void CandidateList::CatchUpPredictions() const { prediction_->CatchUp(rows_); }

void CandidateList::ProtectOwnFiles(OwnFiles own) {
  own_files_ = std::move(own);
  prediction_->SetOwnFiles(own_files_);
}

void CandidateList::Clear() {
  if (observer_) observer_->RowsAboutToBeReset();
  rows_.clear();
  aside_.reset();
  prediction_->AllRowsChanged();
  if (observer_) observer_->RowsReset();
}

void CandidateList::PutRowsAside() {
  VASK_ASSERT(!aside_);
  if (observer_) observer_->RowsAboutToBeReset();
  aside_ = RowsAside();
  aside_->Predicted = prediction_->HasListing();
  aside_->File = files::ScratchFile::Create();
  if (aside_->File && WriteRows(*aside_->File, rows_)) {
    aside_->Count = rows_.size();
    std::vector<CandidateRow>().swap(rows_);
  } else {
    aside_->File.reset();
    aside_->Kept = std::move(rows_);
    rows_.clear();
  }
  prediction_ = std::make_unique<BatchPrediction>();
  if (observer_) observer_->RowsReset();
}

void CandidateList::BringRowsBack() {
  VASK_ASSERT(aside_);
  if (observer_) observer_->RowsAboutToBeReset();
  if (aside_->File) {
    const std::optional<std::string> bytes = aside_->File->ReadAll();
    VASK_ASSERT(bytes);  // a file of the program's own, open all along
    rows_ = ReadRows(*bytes, aside_->Count);
  } else {
    rows_ = std::move(aside_->Kept);
  }
  prediction_->SetOwnFiles(own_files_);
  if (aside_->Predicted) prediction_->SetListing(files::ListFolderPacked(folder_));
  aside_.reset();
  if (observer_) observer_->RowsReset();
}

void CandidateList::Update(std::size_t i, const std::function<void(CandidateRow&)>& change) {
  VASK_ASSERT(i < rows_.size());
  change(rows_[i]);
  prediction_->RowChanged(i);
  if (observer_) observer_->RowsChanged(i, i);
}

void CandidateList::UpdateEach(const std::vector<std::size_t>& indexes,
                               const std::function<void(CandidateRow&, std::size_t)>& change, RowFields fields) {
  if (indexes.empty()) return;
  for (std::size_t k = 0; k < indexes.size(); ++k) {
    VASK_ASSERT(indexes[k] < rows_.size() && (k == 0 || indexes[k - 1] < indexes[k]));
    change(rows_[indexes[k]], k);
    NoteChanged(indexes[k], fields);
  }
  if (observer_) observer_->RowsChanged(indexes.front(), indexes.back());
}

void CandidateList::UpdateAll(const std::function<void(CandidateRow&)>& change, RowFields fields) {
  if (rows_.empty()) return;
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    change(rows_[i]);
    NoteChanged(i, fields);
  }
  if (observer_) observer_->RowsChanged(0, rows_.size() - 1);
}

void CandidateList::NoteChanged(std::size_t i, RowFields fields) {
  if (fields == RowFields::CheckAndStatus) {
    prediction_->CheckChanged(i);
  } else {
    prediction_->RowChanged(i);
  }
}

std::size_t CandidateList::RemoveIf(const std::function<bool(const CandidateRow&, std::size_t)>& remove) {
  std::vector<bool> doomed(rows_.size());
  std::size_t count = 0;
  for (std::size_t i = 0; i < rows_.size(); ++i) count += (doomed[i] = remove(rows_[i], i)) ? 1 : 0;
  if (count == 0) return 0;
  if (observer_) observer_->RowsAboutToBeReset();
  std::size_t kept = 0;
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    if (doomed[i]) continue;
    if (kept != i) rows_[kept] = std::move(rows_[i]);  // a row moved onto itself would lose its names
    ++kept;
  }
  rows_.resize(kept);
  prediction_->RowsRemoved(doomed);
  if (observer_) observer_->RowsReset();
  return count;
}

std::optional<std::string> FolderOfRows(const CandidateList& list) {
  const auto identity = files::IdentityOf(list.Folder());
  if (!identity) return std::nullopt;
  if (files::IdentityOf(list.ListedFolder()) == identity) return list.ListedFolder();
  return files::CurrentPath(list.Folder());
}

RowPrediction CandidateList::Predicted(std::size_t i) const {
  VASK_ASSERT(i < rows_.size());
  prediction_->CatchUp(rows_);
  return prediction_->Row(i);
}

std::size_t CandidateList::PredictedFailures() const {
  prediction_->CatchUp(rows_);
  return prediction_->FailureCount();
}

void CandidateList::NoteRenamed(std::string_view from, std::string_view to) { prediction_->FileRenamed(from, to); }

void CandidateList::NoteRemoved(std::string_view name) { prediction_->FileRemoved(name); }

}  // namespace vask
