#pragma once
// The scan: every file of the current folder whose name the rules change
// becomes a checked, pending candidate row.

#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/interaction.h"
#include "rules/rule_state.h"
#include "workflow/candidate_list.h"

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
  std::vector<files::FolderEntry> Listing;  // every entry the folder listed
  int Unrepresentable = 0;         // files left out: the code page cannot hold their names
};
// The rows for every file of `folder` (not its subfolders) whose name the
// rules change. nullopt when the folder cannot be read.
std::optional<ScannedRows> ScanRows(const std::string& folder, const RuleState& rules);

// The status bar text for `folder`: "現在のフォルダ: " + folder + "/*.*".
std::u16string FolderStatusText(const std::string& folder);

}  // namespace vask
