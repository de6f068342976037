#pragma once
// One key of an INI file at a time, read and written the way the settings of
// the program expect: section and key names match without regard to ASCII case,
// every other line of the file stays as it was, and the file is replaced
// atomically on every write.

#include <string>
#include <string_view>

namespace vask::profile {

// The longest value a read returns: values are read into a 256-byte buffer.
inline constexpr std::size_t kMaxValueBytes = 255;

// The value of `key` in `section` of the INI file `path`, up to a carriage
// return, blanks around it and one pair of enclosing quotes removed, cut to
// kMaxValueBytes. `fallback` (also cut) when the file, the section or the key
// is missing.
std::string ReadString(const std::string& path, std::string_view section, std::string_view key,
                       std::string_view fallback);

// ReadString on the content of an INI file.
std::string FindString(std::string_view content, std::string_view section, std::string_view key,
                       std::string_view fallback);

// The content of an INI file after WriteString of `key` in `section` to
// `value`, given the content before it.
std::string WithString(std::string_view content, std::string_view section, std::string_view key,
                       std::string_view value);

// Sets `key` in `section` to `value`, adding the section and the key when they
// are missing. A value never carries a line break into the file: it is cut at
// its first CR or LF. False, with the file unchanged, when it is read-only,
// cannot be read, or could not be written.
bool WriteString(const std::string& path, std::string_view section, std::string_view key,
                 std::string_view value);

// The decimal number at the start of `text`: leading blanks, an optional sign,
// then digits up to the first other character; 0 without leading digits.
int ParseInt(std::string_view text);

}  // namespace vask::profile
