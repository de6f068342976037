// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/workflow/date_tip.h"

#include "core/platform/photo_date.h"
#include "core/platform/translation.h"

namespace vask {

// Runs the rules over the row's old name once more and asks the dates they read whether the
// modification time stood in.
std::u16string DateTakenTip(const RuleState& rules, const CandidateList& list, std::size_t i) {
  const CandidateRow& row = list.Row(i);
  if (!rules.UsesDates() || row.Status != RowStatus::Pending || !list.Folder().IsOpen()) return {};
  FileDates dates(list.Folder().Descriptor(), row.OldName.str());
  // Called for what it leaves in `dates`; the name it returns is dropped.
  rules.TransformName(row.OldName, {.Number = 0, .Dates = &dates, .Folder = list.ListedFolder()});
  if (!dates.TakenIsModified()) return {};
  return VASK_TR("DateTip", "写真に撮影日時がないため、更新日時を使いました");
}

}  // namespace vask
