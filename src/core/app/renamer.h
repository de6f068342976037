#pragma once
// The program's state and its commands: the rule table and its file, the
// current folder, the favourites and the candidate rows, kept in the
// program's own files. Made in main() before any window; the windows take it
// by reference, call its commands and follow its changes.

#include <cstddef>
#include <string>
#include <vector>

#include "core/app/program_files.h"
#include "core/app/settings.h"
#include "core/platform/interaction.h"
#include "core/platform/work_control.h"
#include "core/rules/rule_state.h"
#include "core/rules/table_file_flow.h"
#include "core/workflow/candidate_list.h"

namespace vask {

// Told about changes of the state that windows show.
class RenamerObserver {
 public:
  virtual ~RenamerObserver() = default;
  virtual void CurrentFolderChanged() {}
  virtual void RuleTableChanged() {}  // rows read or compiled, or another table file
  virtual void FavoritesChanged() {}
};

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

  const ProgramFiles& Files() const { return files_; }

  // The folder the scan works on (CurrentFolder).
  const std::string& CurrentFolder() const { return current_folder_; }
  void SetCurrentFolder(std::string folder);
  // Files or folders dropped on the main window: the first one's folder (a
  // file's folder, or the folder itself) becomes current. False when it is
  // neither.
  bool DropPaths(const std::vector<std::string>& paths);

  // The rows a scan or an undo listed.
  CandidateList& Candidates() { return candidates_; }
  // The scan command (F1); with `pick_folder` (開く) the user first picks a file.
  void ScanFolder(bool pick_folder);
  // The rename command (F3).
  void RenameCheckedRows();
  // The undo command (Ctrl+Z): lists the last batch turned round.
  void ListLastBatch();
  // What runs the long work of the scan, the rename and the undo: a window's
  // runner keeps the window alive; without one the work runs at once.
  void SetWorkRunner(WorkRunner* runner) { runner_ = runner ? runner : &WorkHere(); }

  // The rule table; the table editor edits its rows in place.
  const RuleState& Rules() const { return rules_; }
  RuleState& Rules() { return rules_; }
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
  void LoadRuleTable(Owner owner);
  void LoadFavorites();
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
  std::vector<std::string> favorites_;
  bool favorites_unreadable_ = false;  // the favourites file exists but could not be read
  CandidateList candidates_;
  WorkRunner* runner_ = &WorkHere();
  std::vector<RenamerObserver*> observers_;
};

}  // namespace vask
