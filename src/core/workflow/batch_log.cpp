// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/workflow/batch_log.h"

#include <charconv>
#include <iterator>
#include <utility>
#include <vector>

#include "core/platform/file_reads.h"
#include "core/platform/translation.h"
#include "core/workflow/history_files.h"

namespace vask {
namespace {

constexpr std::u16string_view kReadOnlyQuestion =
    VASK_TR_NOOP("RenameLog", "ログファイルが読み取り専用のため、元に戻すことができません。\n続行しますか？");
constexpr std::u16string_view kUnwritableQuestion =
    VASK_TR_NOOP("RenameLog", "ログファイルを作成できないため、元に戻すことができません。\n続行しますか？");
constexpr std::u16string_view kForeignQuestion = VASK_TR_NOOP(
    "RenameLog",
    "ログファイルが本プログラムの書いたものではないため、上書きせず、元に戻すことができません。\n続行しますか？");

// How many numbers a batch tries when another copy took the one it chose.
constexpr int kNumberTries = 64;

// Asks whether the batch may run although it cannot be undone.
bool GoOnWithoutLog(Interaction& ui, std::u16string_view question) {
  return ui.MessageBox(Owner::MainWindow, Translate("RenameLog", question), VASK_TR("RenameLog", "確認"),
                       Buttons::OkCancel, Icon::Information) == Answer::Ok;
}

// True when `text` can stand on one line of the log.
bool FitsOnLogLine(std::string_view text) { return text.find_first_of("\r\n") == std::string_view::npos; }

// The first line of a batch's records: what it is, the folder it renames
// in (device, inode, birth time or "-"), when it began.
std::string RecordsHeader(std::optional<std::uint64_t> undoes, const files::DatedIdentity& folder,
                          std::int64_t started_ns) {
  const std::string birth = folder.BirthNs ? std::to_string(*folder.BirthNs) : std::string("-");
  const std::string identity = std::to_string(folder.File.Device) + " " + std::to_string(folder.File.Inode) + " " +
                               birth + " " + std::to_string(started_ns);
  if (!undoes) return std::string(kRecordsTag) + " rename " + identity + "\n";
  return std::string(kRecordsTag) + " undo " + identity + " " + std::to_string(*undoes) + "\n";
}

// `content` with its first line made `first_line`.
std::string WithFirstLine(const std::string& content, const std::string& first_line) {
  const std::size_t end = content.find('\n');
  return first_line + "\n" + (end == std::string::npos ? std::string() : content.substr(end + 1));
}

// Writes `bytes` in the place of the log, when the log cannot be a second
// name of the batch's log.
bool CopyToLog(const std::string& log_path, std::string_view bytes) {
  auto file = files::ReplacingFile::Start(log_path, files::ReplacingFile::Links::Refuse);
  return file && file->WriteAndCommit(bytes);
}

// True when a file stands in the log's place that the program did not write:
// no batch's log of the history. A log beside no history is one of an
// earlier version, which the history adopts.
bool IsForeignLog(const std::string& log_path) {
  return files::FileExists(log_path) && !HistoryBatches(log_path).empty() && !BatchOfLog(log_path);
}

}  // namespace

std::optional<BatchLog> BatchLog::Begin(const std::string& log_path, const std::string& listed_folder,
                                        const files::FolderHandle& folder, std::optional<std::uint64_t> undoes,
                                        Interaction& ui, std::optional<files::FileLock> lock) {
  const bool read_only = files::FileExists(log_path) && files::IsReadOnly(log_path);
  const bool foreign = !read_only && IsForeignLog(log_path);
  if (!read_only && !foreign) {
    BatchLog log;
    if (log.Start(log_path, listed_folder, folder, undoes, std::move(lock))) return log;
  }
  const std::u16string_view question = read_only ? kReadOnlyQuestion : foreign ? kForeignQuestion : kUnwritableQuestion;
  if (!GoOnWithoutLog(ui, question)) return std::nullopt;
  return BatchLog();
}

bool BatchLog::CreateFiles(const std::string& history, std::uint64_t number) {
  for (int tries = 0; tries < kNumberTries && number <= kMostBatchNumber; ++tries, ++number) {
    const HistoryBatch batch = NumberedBatch(history, number);
    const std::string& records_path = batch.RecordsPath;
    const std::string& log_path = batch.LogPath;
    // Made exclusively: a number another copy took is left to it.
    records_ = files::OutputFile::CreateNew(records_path);
    if (!records_) {
      if (files::IdentityOfEntry(records_path)) continue;
      return false;
    }
    log_ = files::OutputFile::CreateNew(log_path);
    if (log_) {
      records_path_ = records_path;
      batch_log_path_ = log_path;
      return true;
    }
    records_.reset();
    (void)files::RemoveFile(records_path);  // left behind, it is records without a log: no batch of the history
    if (!files::IdentityOfEntry(log_path)) return false;
  }
  return false;
}

void BatchLog::RemoveFiles() {
  records_.reset();
  log_.reset();
  // Left behind, they are a batch without its log in the history's place: no batch anyone undoes.
  (void)files::RemoveFile(records_path_);
  (void)files::RemoveFile(batch_log_path_);
}

bool BatchLog::Start(const std::string& log_path, const std::string& listed_folder, const files::FolderHandle& folder,
                     std::optional<std::uint64_t> undoes, std::optional<files::FileLock> lock) {
  const auto identity = files::DatedIdentityOf(folder);
  const std::string history = HistoryFolder(log_path);
  if (!identity || listed_folder.empty() || !FitsOnLogLine(listed_folder) || !files::IsFileOrNothing(log_path) ||
      !files::MakeFolder(history)) {
    return false;
  }
  if (!lock) lock = std::move(files::FileLock::TryLock(HistoryLockPath(log_path)).second);
  if (!lock) return false;
  const std::vector<HistoryBatch> batches = HistoryBatches(log_path);
  if (batches.empty()) AdoptOldLog(log_path, history);
  if (!CreateFiles(history, batches.empty() ? 1 : batches.front().Number + 1)) return false;
  const std::string first_line = listed_folder + "\n";
  bool started = records_->Write(RecordsHeader(undoes, *identity, files::NowNs())) && records_->Sync() &&
                 log_->Write(first_line) && log_->Sync();
  if (started) {
    files::SyncFolder(history);
    linked_ = files::ReplaceByLink(batch_log_path_, log_path);
    started = linked_ || CopyToLog(log_path, first_line);
  }
  if (!started) {
    RemoveFiles();
    return false;
  }
  lock_ = std::move(lock);
  log_path_ = log_path;
  listed_folder_ = listed_folder;
  TrimHistory(batches, undoes.has_value());
  return true;
}

void BatchLog::Intend(std::string_view old_name, std::string_view new_name, std::uint64_t inode) {
  if (!Logs()) return;
  intents_.append(old_name).push_back('\0');
  intents_.append(new_name).push_back('\0');
  char digits[20];
  const auto end = std::to_chars(std::begin(digits), std::end(digits), inode).ptr;
  intents_.append(digits, end).push_back('\n');
}

bool BatchLog::WriteIntents() { return WritePending(records_, intents_); }

void BatchLog::Record(std::string_view old_name, std::string_view new_name) {
  if (!Logs()) return;
  renames_.append(old_name).append("\n").append(new_name).append("\n");
}

bool BatchLog::WriteRenames() { return WritePending(log_, renames_); }

bool BatchLog::WritePending(std::optional<files::OutputFile>& file, std::string& pending) {
  if (broken_) return false;
  if (!Logs() || pending.empty()) return true;
  const bool written = file->Write(pending);
  pending.clear();
  if (!written) broken_ = true;
  return written;
}

void BatchLog::End(const files::FolderHandle& folder, bool stopped) {
  if (!Logs()) return;
  // "end" only after the log holds every rename on the disk.
  // Records that cannot take "end" leave the batch to be settled from its
  // intents at the next start, as a batch that broke off.
  if (WriteRenames() && log_->Sync()) {
    (void)records_->Write((stopped ? std::string(kRecordsStoppedLine) + "\n" : std::string()) +
                          std::string(kRecordsEndLine) + "\n");
  }
  (void)records_->Sync();
  records_.reset();
  log_.reset();
  // The folder moved during the batch: line 1 names it where it is now.
  const std::optional<std::string> now = files::CurrentPath(folder);
  if (now && *now != listed_folder_ && FitsOnLogLine(*now)) {
    if (auto content = files::ReadWholeFile(batch_log_path_)) {
      auto file = files::ReplacingFile::Start(batch_log_path_, files::ReplacingFile::Links::Refuse);
      if (file && file->WriteAndCommit(WithFirstLine(*content, *now))) {
        linked_ = files::ReplaceByLink(batch_log_path_, log_path_);
      }
    }
  }
  if (!linked_) {
    if (auto content = files::ReadWholeFile(batch_log_path_)) CopyToLog(log_path_, *content);
  }
  lock_.reset();
}

}  // namespace vask
