#include "rules/table_file.h"

#include <optional>
#include <string_view>

#include "platform/files.h"

namespace vask {
namespace {

constexpr std::size_t kLinePiece = 2047;  // code units a line is read in at most
// The most bytes the rows read can take up; the rest of a file is never looked at.
constexpr std::size_t kMaxBytesRead = 2 * 2 * RuleState::kMaxRows * kLinePiece;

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

// Takes the next line off `rest`: up to and including its line feed, at most
// kLinePiece units. nullopt when no unit is left.
std::optional<std::u16string> NextLine(std::u16string_view& rest) {
  if (rest.empty()) return std::nullopt;
  std::u16string_view piece = rest.substr(0, kLinePiece);
  std::size_t feed = piece.find(u'\n');
  std::size_t length = feed == std::u16string_view::npos ? piece.size() : feed + 1;
  std::u16string line = StoredText(rest.substr(0, length));
  rest.remove_prefix(length);
  return line;
}

// Fills the emptied table with the first RuleState::kMaxRows rows of `units`.
void FillRuleTable(RuleState& rules, std::u16string_view units) {
  while (rules.RuleCount() < RuleState::kMaxRows) {
    std::optional<std::u16string> before = NextLine(units);
    if (!before) return;
    std::optional<std::u16string> after = NextLine(units);
    rules.AppendStoredRow({std::move(*before), after ? std::move(*after) : u"\n"});
    if (!after) return;
  }
}

}  // namespace

void ParseRuleTable(std::string_view bytes, RuleState& rules) {
  rules.Clear();
  FillRuleTable(rules, DecodeUnits(bytes.substr(0, kMaxBytesRead)));
}

std::string EncodeRuleTable(const RuleState& rules) {
  std::string bytes;
  for (const auto& [before, after] : rules.RuleTexts()) {
    AppendUnits(bytes, before);
    AppendUnits(bytes, after);
  }
  return bytes;
}

TableRead ReadTableFile(const std::string& path, RuleState& rules) {
  if (!files::FileExists(path)) {
    files::CreateEmptyFileIfMissing(path);
    return TableRead::Created;
  }
  std::optional<std::string> bytes = files::ReadWholeFile(path);
  if (!bytes) {
    rules.Clear();
    return TableRead::Unreadable;
  }
  ParseRuleTable(*bytes, rules);
  return TableRead::Read;
}

bool WriteTableFile(const std::string& path, const RuleState& rules) {
  std::optional<files::OutputFile> file = files::OutputFile::Create(path);
  bool written = file && file->Write(EncodeRuleTable(rules));
  if (file && !file->Close()) written = false;
  return written;
}

}  // namespace vask
