// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one rename of the program: it never replaces an existing file or folder.

#include <functional>
#include <string>
#include <system_error>

#include "core/platform/file_identity.h"

namespace vask::files {

// What a rename through a temporary name (a change of letter case alone on a
// case-insensitive file system) tells its caller.
struct TemporaryName {
  // Told the temporary name before the file moves there, so that a log can
  // name it first; when it returns false the rename is given up, the file as
  // it was.
  std::function<bool(const std::string&)> BeforeMove;
  // Where the file is left when it could neither go on nor go back; empty
  // when it is under its old or its new name.
  std::string Stranded;
};

// Renames `from` to `to` inside the open `folder`, whatever path names that
// folder now, and never replaces an existing target: fails with EEXIST when
// one is there. A rename that only changes the letter case of a name on a
// case-insensitive file system succeeds, at times through a temporary name
// that `temporary` (when given) is told of. Fails with
// std::errc::operation_not_supported, the file as it was, where the file
// system can promise no rename that replaces nothing: it has neither
// RENAME_NOREPLACE nor hard links (exFAT through FUSE).
[[nodiscard]] std::error_code RenameNoReplace(const FolderHandle& folder, CStringRef from, CStringRef to,
                                              TemporaryName* temporary = nullptr);

}  // namespace vask::files
