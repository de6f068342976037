#include "core/app/renamer.h"

#include <optional>
#include <utility>

#include "core/favorites/favorites_commands.h"
#include "core/favorites/favorites_store.h"
#include "core/platform/files.h"
#include "core/workflow/batch_rename.h"
#include "core/workflow/rename_log.h"
#include "core/workflow/scan.h"
#include "core/workflow/undo.h"

namespace vask {

Renamer::Renamer(ProgramFiles files, Interaction& ui)
    : files_(std::move(files)), ui_(ui), table_file_(files_.DefaultTable, ui), current_folder_(files_.StartFolder) {}

WindowSettings Renamer::Start(const WindowSettings& window) {
  RemoveStaleTemporaries();
  LoadedSettings loaded = LoadSettings(files_, window);
  ReportSettingsRead(ui_, files_.Settings, loaded.File);
  table_file_.SetPath(std::move(loaded.TableFilePath));
  SetCurrentFolder(std::move(loaded.CurrentFolder));
  LoadFavorites();
  table_file_.Load(rules_, Owner::MainWindow);
  rules_.CompileRules();
  Notify(&RenamerObserver::RuleTableChanged);
  return loaded.Window;
}

void Renamer::Close(const WindowSettings& window) {
  ReportSettingsSaved(ui_, files_.Settings, SaveSettings(files_, window, TableFilePath(), current_folder_));
  // What could not be read is never replaced by what the program holds.
  if (!favorites_unreadable_) SaveFavorites(files_.Favorites, favorites_, ui_);
}

void Renamer::RemoveStaleTemporaries() {
  for (const std::string* path : {&files_.Settings, &files_.DefaultTable, &files_.Favorites}) {
    files::RemoveStaleReplacements(*path);
  }
  RemoveStaleLogTemporaries(files_.RenameLog);
}

void Renamer::LoadFavorites() {
  std::optional<std::vector<std::string>> favorites = vask::LoadFavorites(files_.Favorites);
  favorites_unreadable_ = !favorites;
  if (favorites_unreadable_) ReportUnreadableFavorites(ui_, files_.Favorites);
  favorites_ = std::move(favorites).value_or(std::vector<std::string>());
  Notify(&RenamerObserver::FavoritesChanged);
}

void Renamer::SetCurrentFolder(std::string folder) {
  current_folder_ = std::move(folder);
  Notify(&RenamerObserver::CurrentFolderChanged);
}

bool Renamer::DropPaths(const std::vector<std::string>& paths) {
  if (paths.empty()) return false;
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
  std::optional<std::string> folder = ChooseScanFolder(rules_, current_folder_, pick_folder, ui_);
  if (!folder) return;
  SetCurrentFolder(*folder);
  ScanIntoList(current_folder_, rules_, candidates_, ui_, OwnFilePaths(files_, TableFilePath()), *runner_);
}

void Renamer::RenameCheckedRows() { vask::RenameCheckedRows(candidates_, files_.RenameLog, ui_, *runner_); }

void Renamer::ListLastBatch() { vask::ListLastBatch(candidates_, files_.RenameLog, ui_, *runner_); }

void Renamer::LoadRuleTable(Owner owner) {
  table_file_.Load(rules_, owner);
  Notify(&RenamerObserver::RuleTableChanged);
}

bool Renamer::ReadTableFile(std::string path) {
  const std::string before = TableFilePath();
  if (!table_file_.OfferToSaveChanges(rules_, Owner::TableEditor)) {
    if (TableFilePath() != before) Notify(&RenamerObserver::RuleTableChanged);  // the save picked another file
    return false;
  }
  table_file_.SetPath(std::move(path));
  LoadRuleTable(Owner::TableEditor);
  return true;
}

void Renamer::SaveRuleTableAs(std::string path) {
  table_file_.SaveAs(rules_, std::move(path), Owner::TableEditor);
  rules_.CompileRules();
  Notify(&RenamerObserver::RuleTableChanged);
}

void Renamer::SaveRuleTable(Owner owner) {
  table_file_.Save(rules_, owner);
  rules_.CompileRules();
  Notify(&RenamerObserver::RuleTableChanged);
}

void Renamer::FallBackToDefaultTable() {
  const std::string before = TableFilePath();
  table_file_.FallBackToDefault(rules_);
  if (TableFilePath() != before) Notify(&RenamerObserver::RuleTableChanged);
}

bool Renamer::AddFavorite(std::string folder) {
  if (!vask::AddFavorite(favorites_, std::move(folder))) return false;
  Notify(&RenamerObserver::FavoritesChanged);
  return true;
}

bool Renamer::ReplaceFavorite(std::size_t index, std::string folder) {
  if (!vask::ReplaceFavorite(favorites_, index, std::move(folder))) return false;
  Notify(&RenamerObserver::FavoritesChanged);
  return true;
}

void Renamer::RemoveFavorite(std::size_t index) {
  if (index >= favorites_.size()) return;
  favorites_.erase(favorites_.begin() + static_cast<std::ptrdiff_t>(index));
  Notify(&RenamerObserver::FavoritesChanged);
}

void Renamer::SwapFavorites(std::size_t a, std::size_t b) {
  std::swap(favorites_.at(a), favorites_.at(b));
  Notify(&RenamerObserver::FavoritesChanged);
}

void Renamer::AddFolderOfChosenFile() {
  vask::AddFolderOfChosenFile(favorites_, ui_);
  Notify(&RenamerObserver::FavoritesChanged);
}

void Renamer::AddCurrentFolder() {
  vask::AddCurrentFolder(favorites_, current_folder_, ui_);
  Notify(&RenamerObserver::FavoritesChanged);
}

void Renamer::ChooseFavorite(std::size_t index) {
  if (index >= favorites_.size()) return;
  SetCurrentFolder(favorites_[index]);
  candidates_.Clear();
}

void Renamer::AddObserver(RenamerObserver* observer) { observers_.push_back(observer); }

void Renamer::RemoveObserver(RenamerObserver* observer) { std::erase(observers_, observer); }

template <typename Event>
void Renamer::Notify(Event event) {
  for (RenamerObserver* observer : observers_) (observer->*event)();
}

}  // namespace vask
