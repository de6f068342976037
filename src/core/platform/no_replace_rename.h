// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one rename of the program: it never replaces an existing file or folder.

#include <string>
#include <system_error>

#include "core/platform/file_identity.h"

namespace vask::files {

// Renames `from` to `to` inside the open `folder`, whatever path names that
// folder now, and never replaces an existing target: fails with EEXIST when
// one is there. A rename that only changes the letter case of a name on a
// case-insensitive file system succeeds. When a case-only rename through a
// temporary name could neither finish nor go back, `stranded` (when given)
// receives the temporary name the file is left under. Fails with
// std::errc::operation_not_supported, the file as it was, where the file
// system can promise no rename that replaces nothing: it has neither
// RENAME_NOREPLACE nor hard links (exFAT through FUSE).
std::error_code RenameNoReplace(const FolderHandle& folder, CStringRef from, CStringRef to,
                                std::string* stranded = nullptr);

}  // namespace vask::files
