// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's state and its commands: the rule table and its file, the
// current folder, the favourites and the candidate rows, kept in the
// program's own files. Made in main() before any window; the windows take it
// by reference, call its commands and follow its changes. It is the only way
// to change that state: the rows and the rules are handed out read-only.
//
// While long work runs (a scan, a rename, an undo) every command is refused:
// it does nothing and changes nothing, and one that answers returns false.
// An index given to a command must name a row, rule or favourite in use; any
// other is a fault of the caller, stopped by VASK_ASSERT.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/app/program_files.h"
#include "core/app/settings.h"
#include "core/platform/file_identity.h"
#include "core/platform/interaction.h"
#include "core/platform/work_control.h"
#include "core/rules/rule_state.h"
#include "core/rules/table_file_flow.h"
#include "core/workflow/candidate_list.h"
#include "core/workflow/file_selection.h"
#include "core/workflow/history.h"
#include "core/workflow/scan_options.h"
#include "core/workflow/shell_menu.h"

namespace vask {

// Told about changes of the state that windows show.
class RenamerObserver {
 public:
  virtual ~RenamerObserver() = default;
  virtual void CurrentFolderChanged() {}
  virtual void RuleTableChanged() {}  // rows read or compiled, or another table file
  virtual void OptionsChanged() {}    // the scan options
};

namespace testing {
struct RenamerAccess;
}

class Renamer {
 public:
  Renamer(ProgramFiles files, Interaction& ui);
  Renamer(const Renamer&) = delete;
  Renamer& operator=(const Renamer&) = delete;

  // Start-up: reads the settings, the favourites and the rule table, and
  // compiles the rules. The window values the settings file holds, over `window`.
  WindowSettings Start(const WindowSettings& window);
  // Close: writes the settings with `window`, and the favourites.
  void Close(const WindowSettings& window);

  // True while long work runs; every command is refused meanwhile.
  bool Busy() const { return busy_; }

  const ProgramFiles& Files() const { return files_; }

  // The folder the scan works on (CurrentFolder).
  const std::string& CurrentFolder() const { return current_folder_; }
  // Makes `folder` current, listed whole.
  void SetCurrentFolder(std::string folder);
  // Files picked in one folder, as a file manager hands over its selection:
  // their folder becomes current and the scans list only them, until
  // another folder is chosen (a drop, 開く, a favourite).
  void SelectFiles(PickedFiles picked);
  // The files the scans list alone; nullopt when they list the whole folder.
  const std::optional<FileSelection>& Selection() const { return selection_; }
  // Files or folders dropped on the main window: the first one's folder (a
  // file's folder, or the folder itself) becomes current. False when it is
  // neither.
  bool DropPaths(const std::vector<std::string>& paths);

  // The rows a scan or an undo listed.
  const CandidateList& Candidates() const { return candidates_; }
  // Tells `observer` (or nobody, for nullptr) of every change of the rows.
  void WatchCandidates(CandidateListObserver* observer) { candidates_.SetObserver(observer); }
  // The scan command (F1); with `pick_folder` (開く) the user first picks a file.
  void ScanFolder(bool pick_folder);
  // The rename command (F3).
  void RenameCheckedRows();
  // The undo command (Ctrl+Z): lists the last batch turned round.
  void ListLastBatch();
  // The batches of the undo history, newest first, read as long work;
  // nullopt when refused or when the user stopped the reading.
  std::optional<std::vector<HistoryEntry>> ReadHistory();
  // The undo of batch `batch` of the history: lists its renames still in
  // effect turned round.
  void ListHistoryBatch(std::uint64_t batch);
  // What runs the long work of the scan, the rename and the undo: a window's
  // runner keeps the window alive; without one the work runs at once.
  void SetWorkRunner(WorkRunner* runner);

  // The list commands; none touches a file. Row indexes are the list's.
  // "全選択": checks every row.
  void CheckAllRows();
  // "全解除": unchecks every row.
  void UncheckAllRows();
  // "完了リスト消去": removes the completed rows.
  void RemoveCompletedRows();
  // Removes the rows at `rows` (any order, repeats allowed).
  void RemoveRows(const std::vector<std::size_t>& rows);
  // Flips the check box of each row at `rows`, once each.
  void FlipChecks(const std::vector<std::size_t>& rows);
  // Sets the check box of `row`. False when refused.
  bool SetChecked(std::size_t row, bool checked);
  // The new name of `row`, typed in place, taken unchanged. False when refused.
  bool SetNewName(std::size_t row, std::string name);
  // A file action of the desktop on the files of `rows` (see InvokeShellMenu).
  void RunShellMenu(const std::vector<std::size_t>& rows, ShellMenuMode mode);

  // The options of the next scan, kept in the settings.
  const ScanOptions& Options() const { return options_; }
  // The table editor's preview as it was last left; saved at close.
  const PreviewSettings& Preview() const { return preview_; }
  void SetPreview(const PreviewSettings& preview) { preview_ = preview; }
  void SetOptions(const ScanOptions& options);

  // The rule table, edited through the rule commands below; none compiles.
  const RuleState& Rules() const { return rules_; }
  // Appends a typed rule. False when the table is full or refused.
  bool AppendRule(std::u16string_view before, std::u16string_view after);
  // Replaces rule `row` by a typed rule, without any check.
  void ChangeRule(int row, std::u16string_view before, std::u16string_view after);
  // Removes rule `row`.
  void RemoveRule(int row);
  // Exchanges rules `a` and `b`.
  void SwapRules(int a, int b);
  // The table file (TableFilePath).
  const std::string& TableFilePath() const { return table_file_.Path(); }
  // Makes `path` the table file and reads it in place of the rules held now,
  // first offering to save the rules when they changed since read or saved.
  // False, and nothing read, when the user cancels.
  bool ReadTableFile(std::string path);
  // Makes `path` the table file and saves the rules there; a file that cannot
  // be created there is reported and the table file stays as it was.
  void SaveRuleTableAs(std::string path);
  // Saves the rules to the table file, asking in boxes of `owner` when it may
  // not be written, then compiles them in every case.
  void SaveRuleTable(Owner owner);
  // Makes `path` the table file and reads and compiles its rules, for a run
  // that saves nothing; unlike ReadTableFile it offers no save first.
  void UseTableFile(std::string path);
  // Falls back to the default table file when the table file is gone.
  void FallBackToDefaultTable();

  // The favourite folders, in menu order.
  const std::vector<std::string>& Favorites() const { return favorites_; }
  // Appends `folder`. False, and nothing added, when it holds a line break.
  bool AddFavorite(std::string folder);
  // Replaces favourite `index`. False, and nothing changed, for a line break.
  bool ReplaceFavorite(std::size_t index, std::string folder);
  void RemoveFavorite(std::size_t index);
  void SwapFavorites(std::size_t a, std::size_t b);
  // "お気に入りの追加": adds the folder of a file the user picks.
  void AddFolderOfChosenFile();
  // "現在のフォルダを追加".
  void AddCurrentFolder();
  // A favourite of the menu: its folder becomes current and the rows go.
  void ChooseFavorite(std::size_t index);

  void AddObserver(RenamerObserver* observer);
  void RemoveObserver(RenamerObserver* observer);

 private:
  friend struct testing::RenamerAccess;  // lets tests list rows of any state
  // Runs the long work through the window's runner, the owner busy meanwhile.
  class BusyRunner : public WorkRunner {
   public:
    explicit BusyRunner(Renamer& owner) : owner_(owner) {}
    void Run(const std::function<void(const WorkControl&)>& work) override;

   private:
    Renamer& owner_;
  };

  void AssertRow(std::size_t row) const;
  // Makes `folder` current, the selection as it is.
  void MakeCurrent(std::string folder);
  void LoadRuleTable(Owner owner);
  void LoadFavorites();
  // Writes the favourites at close, merged into the file when another copy
  // changed it since it was read.
  void SaveFavoritesAtClose();
  // Removes what saves of the program's own files left behind when an earlier
  // run died in the middle of one.
  void RemoveStaleTemporaries();
  template <typename Event>
  void Notify(Event event);

  const ProgramFiles files_;
  Interaction& ui_;
  RuleState rules_;
  TableFileFlow table_file_;
  std::string current_folder_;
  std::optional<FileSelection> selection_;  // of the current folder
  ScanOptions options_;
  ScanOptions read_options_;  // the options as the settings file held them
  PreviewSettings preview_;
  PreviewSettings read_preview_;       // as the settings file held it
  bool settings_may_be_saved_ = true;  // the settings file was read at start, or there was none
  std::vector<std::string> favorites_;
  bool favorites_unreadable_ = false;                // the favourites file exists but could not be read
  std::vector<std::string> read_favorites_;          // the favourites as read at start
  std::optional<files::FileStamp> favorites_stamp_;  // the favourites file as read at start
  CandidateList candidates_;
  WorkRunner* runner_ = &WorkHere();
  BusyRunner busy_runner_{*this};
  bool busy_ = false;
  std::vector<RenamerObserver*> observers_;
};

}  // namespace vask
