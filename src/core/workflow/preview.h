// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The table editor's preview: what a scan of a folder would list under rules
// that are still being written, with the failures the next rename is
// expected to meet. It reads the folder and renames nothing.

#include <cstddef>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "core/platform/file_identity.h"
#include "core/platform/work_control.h"
#include "core/rules/rule_state.h"
#include "core/workflow/candidate_list.h"
#include "core/workflow/scan.h"

namespace vask {

// How many rows the preview shows at most.
inline constexpr std::size_t kPreviewRows = 1000;

// The rules as the editor stands: `table`'s rules with the typed rule
// (`before`, `after`) in place of rule `selected`, or after the last rule
// when `selected` is negative; without it when `before` is empty or the
// table is full. Compiled, ready for PreviewFolder.
RuleState PreviewRules(const RuleState& table, std::u16string_view before, std::u16string_view after, int selected);

// A folder as the preview read it, scanned again under each change of the
// rules while the folder stays as it was read.
struct PreviewSource {
  FolderEntries Entries;                  // its listing in the order the scan lists rows
  std::vector<std::string> OwnFilePaths;  // the own files it was read with
  std::optional<files::FileStamp> Stamp;  // the folder before it was read; none when it may change unseen
};

// Reads `folder` for the preview, leaving out `own_files` as the scan does.
// Null when the folder cannot be read or `stop` was requested.
std::shared_ptr<const PreviewSource> ReadPreviewSource(const std::string& folder,
                                                       const std::vector<std::string>& own_files,
                                                       const std::stop_token& stop);

// True while `source` still shows `folder` with `own_files`: the same folder
// at that path, with no entry added, removed or renamed since it was read.
bool SourceCurrent(const PreviewSource& source, const std::string& folder, const std::vector<std::string>& own_files);

// The first kPreviewRows rows of `source` under `rules` without predictions,
// from the shortest of a few growing first parts of its listing that holds
// them: a large folder's first rows in a moment, while its whole rows are
// still to be made. Null when no part much smaller than the whole folder
// holds them, or when `control.Stop` was requested.
std::unique_ptr<CandidateList> PreviewFirstRows(const PreviewSource& source, const RuleState& rules,
                                                const WorkControl& control);

// The scan's rows for the source's folder under `rules`, as the scan lists
// them (the program's own files left out), each with its prediction, all of
// them predicted against each other and the folder. Null when
// `control.Stop` was requested.
std::unique_ptr<CandidateList> PreviewRows(const PreviewSource& source, const RuleState& rules,
                                           const WorkControl& control);

}  // namespace vask
