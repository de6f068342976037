#include "rules/table_file.h"

#include <optional>
#include <string_view>

#include "platform/codepage.h"
#include "platform/files.h"

namespace vask {
namespace {

constexpr std::size_t kLinePiece = 2047;  // code units a line is read in at most
// The most bytes the rows read can take up; the rest of a file is never looked at.
constexpr std::size_t kMaxBytesRead = 2 * 2 * kRuleSlots * kLinePiece;

constexpr std::u16string_view kReadOnlyQuestion =
    u"テーブルファイルが読み取り専用になっています。\n他のファイルとして保存しますか？";
constexpr std::u16string_view kUnreadableQuestion =
    u"テーブルファイルを読み込めなかったため、上書きしません。\n他のファイルとして保存しますか？";
constexpr std::u16string_view kContinueUnsavedQuestion = u"テーブルを保存せずに続行しますか？";
constexpr std::u16string_view kReadError = u"テーブルファイルを読み込めませんでした。\n";
constexpr std::u16string_view kWriteError = u"テーブルファイルに書き込めませんでした。\n";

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

void ClearRuleTable(RuleState& rules) {
  rules.RuleCount = 0;
  rules.ValidRuleCount = 0;
  for (auto& row : rules.RuleTexts) row = {};
}

// Fills the emptied table with the first kRuleSlots rows of `units`.
void FillRuleTable(RuleState& rules, std::u16string_view units) {
  while (rules.RuleCount < kRuleSlots) {
    std::optional<std::u16string> before = NextLine(units);
    if (!before) return;
    auto& row = rules.RuleTexts[rules.RuleCount++];
    row[0] = std::move(*before);
    std::optional<std::u16string> after = NextLine(units);
    row[1] = after ? std::move(*after) : u"\n";
    if (!after) return;
  }
}

Answer Ask(TableFileContext& context, std::u16string_view question) {
  return context.Ui.MessageBox(context.Owner, question, u"確認", Buttons::YesNo, Icon::Question);
}

void ReportError(TableFileContext& context, std::u16string_view what) {
  std::u16string text(what);
  text += codepage::ToWide(context.TableFilePath);
  context.Ui.MessageBox(context.Owner, text, u"エラー", Buttons::Ok, Icon::Error);
}

// The question to ask before writing the table to `path`, or nullopt when it
// may be written: a read-only file, and a file the table could not be read
// from (the table in memory was emptied then), are not overwritten unasked.
std::optional<std::u16string_view> ReasonNotToWrite(const RuleState& rules, const std::string& path) {
  if (!rules.UnreadableTablePath.empty() && path == rules.UnreadableTablePath) return kUnreadableQuestion;
  if (!files::FileExists(path) || files::IsReadOnly(path)) return kReadOnlyQuestion;
  return std::nullopt;
}

// Shows the save dialog until the user picks a file, which becomes the table
// file (true), or gives up saving (false).
bool PickAnotherTableFile(TableFileContext& context) {
  for (;;) {
    context.SaveDialog.InitialDir = files::ExtractFileDir(context.DefaultTablePath);
    if (context.Ui.ExecuteFileDialog(context.Owner, context.SaveDialog)) {
      context.TableFilePath = context.SaveDialog.FileName;
      files::CreateEmptyFileIfMissing(context.TableFilePath);
      return true;
    }
    if (Ask(context, kContinueUnsavedQuestion) == Answer::Yes) return false;
  }
}

// Settles on a table file that may be written, asking the user as long as the
// current one may not. False when the user gives up saving.
bool SettleWritableTableFile(const RuleState& rules, TableFileContext& context) {
  files::CreateEmptyFileIfMissing(context.TableFilePath);
  while (std::optional<std::u16string_view> question = ReasonNotToWrite(rules, context.TableFilePath)) {
    if (Ask(context, *question) != Answer::Yes) return false;
    if (!PickAnotherTableFile(context)) return false;
  }
  return true;
}

void WriteRuleTable(const RuleState& rules, TableFileContext& context) {
  std::optional<files::OutputFile> file = files::OutputFile::Create(context.TableFilePath);
  bool written = file && file->Write(EncodeRuleTable(rules));
  if (file && !file->Close()) written = false;
  if (!written) ReportError(context, kWriteError);
}

}  // namespace

void ParseRuleTable(std::string_view bytes, RuleState& rules) {
  ClearRuleTable(rules);
  FillRuleTable(rules, DecodeUnits(bytes.substr(0, kMaxBytesRead)));
}

std::string EncodeRuleTable(const RuleState& rules) {
  std::string bytes;
  for (int r = 0; r < rules.RuleCount; ++r) {
    AppendUnits(bytes, rules.RuleTexts[r][0]);
    AppendUnits(bytes, rules.RuleTexts[r][1]);
  }
  return bytes;
}

void LoadRuleTable(RuleState& rules, TableFileContext& context) {
  const std::string& path = context.TableFilePath;
  if (!files::FileExists(path)) {
    files::CreateEmptyFileIfMissing(path);
    return;
  }
  std::optional<std::string> bytes = files::ReadWholeFile(path);
  if (!bytes) {
    ClearRuleTable(rules);
    rules.UnreadableTablePath = path;
    ReportError(context, kReadError);
    return;
  }
  rules.UnreadableTablePath.clear();
  ParseRuleTable(*bytes, rules);
}

void SaveRuleTable(RuleState& rules, TableFileContext& context) {
  if (SettleWritableTableFile(rules, context)) WriteRuleTable(rules, context);
  rules.CompileRules();
}

}  // namespace vask
