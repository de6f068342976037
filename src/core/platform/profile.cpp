// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/platform/profile.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "core/platform/file_identity.h"
#include "core/platform/file_reads.h"
#include "core/platform/file_status.h"
#include "core/platform/file_writes.h"

namespace vask::profile {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && (IsBlank(text.back()) || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

char FoldAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Names match without regard to ASCII case, whatever the process locale.
bool SameName(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return FoldAscii(x) == FoldAscii(y); });
}

std::vector<std::string_view> SplitLines(std::string_view content) {
  std::vector<std::string_view> lines;
  while (!content.empty()) {
    std::size_t end = content.find('\n');
    if (end == std::string_view::npos) end = content.size();
    lines.push_back(content.substr(0, end));
    content.remove_prefix(std::min(content.size(), end + 1));
  }
  return lines;
}

// The name of a "[name]" line, or nullopt for any other line.
std::optional<std::string_view> SectionName(std::string_view line) {
  line = Trim(line);
  if (line.size() < 2 || line.front() != '[') return std::nullopt;
  std::size_t close = line.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  return Trim(line.substr(1, close - 1));
}

// The key of a "key=value" line, or nullopt for a comment or another line.
std::optional<std::string_view> KeyName(std::string_view line) {
  std::string_view trimmed = Trim(line);
  if (trimmed.empty() || trimmed.front() == ';') return std::nullopt;
  std::size_t equals = trimmed.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  return Trim(trimmed.substr(0, equals));
}

// The value of a key line. It ends at a carriage return, as a value written
// does: a lone CR inside a line never carries the rest of the line into it.
std::string_view ValueOf(std::string_view line) {
  std::string_view value = line.substr(line.find('=') + 1);
  value = Trim(value.substr(0, value.find('\r')));
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return value;
}

std::string CutToBuffer(std::string_view value) {
  return std::string(value.substr(0, std::min(value.size(), kMaxValueBytes)));
}

// Where `key` of `section` is: the section's line, the key's line (none when
// the key is missing) and the end of the section; nullopt without the section.
struct Place {
  std::size_t section_line;
  std::optional<std::size_t> key_line;
  std::size_t section_end;  // one past the last line of the section
};

std::optional<Place> Find(const std::vector<std::string_view>& lines, std::string_view section, std::string_view key) {
  std::optional<Place> place;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (auto name = SectionName(lines[i])) {
      if (place) break;
      if (SameName(*name, section)) place = Place{i, std::nullopt, i + 1};
      continue;
    }
    if (!place) continue;
    if (!Trim(lines[i]).empty()) place->section_end = i + 1;
    auto name = KeyName(lines[i]);
    if (name && !place->key_line && SameName(*name, key)) place->key_line = i;
  }
  return place;
}

}  // namespace

std::optional<std::string> FindValue(std::string_view content, std::string_view section, std::string_view key) {
  auto lines = SplitLines(content);
  auto place = Find(lines, section, key);
  if (!place || !place->key_line) return std::nullopt;
  return std::string(ValueOf(lines[*place->key_line]));
}

std::string FindString(std::string_view content, std::string_view section, std::string_view key,
                       std::string_view fallback) {
  return CutToBuffer(FindValue(content, section, key).value_or(std::string(fallback)));
}

std::string Quoted(std::string_view value) {
  const bool blank_at_an_end = !value.empty() && (IsBlank(value.front()) || IsBlank(value.back()));
  const bool quoted_already =
      value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front();
  if (!blank_at_an_end && !quoted_already) return std::string(value);
  // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "\"" + a string.
  std::string quoted = "\"";
  quoted += value;
  quoted += '"';
  return quoted;
}

std::string WithString(std::string_view content, std::string_view section, std::string_view key,
                       std::string_view value) {
  auto lines = SplitLines(content);

  // Lines the program adds end as the file's first line does: LF or CR LF.
  std::string end = !lines.empty() && lines.front().ends_with('\r') ? "\r" : "";
  value = value.substr(0, value.find_first_of("\r\n"));
  std::string entry = std::string(key) + "=" + std::string(value) + end;

  std::vector<std::string> out(lines.begin(), lines.end());
  auto place = Find(lines, section, key);
  if (!place) {
    if (!out.empty() && !Trim(out.back()).empty()) out.push_back(end);
    std::string header = "[";  // piece by piece, as in Quoted
    header += section;
    header += ']';
    header += end;
    out.push_back(std::move(header));
    out.push_back(entry);
  } else if (place->key_line) {
    out[*place->key_line] = entry;
  } else {
    out.insert(out.begin() + static_cast<std::ptrdiff_t>(place->section_end), entry);
  }

  std::string joined;
  for (const auto& line : out) joined += line + "\n";
  return joined;
}

files::FileStatus WriteStrings(const std::string& path, std::string_view section,
                               const std::vector<std::pair<std::string, std::string>>& values) {
  // A read-only file stays as it is; so does one that exists but cannot be
  // read, which a rewrite from nothing would wipe.
  if (files::IsReadOnly(path)) return files::FileStatus::ReadOnly;
  files::FileRead read = files::ReadSmallFile(path, files::kMaxOwnFileBytes);
  if (read.Status != files::FileStatus::Done && read.Status != files::FileStatus::Missing) return read.Status;
  std::string content = std::move(read.Bytes);
  for (const auto& [key, value] : values) content = WithString(content, section, key, value);
  return files::ReplaceFileAtomically(path, content) ? files::FileStatus::Done : files::FileStatus::Failed;
}

int ParseInt(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > 2147483648LL) value = 2147483648LL;  // saturate; the caller gets a 32-bit number
  }
  value = negative ? -value : value;
  return static_cast<int>(std::max<long long>(INT32_MIN, std::min<long long>(INT32_MAX, value)));
}

}  // namespace vask::profile
