// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Keys of an INI file, read and written the way the settings of the program
// expect: section and key names match without regard to ASCII case, every
// other line of the file stays as it was, and the file is replaced atomically
// on every write.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/platform/file_status.h"

namespace vask::profile {

// The longest value a read returns: values are read into a 256-byte buffer.
inline constexpr std::size_t kMaxValueBytes = 255;

// The value of `key` in `section` of an INI file's content, up to a carriage
// return, blanks around it and one pair of enclosing quotes removed, cut to
// kMaxValueBytes. `fallback` (also cut) when the section or the key is missing.
std::string FindString(std::string_view content, std::string_view section, std::string_view key,
                       std::string_view fallback);

// The whole value of `key` in `section` of an INI file's content, read as
// FindString reads it but never cut; nullopt when the section or key is missing.
std::optional<std::string> FindValue(std::string_view content, std::string_view section, std::string_view key);

// `value` as it must be written for a read to give it back whole: wrapped in
// double quotes when it starts or ends with a blank, or is itself wrapped in
// a pair of quotes, which a read would remove.
std::string Quoted(std::string_view value);

// The content of an INI file after `key` in `section` is set to `value`,
// given the content before it: the section and the key are added when they
// are missing. A value never carries a line break into the file: it is cut at
// its first CR or LF.
std::string WithString(std::string_view content, std::string_view section, std::string_view key,
                       std::string_view value);

// Sets every key of `values` in `section` of the INI file `path` to its
// value, in their order (see WithString), with one read and one write of the
// file. Done when written; otherwise the file is as
// it was: ReadOnly, the reason it could not be read (a file that cannot be
// read is never written over), or Failed.
files::FileStatus WriteStrings(const std::string& path, std::string_view section,
                               const std::vector<std::pair<std::string, std::string>>& values);

// The decimal number at the start of `text`: leading blanks, an optional sign,
// then digits up to the first other character; 0 without leading digits.
int ParseInt(std::string_view text);

}  // namespace vask::profile
