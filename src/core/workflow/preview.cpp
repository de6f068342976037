// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/workflow/preview.h"

#include <optional>
#include <utility>

#include "core/platform/assert.h"
#include "core/workflow/scan.h"

namespace vask {

RuleState PreviewRules(const RuleState& table, std::u16string_view before, std::u16string_view after, int selected) {
  VASK_ASSERT(selected < table.RuleCount());
  RuleState rules = table;
  if (!before.empty()) {
    if (selected >= 0) {
      rules.ChangeRule(selected, before, after);
    } else {
      rules.AppendRule(before, after);  // a full table previews without it
    }
  }
  rules.CompileRules();
  return rules;
}

std::unique_ptr<CandidateList> PreviewFolder(const std::string& folder, const RuleState& rules,
                                             const std::vector<std::string>& own_files, const WorkControl& control) {
  std::optional<ScannedRows> scanned = ScanRows(folder, rules, own_files, control);
  if (!scanned || scanned->Stopped) return nullptr;
  auto list = std::make_unique<CandidateList>();
  list->Replace(folder, std::move(scanned->Folder), std::move(scanned->Rows), std::move(scanned->Listing));
  list->ProtectOwnFiles(std::move(scanned->Own));
  list->PredictedFailures();  // every prediction made here, off the window's thread
  if (control.Stop.stop_requested()) return nullptr;
  return list;
}

}  // namespace vask
