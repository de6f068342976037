// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/renamer.h"

#include <optional>
#include <utility>

#include "core/favorites/favorites_commands.h"
#include "core/favorites/favorites_store.h"
#include "core/platform/assert.h"
#include "core/platform/file_identity.h"
#include "core/platform/file_paths.h"
#include "core/platform/file_status.h"
#include "core/platform/file_writes.h"
#include "core/workflow/batch_rename.h"
#include "core/workflow/history_files.h"
#include "core/workflow/list_operations.h"
#include "core/workflow/scan.h"
#include "core/workflow/undo.h"

namespace vask {

Renamer::Renamer(ProgramFiles files, Interaction& ui)
    : files_(std::move(files)), ui_(ui), table_file_(files_.DefaultTable, ui), current_folder_(files_.StartFolder) {}

WindowSettings Renamer::Start(const WindowSettings& window) {
  VASK_ASSERT(!busy_);
  RemoveStaleTemporaries();
  LoadedSettings loaded = LoadSettings(files_, window);
  ReportSettingsRead(ui_, files_.Settings, loaded.File);
  settings_may_be_saved_ = SettingsMayBeSaved(loaded.File);
  table_file_.SetPath(std::move(loaded.TableFilePath));
  SetCurrentFolder(std::move(loaded.CurrentFolder));
  read_options_ = loaded.Options;
  preview_ = read_preview_ = loaded.Preview;
  SetOptions(loaded.Options);
  LoadFavorites();
  table_file_.Load(rules_, Owner::MainWindow);
  rules_.CompileRules();
  Notify(&RenamerObserver::RuleTableChanged);
  return loaded.Window;
}

void Renamer::Close(const WindowSettings& window) {
  if (busy_) return;
  // Written key by key over the file as it is now: what another program or
  // another copy wrote there since the start stays, but for this window's
  // keys. A file that could not be read at start is never written over.
  if (settings_may_be_saved_) {
    ReportSettingsSaved(ui_, files_.Settings,
                        SaveSettings(files_, window, TableFilePath(), current_folder_, options_, read_options_,
                                     preview_, read_preview_));
  }
  SaveFavoritesAtClose();
}

void Renamer::SaveFavoritesAtClose() {
  // What could not be read is never replaced by what the program holds.
  if (favorites_unreadable_) return;
  if (files::StampOf(files_.Favorites) != favorites_stamp_) {
    // Another copy, or another program, wrote the file since it was read:
    // what this copy changed is merged into theirs; without a change theirs stays.
    if (favorites_ == read_favorites_) return;
    std::optional<std::vector<std::string>> theirs = vask::LoadFavorites(files_.Favorites);
    if (!theirs) return ReportUnreadableFavorites(ui_, files_.Favorites);
    favorites_ = MergeFavorites(read_favorites_, favorites_, *theirs);
  }
  SaveFavorites(files_.Favorites, favorites_, ui_);
}

void Renamer::RemoveStaleTemporaries() {
  for (const std::string* path : {&files_.Settings, &files_.DefaultTable, &files_.Favorites}) {
    files::RemoveStaleReplacements(*path);
  }
  RemoveStaleLogTemporaries(files_.RenameLog);
}

void Renamer::LoadFavorites() {
  favorites_stamp_ = files::StampOf(files_.Favorites);
  std::optional<std::vector<std::string>> favorites = vask::LoadFavorites(files_.Favorites);
  favorites_unreadable_ = !favorites;
  if (favorites_unreadable_) ReportUnreadableFavorites(ui_, files_.Favorites);
  favorites_ = std::move(favorites).value_or(std::vector<std::string>());
  read_favorites_ = favorites_;
}

void Renamer::SetCurrentFolder(std::string folder) {
  if (busy_) return;
  selection_.reset();
  MakeCurrent(std::move(folder));
}

void Renamer::MakeCurrent(std::string folder) {
  current_folder_ = std::move(folder);
  Notify(&RenamerObserver::CurrentFolderChanged);
}

void Renamer::SetOptions(const ScanOptions& options) {
  if (busy_) return;
  options_ = options;
  rules_.LeaveExtensionsOut(options.NameOnly);
  Notify(&RenamerObserver::OptionsChanged);
}

void Renamer::SelectFiles(PickedFiles picked) {
  if (busy_) return;
  selection_ = std::move(picked.Files);
  MakeCurrent(std::move(picked.Folder));
}

bool Renamer::DropPaths(const std::vector<std::string>& paths) {
  if (busy_ || paths.empty()) return false;
  const std::string& path = paths.front();
  if (files::FileExists(path)) {
    SetCurrentFolder(files::ExtractFileDir(path));
  } else if (files::DirectoryExists(path)) {
    SetCurrentFolder(path);
  } else {
    return false;
  }
  return true;
}

void Renamer::ScanFolder(bool pick_folder) {
  if (busy_) return;
  std::optional<std::string> folder = ChooseScanFolder(rules_, current_folder_, pick_folder, ui_);
  if (!folder) return;
  if (pick_folder) selection_.reset();
  MakeCurrent(*folder);
  ScanIntoList(
      current_folder_, rules_, candidates_, ui_, OwnFilePaths(files_, TableFilePath()), busy_runner_,
      ScanScope{
          .Only = selection_ ? &*selection_ : nullptr, .Subfolders = options_.Subfolders, .Folders = options_.Folders});
}

void Renamer::RenameCheckedRows() {
  if (!busy_) vask::RenameCheckedRows(candidates_, files_.RenameLog, ui_, busy_runner_);
}

void Renamer::ListLastBatch() {
  if (!busy_)
    vask::ListLastBatch(candidates_, files_.RenameLog, ui_, OwnFilePaths(files_, TableFilePath()), busy_runner_);
}

std::optional<std::vector<HistoryEntry>> Renamer::ReadHistory() {
  if (busy_) return std::nullopt;
  std::optional<std::vector<HistoryEntry>> entries;
  busy_runner_.Run([&](const WorkControl& control) { entries = vask::ReadHistory(files_.RenameLog, control); });
  return entries;
}

void Renamer::ListHistoryBatch(std::uint64_t batch) {
  if (!busy_) {
    vask::ListHistoryBatch(candidates_, files_.RenameLog, batch, ui_, OwnFilePaths(files_, TableFilePath()),
                           busy_runner_);
  }
}

void Renamer::SetWorkRunner(WorkRunner* runner) {
  VASK_ASSERT(!busy_);
  runner_ = runner ? runner : &WorkHere();
}

void Renamer::BusyRunner::Run(const std::function<void(const WorkControl&)>& work) {
  VASK_ASSERT(!owner_.busy_);
  owner_.busy_ = true;
  struct Idle {
    bool& busy;
    ~Idle() { busy = false; }
  } idle{owner_.busy_};
  owner_.runner_->Run(work);
}

void Renamer::AssertRow(std::size_t row) const { VASK_ASSERT(row < candidates_.Size()); }

void Renamer::CheckAllRows() {
  if (!busy_) vask::CheckAllRows(candidates_);
}

void Renamer::UncheckAllRows() {
  if (!busy_) vask::UncheckAllRows(candidates_);
}

void Renamer::RemoveCompletedRows() {
  if (!busy_) vask::RemoveCompletedRows(candidates_);
}

void Renamer::RemoveRows(const std::vector<std::size_t>& rows) {
  if (busy_) return;
  for (std::size_t row : rows) AssertRow(row);
  vask::RemoveRows(candidates_, rows);
}

void Renamer::FlipChecks(const std::vector<std::size_t>& rows) {
  if (busy_) return;
  for (std::size_t row : rows) AssertRow(row);
  vask::FlipChecks(candidates_, rows);
}

bool Renamer::SetChecked(std::size_t row, bool checked) {
  if (busy_) return false;
  AssertRow(row);
  candidates_.Update(row, [checked](CandidateRow& r) { r.Checked = checked; });
  return true;
}

bool Renamer::SetNewName(std::size_t row, std::string name) {
  if (busy_) return false;
  AssertRow(row);
  candidates_.Update(row, [&name](CandidateRow& r) { r.NewName = std::move(name); });
  return true;
}

void Renamer::RunShellMenu(const std::vector<std::size_t>& rows, ShellMenuMode mode) {
  if (busy_) return;
  for (std::size_t row : rows) AssertRow(row);
  InvokeShellMenu(candidates_, rows, mode, ui_);
}

bool Renamer::AppendRule(std::u16string_view before, std::u16string_view after) {
  return !busy_ && rules_.AppendRule(before, after);
}

void Renamer::ChangeRule(int row, std::u16string_view before, std::u16string_view after) {
  if (!busy_) rules_.ChangeRule(row, before, after);
}

void Renamer::RemoveRule(int row) {
  if (!busy_) rules_.RemoveRule(row);
}

void Renamer::SwapRules(int a, int b) {
  if (!busy_) rules_.SwapRules(a, b);
}

void Renamer::LoadRuleTable(Owner owner) {
  table_file_.Load(rules_, owner);
  Notify(&RenamerObserver::RuleTableChanged);
}

bool Renamer::ReadTableFile(std::string path) {
  if (busy_) return false;
  const std::string before = TableFilePath();
  if (!table_file_.OfferToSaveChanges(rules_, Owner::TableEditor)) {
    if (TableFilePath() != before) Notify(&RenamerObserver::RuleTableChanged);  // the save picked another file
    return false;
  }
  table_file_.SetPath(std::move(path));
  LoadRuleTable(Owner::TableEditor);
  return true;
}

void Renamer::UseTableFile(std::string path) {
  if (busy_) return;
  table_file_.SetPath(std::move(path));
  LoadRuleTable(Owner::MainWindow);
  rules_.CompileRules();
}

void Renamer::SaveRuleTableAs(std::string path) {
  if (busy_) return;
  table_file_.SaveAs(rules_, std::move(path), Owner::TableEditor);
  rules_.CompileRules();
  Notify(&RenamerObserver::RuleTableChanged);
}

void Renamer::SaveRuleTable(Owner owner) {
  if (busy_) return;
  table_file_.Save(rules_, owner);
  rules_.CompileRules();
  Notify(&RenamerObserver::RuleTableChanged);
}

void Renamer::FallBackToDefaultTable() {
  if (busy_) return;
  const std::string before = TableFilePath();
  table_file_.FallBackToDefault(rules_);
  if (TableFilePath() != before) Notify(&RenamerObserver::RuleTableChanged);
}

bool Renamer::AddFavorite(std::string folder) { return !busy_ && vask::AddFavorite(favorites_, std::move(folder)); }

bool Renamer::ReplaceFavorite(std::size_t index, std::string folder) {
  if (busy_) return false;
  VASK_ASSERT(index < favorites_.size());
  return vask::ReplaceFavorite(favorites_, index, std::move(folder));
}

void Renamer::RemoveFavorite(std::size_t index) {
  if (busy_) return;
  VASK_ASSERT(index < favorites_.size());
  favorites_.erase(favorites_.begin() + static_cast<std::ptrdiff_t>(index));
}

void Renamer::SwapFavorites(std::size_t a, std::size_t b) {
  if (busy_) return;
  VASK_ASSERT(a < favorites_.size() && b < favorites_.size());
  std::swap(favorites_[a], favorites_[b]);
}

void Renamer::AddFolderOfChosenFile() {
  if (!busy_) vask::AddFolderOfChosenFile(favorites_, ui_);
}

void Renamer::AddCurrentFolder() {
  if (!busy_) vask::AddCurrentFolder(favorites_, current_folder_, ui_);
}

void Renamer::ChooseFavorite(std::size_t index) {
  if (busy_) return;
  VASK_ASSERT(index < favorites_.size());
  SetCurrentFolder(favorites_[index]);
  candidates_.Clear();
}

void Renamer::AddObserver(RenamerObserver* observer) {
  VASK_ASSERT(observer != nullptr);
  observers_.push_back(observer);
}

void Renamer::RemoveObserver(RenamerObserver* observer) { std::erase(observers_, observer); }

template <typename Event>
void Renamer::Notify(Event event) {
  for (RenamerObserver* observer : observers_) (observer->*event)();
}

}  // namespace vask
