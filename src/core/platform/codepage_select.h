// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Test seam of the code page, for tests alone: selects another code page of
// file names than the file system's UTF-8 (for instance Shift-JIS,
// "windows-932") to exercise lossy conversions.

#include <string>

namespace vask::codepage {

// Selects the code page by its ICU converter name. Returns false, and keeps the
// current one, when ICU does not know the name. Called while no other thread
// converts.
bool SetCodePage(const std::string& name);

}  // namespace vask::codepage
