// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The heart of the scan: the names of a folder transformed on every core,
// chunk by chunk, and gathered into rows in listing order.

#include <cstddef>
#include <functional>
#include <string>

#include "core/platform/folder_listing.h"
#include "core/platform/work_control.h"
#include "core/rules/rule_state.h"
#include "core/workflow/scan.h"

namespace vask {

// Tells a file the scan leaves out by its name; called on any thread.
using LeftOutTest = std::function<bool(const std::string& name)>;

// The threads a scan of a listing of `entries` entries works on: one a core
// the process may run on, and one alone for a folder of a chunk or less.
std::size_t ScanThreadsFor(std::size_t entries);

// The rows for the files of `listing` (not its folders) whose names the rules
// change and `left_out` keeps, in listing order, exactly as one thread would
// give them, and the entries of `listing` in the order ScannedRows::Listing
// tells. The date and tag tokens of the rules read the files in the open
// folder `folder` (a descriptor), whose path `folder_path` the folder tokens
// read; a counter numbers the rows its rule renames (NumberCounterRows).
// Reports progress on the calling thread; when `control.Stop` is requested,
// ends soon with part of the rows.
ScannedRows ScanNames(files::PackedListing listing, const RuleState& rules, const WorkControl& control,
                      const LeftOutTest& left_out, int folder = -1, std::string_view folder_path = {});

}  // namespace vask
