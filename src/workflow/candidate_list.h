#pragma once
// The candidate list: the rows a scan or an undo proposes, and the listed
// folder that their bare file names live in.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vask {

// The stored values are the ones the rows have always carried.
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
};
std::u16string_view ResultText(RowResult result);

struct CandidateRow {
  std::string NewName;  // column "変更後": the name the next rename gives the file
  std::string OldName;  // column "変更前": the name the file has on disk
  RowResult Result = RowResult::None;
  RowStatus Status = RowStatus::Pending;
  bool Checked = true;
};

// True for a bare name that stays inside its folder and fits on a line of the
// rename log: not empty, "." or "..", and without "/", line feed, carriage
// return or NUL. Only such names are ever renamed or handed to the desktop.
bool IsPlainFileName(std::string_view name);

// A colour as red, green and blue.
struct Rgb {
  std::uint8_t Red, Green, Blue;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};
// The background of a row: white, light green when completed, light red when
// failed or missing.
Rgb StatusColor(RowStatus status);

// Told about every change, so a view can follow the list.
class CandidateListObserver {
 public:
  virtual ~CandidateListObserver() = default;
  virtual void RowsAboutToBeReset() = 0;  // rows are about to be replaced or removed
  virtual void RowsReset() = 0;
  virtual void RowsChanged(std::size_t first, std::size_t last) = 0;  // fields of rows first..last
};

class CandidateList {
 public:
  const std::string& ListedFolder() const { return listed_folder_; }
  std::size_t Size() const { return rows_.size(); }
  bool Empty() const { return rows_.empty(); }
  const CandidateRow& Row(std::size_t i) const { return rows_[i]; }
  const std::vector<CandidateRow>& Rows() const { return rows_; }

  // Replaces every row and the listed folder at once.
  void Replace(std::string listed_folder, std::vector<CandidateRow> rows);
  // Removes every row; the listed folder stays.
  void Clear();
  // Changes the fields of row i through `change`.
  void Update(std::size_t i, const std::function<void(CandidateRow&)>& change);
  // Changes the fields of the rows at `indexes` (ascending), each through
  // change(row, k) with k its place in `indexes`, and tells the observer once.
  void UpdateEach(const std::vector<std::size_t>& indexes,
                  const std::function<void(CandidateRow&, std::size_t)>& change);
  // Changes the fields of every row through `change`.
  void UpdateAll(const std::function<void(CandidateRow&)>& change);
  // Removes the rows for which `remove(row, index)` holds, keeping the order
  // of the others. Returns how many went.
  std::size_t RemoveIf(const std::function<bool(const CandidateRow&, std::size_t)>& remove);

  void SetObserver(CandidateListObserver* observer) { observer_ = observer; }

 private:
  std::string listed_folder_;
  std::vector<CandidateRow> rows_;
  CandidateListObserver* observer_ = nullptr;
};

}  // namespace vask
