// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The scan: every file of the current folder whose name the rules change
// becomes a checked, pending candidate row.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/platform/file_identity.h"
#include "core/platform/folder_listing.h"
#include "core/platform/folder_tree.h"
#include "core/platform/interaction.h"
#include "core/platform/work_control.h"
#include "core/rules/rule_state.h"
#include "core/workflow/candidate_list.h"
#include "core/workflow/file_selection.h"
#include "core/workflow/own_files.h"

namespace vask {

// What a scan lists of its folder: with `Only`, the files it holds alone;
// with `Subfolders`, the files of every folder below it too, each named by
// its path below the folder ("sub/a.txt"); with `Folders` and no `Only`,
// the folders whose names the rules change too, after the files.
struct ScanScope {
  const FileSelection* Only = nullptr;
  bool Subfolders = false;
  bool Folders = false;
};

// The first step of the scan command: the folder to scan. Refuses an empty or
// wholly invalid rule table and asks about invalid rules; with `pick_folder`
// the user then picks a file, whose folder is scanned. The folder made
// absolute against the working folder, or nullopt when the scan stops here.
std::optional<std::string> ChooseScanFolder(const RuleState& rules, const std::string& current_folder, bool pick_folder,
                                            Interaction& ui);

// The second step: makes `folder` the working folder and replaces the rows by
// its files whose names the rules change, leaving out `own_files` (the
// program's own), then reports the count. The listing and the rules run
// through `runner`. A folder that cannot be read and a scan the user stopped
// are reported and the rows stay. `scope` says which files are listed.
void ScanIntoList(const std::string& folder, const RuleState& rules, CandidateList& list, Interaction& ui,
                  const std::vector<std::string>& own_files, WorkRunner& runner = WorkHere(),
                  const ScanScope& scope = {});

// The rows for the files of one folder.
struct ScannedRows {
  std::vector<CandidateRow> Rows;  // in listing order
  files::PackedListing Listing;    // every entry the folder listed: its files in listing order, then its folders
  int Unrepresentable = 0;         // files left out: the code page cannot hold their names
  files::TreeGaps Gaps;            // the subfolders not entered, with ScanScope::Subfolders
  files::FolderHandle Folder;      // the folder the rows belong to, held open
  OwnFiles Own;                    // the program's own files as they bear on that folder
  bool Stopped = false;            // the caller stopped the scan: no rows, nothing counted
};
// The entries of one folder as a scan reads them, kept so that they can be
// scanned again under other rules without reading the folder again.
struct FolderEntries {
  files::FolderHandle Folder;    // the folder, held open
  std::string Path;              // its absolute path
  OwnFiles Own;                  // the program's own files as they bear on it
  files::PackedListing Listing;  // every entry, in listing order
  files::TreeGaps Gaps;          // the subfolders not entered, when they were read
  // True for an entry that is one of the program's own files, by name or as
  // the same file under any name; called on any thread.
  std::function<bool(const std::string& name)> IsOwn;
};
// Reads `folder` for a scan, with its subfolders' trees when `subfolders`
// (see ScanRows for `leave_out`). nullopt when the folder cannot be read or
// `control.Stop` was requested before the listing was complete.
std::optional<FolderEntries> ReadFolderEntries(const std::string& folder, const std::vector<std::string>& leave_out,
                                               const WorkControl& control = {}, bool subfolders = false);
// The rows ScanRows gives for `entries`, its listing as `listing` (the
// entries' own, or a copy of it), leaving out every file `only` does not
// hold when given. `Stopped` when `control.Stop` was requested.
ScannedRows ScanEntries(const FolderEntries& entries, files::PackedListing listing, const RuleState& rules,
                        const WorkControl& control = {}, const FileSelection* only = nullptr);

// The rows for every file of `folder` (not its subfolders) whose name the
// rules change, the names transformed on every core, leaving out the files
// `leave_out` names (OwnFiles: by name, and the same file under any name).
// nullopt when the folder cannot be read. Reports its progress on the calling
// thread, and ends early, without rows, when `control.Stop` is requested.
// `scope` says which files are listed; a subfolder that holds one of the
// program's own files is not entered.
std::optional<ScannedRows> ScanRows(const std::string& folder, const RuleState& rules,
                                    const std::vector<std::string>& leave_out = {}, const WorkControl& control = {},
                                    const ScanScope& scope = {});

// The status bar text for `folder`: "現在のフォルダ: " + folder + "/*.*".
std::u16string FolderStatusText(const std::string& folder);

}  // namespace vask
