// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The table editor's preview: what a scan of a folder would list under rules
// that are still being written, with the failures the next rename is
// expected to meet. It reads the folder and renames nothing.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/platform/work_control.h"
#include "core/rules/rule_state.h"
#include "core/workflow/candidate_list.h"

namespace vask {

// How many rows the preview shows at most.
inline constexpr std::size_t kPreviewRows = 1000;

// The rules as the editor stands: `table`'s rules with the typed rule
// (`before`, `after`) in place of rule `selected`, or after the last rule
// when `selected` is negative; without it when `before` is empty or the
// table is full. Compiled, ready for PreviewFolder.
RuleState PreviewRules(const RuleState& table, std::u16string_view before, std::u16string_view after, int selected);

// The scan's rows for `folder` under `rules`, as the scan lists them (the
// program's `own_files` left out), each with its prediction, all of them
// predicted against each other and the folder. Null when the folder cannot
// be read or `control.Stop` was requested.
std::unique_ptr<CandidateList> PreviewFolder(const std::string& folder, const RuleState& rules,
                                             const std::vector<std::string>& own_files, const WorkControl& control);

}  // namespace vask
