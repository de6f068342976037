#pragma once
// The heart of the scan: the names of a folder transformed on every core,
// chunk by chunk, and gathered into rows in listing order.

#include "platform/files.h"
#include "rules/rule_state.h"
#include "workflow/scan.h"
#include "workflow/work_control.h"

namespace vask {

// The rows for the files `names` whose names the rules change, in listing
// order, exactly as one thread would give them. Reports progress on the
// calling thread; when `control.Stop` is requested, ends soon with part of
// the rows.
ScannedRows ScanNames(const files::FileNames& names, const RuleState& rules, const WorkControl& control);

}  // namespace vask
