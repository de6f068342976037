// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/rules/table_file.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "core/platform/file_reads.h"
#include "core/platform/file_status.h"
#include "core/platform/file_writes.h"

namespace vask {
namespace {

constexpr std::size_t kLinePiece = kMaxRuleTextLength + 1;  // code units a line is read in at most

// The file's bytes as UTF-16LE code units; an odd last byte is dropped.
std::u16string DecodeUnits(std::string_view bytes) {
  std::u16string units(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i) {
    auto low = static_cast<unsigned char>(bytes[2 * i]);
    auto high = static_cast<unsigned char>(bytes[2 * i + 1]);
    units[i] = static_cast<char16_t>(low | (high << 8));
  }
  return units;
}

void AppendUnits(std::string& bytes, std::u16string_view text) {
  for (char16_t unit : text) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
}

// A line as stored: cut at its first U+0000, and then ended by a line feed,
// so that writing the table back keeps every later line in its place. (A
// piece of a long line, cut short, would otherwise run into the next line.)
std::u16string StoredText(std::u16string_view line) {
  std::size_t nul = line.find(u'\0');
  if (nul == std::u16string_view::npos) return std::u16string(line);
  return std::u16string(line.substr(0, nul)) + u'\n';
}

// The units of the next line of `rest`: up to and including its line feed,
// at most kLinePiece units.
std::size_t LineLength(std::u16string_view rest) {
  std::u16string_view piece = rest.substr(0, kLinePiece);
  std::size_t feed = piece.find(u'\n');
  return feed == std::u16string_view::npos ? piece.size() : feed + 1;
}

// Takes the next line off `rest`. nullopt when no unit is left.
std::optional<std::u16string> NextLine(std::u16string_view& rest) {
  if (rest.empty()) return std::nullopt;
  std::size_t length = LineLength(rest);
  std::u16string line = StoredText(rest.substr(0, length));
  rest.remove_prefix(length);
  return line;
}

// The rows the lines of `rest` would make.
int CountRows(std::u16string_view rest) {
  int lines = 0;
  for (; !rest.empty(); ++lines) rest.remove_prefix(LineLength(rest));
  return (lines + 1) / 2;
}

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// True when a surrogate stands without its partner. A high surrogate that
// ends `units` pairs with nothing only when `units` ends the file.
bool HasUnpairedSurrogate(std::u16string_view units, bool whole) {
  for (std::size_t i = 0; i < units.size(); ++i) {
    if (IsLowSurrogate(units[i])) return true;
    if (!IsHighSurrogate(units[i])) continue;
    if (i + 1 == units.size()) return whole;
    if (!IsLowSurrogate(units[++i])) return true;
  }
  return false;
}

// The continuation bytes that follow `lead` in UTF-8, or -1 when it cannot
// start a character.
int ContinuationBytes(unsigned char lead) {
  if (lead < 0x80) return 0;
  if (lead >= 0xC2 && lead <= 0xDF) return 1;
  if (lead >= 0xE0 && lead <= 0xEF) return 2;
  if (lead >= 0xF0 && lead <= 0xF4) return 3;
  return -1;
}

// True for well-formed UTF-8 (no overlong forms, surrogates or code points
// past U+10FFFF).
bool IsUtf8(std::string_view bytes) {
  static constexpr unsigned kLeast[] = {0, 0x80, 0x800, 0x10000};
  for (std::size_t i = 0; i < bytes.size();) {
    auto lead = static_cast<unsigned char>(bytes[i]);
    const int extra = ContinuationBytes(lead);
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= bytes.size()) return false;
    unsigned code = extra == 0 ? lead : lead & (0x3Fu >> extra);
    for (int k = 1; k <= extra; ++k) {
      auto next = static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3Fu);
    }
    if (code < kLeast[extra] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return false;
    i += static_cast<std::size_t>(extra) + 1;
  }
  return true;
}

// True for text in UTF-8 (or ASCII) with line feeds: a table file holds a NUL
// byte in each of its line feeds. Of a file's start, only the part up to its
// last line feed is looked at, which ends where a character ends.
bool IsUtf8TextWithLineFeeds(std::string_view bytes, bool whole) {
  std::size_t last_feed = bytes.rfind('\n');
  if (last_feed == std::string_view::npos || bytes.find('\0') != std::string_view::npos) return false;
  return IsUtf8(whole ? bytes : bytes.substr(0, last_feed + 1));
}

// Fills the emptied table with the first RuleState::kMaxRows rows of
// `units`, taking them off it.
void FillRuleTable(RuleState& rules, std::u16string_view& units) {
  while (rules.RuleCount() < RuleState::kMaxRows) {
    std::optional<std::u16string> before = NextLine(units);
    if (!before) return;
    std::optional<std::u16string> after = NextLine(units);
    rules.AppendStoredRow({std::move(*before), after ? std::move(*after) : u"\n"});
    if (!after) return;
  }
}

}  // namespace

TableRead ParseRuleTable(std::string_view bytes, RuleState& rules) {
  rules.Clear();
  const std::u16string units = DecodeUnits(bytes.substr(0, kMaxTableBytesRead));
  std::u16string_view rest = units;
  FillRuleTable(rules, rest);
  TableRead read;
  read.RowsLeftOut = CountRows(rest);
  read.MoreRowsLeftOut = bytes.size() > kMaxTableBytesRead;
  return read;
}

bool IsPlainlyNotATable(std::string_view bytes, std::uint64_t length) {
  const bool whole = length <= bytes.size();
  if (length % 2 != 0) return true;
  return HasUnpairedSurrogate(DecodeUnits(bytes), whole) || IsUtf8TextWithLineFeeds(bytes, whole);
}

TableRead ReadRuleTableFile(const std::string& path, RuleState& rules) {
  files::FileRead file = files::ReadFileStart(path, kMaxTableBytesRead);
  TableRead read;
  if (file.Status == files::FileStatus::Missing) {
    read.Status = TableStatus::Missing;
    return read;
  }
  if (file.Status != files::FileStatus::Done) {
    rules.Clear();
    read.Status = TableStatus::Unreadable;
    read.File = file.Status;
    return read;
  }
  const std::uint64_t length = file.Cut ? std::max<std::uint64_t>(file.Size, file.Bytes.size() + 1) : file.Bytes.size();
  if (IsPlainlyNotATable(file.Bytes, length)) {
    rules.Clear();
    read.Status = TableStatus::NotATable;
    return read;
  }
  read = ParseRuleTable(file.Bytes, rules);
  if (file.Cut) {
    // Whatever follows the part read starts another row.
    read.MoreRowsLeftOut = true;
    read.RowsLeftOut = std::max(read.RowsLeftOut, 1);
  }
  return read;
}

bool ReadsBackAsStored(const RuleState& rules) {
  auto reads_back = [](const std::u16string& text) {
    const std::size_t feed = text.find(u'\n');
    return text.size() <= kLinePiece && text.find(u'\0') == std::u16string::npos &&
           (feed == std::u16string::npos || feed + 1 == text.size());
  };
  return std::all_of(rules.RuleTexts().begin(), rules.RuleTexts().end(),
                     [&](const RuleRow& row) { return reads_back(row[0]) && reads_back(row[1]); });
}

bool WriteRuleTableFile(const std::string& path, const RuleState& rules) {
  // The last defence: a text the reader would split shifts every later rule.
  if (!ReadsBackAsStored(rules)) return false;
  return files::ReplaceFileAtomically(path, EncodeRuleTable(rules));
}

std::string EncodeRuleTable(const RuleState& rules) {
  std::string bytes;
  for (const auto& [before, after] : rules.RuleTexts()) {
    AppendUnits(bytes, before);
    AppendUnits(bytes, after);
  }
  return bytes;
}

}  // namespace vask
