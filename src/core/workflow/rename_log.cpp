#include "core/workflow/rename_log.h"

#include "core/platform/translation.h"

namespace vask {
namespace {

constexpr std::u16string_view kReadOnlyQuestion =
    VASK_TR_NOOP("RenameLog", "ログファイルが読み取り専用のため、元に戻すことができません。\n続行しますか？");
constexpr std::u16string_view kUnwritableQuestion =
    VASK_TR_NOOP("RenameLog", "ログファイルを作成できないため、元に戻すことができません。\n続行しますか？");

// Asks whether the batch may run although it cannot be undone.
bool GoOnWithoutLog(Interaction& ui, std::u16string_view question) {
  return ui.MessageBox(Owner::MainWindow, Translate("RenameLog", question), VASK_TR("RenameLog", "確認"),
                       Buttons::OkCancel, Icon::Information) == Answer::Ok;
}

// True when `text` can stand on one line of the log.
bool FitsOnLogLine(std::string_view text) { return text.find_first_of("\r\n") == std::string_view::npos; }

// The new log begun beside the old one, its line 1 written, or nullopt when
// either failed. Never written through a link or into anything but a file.
std::optional<files::ReplacingFile> StartLogFile(const std::string& path, const std::string& listed_folder) {
  if (listed_folder.empty() || !FitsOnLogLine(listed_folder)) return std::nullopt;
  auto file = files::ReplacingFile::Start(path, files::ReplacingFile::Links::Refuse);
  if (!file || !file->Write(listed_folder + "\n")) return std::nullopt;
  return file;
}

}  // namespace

std::optional<BatchLog> BatchLog::Begin(const std::string& path, const std::string& listed_folder, Interaction& ui) {
  const bool read_only = files::FileExists(path) && files::IsReadOnly(path);
  auto file = read_only ? std::nullopt : StartLogFile(path, listed_folder);
  if (file) return BatchLog(std::move(*file));
  if (!GoOnWithoutLog(ui, read_only ? kReadOnlyQuestion : kUnwritableQuestion)) return std::nullopt;
  return BatchLog();
}

bool BatchLog::Record(std::string_view old_name, std::string_view new_name) {
  if (!file_) return true;
  record_.assign(old_name).append("\n").append(new_name).append("\n");
  if (file_->Committed() ? file_->Write(record_) : file_->WriteAndCommit(record_)) return true;
  End();
  return false;
}

void BatchLog::End() {
  if (!file_) return;
  if (file_->Committed()) file_->Sync();
  file_.reset();  // a log that recorded nothing is given up: the old one stays
}

std::optional<LoggedBatch> ParseRenameLog(std::string_view content) {
  std::vector<std::string_view> lines;
  for (std::size_t end; (end = content.find('\n')) != std::string_view::npos; content.remove_prefix(end + 1)) {
    std::string_view line = content.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
  }
  if (lines.empty()) return std::nullopt;
  LoggedBatch batch{std::string(lines[0]), {}};
  batch.Renames.reserve((lines.size() - 1) / 2);
  for (std::size_t i = 1; i + 1 < lines.size(); i += 2) batch.Renames.emplace_back(lines[i], lines[i + 1]);
  return batch;
}

}  // namespace vask
