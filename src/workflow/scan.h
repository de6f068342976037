#pragma once
// The scan: every file of the current folder whose name the rules change
// becomes a checked, pending candidate row.

#include <optional>
#include <string>
#include <vector>

#include "platform/interaction.h"
#include "rules/rule_state.h"
#include "workflow/candidate_list.h"
#include "workflow/work_control.h"

namespace vask {

// What the scan reads and changes.
struct ScanContext {
  const RuleState& Rules;
  std::string& CurrentFolder;
  FileDialog& OpenDialog1;  // asks for a file whose folder is scanned
  CandidateList& List;
  Interaction& Ui;
};

// The scan command. With `pickFolder` the user first picks a file, whose
// folder becomes the current folder. Refuses an empty or wholly invalid rule
// table and a folder that cannot be read; otherwise replaces the rows.
void ScanFolder(ScanContext& context, bool pickFolder);

// The rows for the files of one folder.
struct ScannedRows {
  std::vector<CandidateRow> Rows;  // in listing order
  int Unrepresentable = 0;         // files left out: the code page cannot hold their names
  bool Stopped = false;            // the caller stopped the scan: no rows, nothing counted
};
// The rows for every file of `folder` (not its subfolders) whose name the
// rules change, the names transformed on every core. nullopt when the folder
// cannot be read.
std::optional<ScannedRows> ScanRows(const std::string& folder, const RuleState& rules);
// The same scan, which reports its progress and ends early, without rows,
// when `control.Stop` is requested. Progress is reported on the calling thread.
std::optional<ScannedRows> ScanRows(const std::string& folder, const RuleState& rules, const WorkControl& control);

// The status bar text for `folder`: "現在のフォルダ: " + folder + "/*.*".
std::u16string FolderStatusText(const std::string& folder);

}  // namespace vask
