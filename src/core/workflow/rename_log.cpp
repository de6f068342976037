// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/workflow/rename_log.h"

#include <algorithm>
#include <charconv>
#include <set>

#include "core/platform/translation.h"

namespace vask {
namespace {

constexpr std::u16string_view kReadOnlyQuestion =
    VASK_TR_NOOP("RenameLog", "ログファイルが読み取り専用のため、元に戻すことができません。\n続行しますか？");
constexpr std::u16string_view kUnwritableQuestion =
    VASK_TR_NOOP("RenameLog", "ログファイルを作成できないため、元に戻すことができません。\n続行しますか？");
constexpr std::u16string_view kForeignQuestion = VASK_TR_NOOP(
    "RenameLog",
    "ログファイルが本プログラムの書いたものではないため、上書きせず、元に戻すことができません。\n続行しますか？");

constexpr std::string_view kRecordsTag = "vaskrenamer-records 1";
constexpr std::string_view kEndLine = "end";
constexpr std::string_view kLogEnding = ".vbk";
constexpr std::string_view kRecordsEnding = ".rec";

// Asks whether the batch may run although it cannot be undone.
bool GoOnWithoutLog(Interaction& ui, std::u16string_view question) {
  return ui.MessageBox(Owner::MainWindow, Translate("RenameLog", question), VASK_TR("RenameLog", "確認"),
                       Buttons::OkCancel, Icon::Information) == Answer::Ok;
}

// True when `text` can stand on one line of the log.
bool FitsOnLogLine(std::string_view text) { return text.find_first_of("\r\n") == std::string_view::npos; }

std::string BatchPath(const std::string& history, std::uint64_t number, std::string_view ending) {
  return history + "/" + std::to_string(number) + std::string(ending);
}

// The first line of a batch's records.
std::string RecordsHeader(std::optional<std::uint64_t> undoes, const files::FileIdentity& folder) {
  const std::string identity = std::to_string(folder.Device) + " " + std::to_string(folder.Inode);
  if (!undoes) return std::string(kRecordsTag) + " rename " + identity + "\n";
  return std::string(kRecordsTag) + " undo " + identity + " " + std::to_string(*undoes) + "\n";
}

// Reads a decimal number that makes up all of `text`.
std::optional<std::uint64_t> ParseNumber(std::string_view text) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// Splits `text` at each `separator`.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (std::size_t at; (at = text.find(separator)) != std::string_view::npos; text.remove_prefix(at + 1)) {
    parts.push_back(text.substr(0, at));
  }
  parts.push_back(text);
  return parts;
}

// The batch number of a history file's name, when it is one.
std::optional<std::uint64_t> BatchNumberOf(std::string_view name) {
  if (!name.ends_with(kLogEnding) && !name.ends_with(kRecordsEnding)) return std::nullopt;
  return ParseNumber(name.substr(0, name.size() - kLogEnding.size()));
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

// Keeps a log the history does not hold yet, a log of an earlier version of
// the program, as the history's batch 0.
void AdoptOldLog(const std::string& log_path, const std::string& history) {
  if (!files::FileExists(log_path)) return;
  const std::string adopted = BatchPath(history, 0, kLogEnding);
  if (files::ReplaceByLink(log_path, adopted)) return;
  if (auto content = files::ReadWholeFile(log_path)) files::ReplaceFileAtomically(adopted, *content);
}

// For each intent of `records`, whether its log holds its rename.
std::vector<bool> WhichAreLogged(const BatchRecords& records, const LoggedBatch& logged) {
  std::multiset<std::pair<std::string_view, std::string_view>> renames;
  for (const auto& [before, after] : logged.Renames) renames.emplace(before, after);
  std::vector<bool> is_logged;
  is_logged.reserve(records.Intents.size());
  for (const RenameIntent& intent : records.Intents) {
    const auto it = renames.find({intent.OldName, intent.NewName});
    is_logged.push_back(it != renames.end());
    if (it != renames.end()) renames.erase(it);
  }
  return is_logged;
}

// True when `folder` holds the file of `intent` under its new name.
bool MadeOnDisk(const files::FolderHandle& folder, const RenameIntent& intent) {
  const auto now = files::IdentityOfFile(folder, intent.NewName);
  return now && now->Inode == intent.Inode;
}

// Settles `batch`, which did not end (the program died during it, or its
// log failed): the renames of its intents that the disk shows made go into
// its log, then "end" into its records. Left as it is when its folder or
// files cannot be read or written.
void SettleBatch(const HistoryBatch& batch, const std::string& log_path) {
  const files::FileRead records_read = files::ReadSmallFile(batch.RecordsPath, kMaxLogBytes);
  const files::FileRead log_read = files::ReadSmallFile(batch.LogPath, kMaxLogBytes);
  if (records_read.Status != files::FileStatus::Done || log_read.Status != files::FileStatus::Done) return;
  const std::optional<BatchRecords> records = ParseBatchRecords(records_read.Bytes);
  const std::optional<LoggedBatch> logged = ParseRenameLog(log_read.Bytes);
  if (!records || records->Ended || !logged || !logged->Folder.starts_with('/')) return;
  const files::FolderHandle folder = files::FolderHandle::Open(logged->Folder);
  if (!folder.IsOpen() || files::IdentityOf(folder) != records->Folder) return;
  std::string made;
  const std::vector<bool> is_logged = WhichAreLogged(*records, *logged);
  for (std::size_t i = 0; i < records->Intents.size(); ++i) {
    const RenameIntent& intent = records->Intents[i];
    if (!is_logged[i] && MadeOnDisk(folder, intent)) made += intent.OldName + "\n" + intent.NewName + "\n";
  }
  // A line cut short by the death is dropped, as the reader drops it.
  const std::string log = log_read.Bytes.substr(0, log_read.Bytes.rfind('\n') + 1) + made;
  // The log, a second name of the batch's log, stays one.
  const bool linked = files::IdentityOf(log_path) == files::IdentityOf(batch.LogPath);
  auto log_file = files::ReplacingFile::Start(batch.LogPath, files::ReplacingFile::Links::Refuse);
  if (!log_file || !log_file->WriteAndCommit(log)) return;
  if (linked) files::ReplaceByLink(batch.LogPath, log_path);
  const std::string ended =
      records_read.Bytes.substr(0, records_read.Bytes.rfind('\n') + 1) + std::string(kEndLine) + "\n";
  auto records_file = files::ReplacingFile::Start(batch.RecordsPath, files::ReplacingFile::Links::Refuse);
  if (records_file) records_file->WriteAndCommit(ended);
}

// Removes the batches older than the last kHistoryBatches, the new one counted.
void TrimHistory(const std::vector<HistoryBatch>& batches, std::uint64_t newest) {
  for (const HistoryBatch& batch : batches) {
    if (batch.Number + kHistoryBatches > newest) continue;
    files::RemoveFile(batch.LogPath);
    files::RemoveFile(batch.RecordsPath);
  }
}

// How much of a copied log is compared with the batch's log it copies.
constexpr std::size_t kComparedBytes = 64 << 10;

// True when the start of the file at `copy` is the start of the file at
// `original`, and it is no longer.
bool IsCopyOfStart(const std::string& copy, const std::string& original) {
  const files::FileRead a = files::ReadFileStart(copy, kComparedBytes);
  const files::FileRead b = files::ReadFileStart(original, kComparedBytes);
  return a.Status == files::FileStatus::Done && b.Status == files::FileStatus::Done && a.Size <= b.Size &&
         b.Bytes.starts_with(a.Bytes);
}

// True when a file stands in the log's place that the program did not write:
// neither a second name of a batch's log of the history nor, where the file
// system has no second names, a copy of the newest one. A log beside no
// history is one of an earlier version, which the history adopts.
bool IsForeignLog(const std::string& log_path) {
  const std::optional<files::FileIdentity> log = files::IdentityOf(log_path);
  const std::vector<HistoryBatch> batches = HistoryBatches(log_path);
  if (!log || batches.empty()) return false;
  for (const HistoryBatch& batch : batches) {
    if (files::IdentityOf(batch.LogPath) == log) return false;
  }
  return !IsCopyOfStart(log_path, batches.front().LogPath);
}

}  // namespace

std::string HistoryFolder(const std::string& log_path) { return log_path + ".history"; }

std::optional<BatchLog> BatchLog::Begin(const std::string& log_path, const std::string& listed_folder,
                                        const files::FolderHandle& folder, std::optional<std::uint64_t> undoes,
                                        Interaction& ui) {
  const bool read_only = files::FileExists(log_path) && files::IsReadOnly(log_path);
  const bool foreign = !read_only && IsForeignLog(log_path);
  if (!read_only && !foreign) {
    BatchLog log;
    if (log.Start(log_path, listed_folder, folder, undoes)) return log;
  }
  const std::u16string_view question = read_only ? kReadOnlyQuestion : foreign ? kForeignQuestion : kUnwritableQuestion;
  if (!GoOnWithoutLog(ui, question)) return std::nullopt;
  return BatchLog();
}

bool BatchLog::Start(const std::string& log_path, const std::string& listed_folder, const files::FolderHandle& folder,
                     std::optional<std::uint64_t> undoes) {
  const auto identity = files::IdentityOf(folder);
  const std::string history = HistoryFolder(log_path);
  if (!identity || listed_folder.empty() || !FitsOnLogLine(listed_folder) || !files::IsFileOrNothing(log_path) ||
      !files::MakeFolder(history)) {
    return false;
  }
  const std::vector<HistoryBatch> batches = HistoryBatches(log_path);
  if (batches.empty()) AdoptOldLog(log_path, history);
  if (!batches.empty()) SettleBatch(batches.front(), log_path);
  const std::uint64_t number = batches.empty() ? 1 : batches.front().Number + 1;
  const std::string records_path = BatchPath(history, number, kRecordsEnding);
  const std::string batch_log_path = BatchPath(history, number, kLogEnding);
  records_ = files::OutputFile::CreateNew(records_path);
  log_ = files::OutputFile::CreateNew(batch_log_path);
  const std::string first_line = listed_folder + "\n";
  bool started = records_ && log_ && records_->Write(RecordsHeader(undoes, *identity)) && records_->Sync() &&
                 log_->Write(first_line) && log_->Sync();
  if (started) {
    files::SyncFolder(history);
    linked_ = files::ReplaceByLink(batch_log_path, log_path);
    started = linked_ || CopyToLog(log_path, first_line);
  }
  if (!started) {
    records_.reset();
    log_.reset();
    files::RemoveFile(records_path);
    files::RemoveFile(batch_log_path);
    return false;
  }
  log_path_ = log_path;
  batch_log_path_ = batch_log_path;
  listed_folder_ = listed_folder;
  TrimHistory(batches, number);
  return true;
}

void BatchLog::Intend(std::string_view old_name, std::string_view new_name, std::uint64_t inode) {
  if (!Logs()) return;
  intents_.append(old_name).push_back('\0');
  intents_.append(new_name).push_back('\0');
  intents_.append(std::to_string(inode)).push_back('\n');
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

void BatchLog::End(const files::FolderHandle& folder) {
  if (!Logs()) return;
  // "end" only after the log holds every rename on the disk.
  if (WriteRenames() && log_->Sync()) records_->Write(std::string(kEndLine) + "\n");
  records_->Sync();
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

std::optional<BatchRecords> ParseBatchRecords(std::string_view content) {
  const std::size_t header_end = content.find('\n');
  if (header_end == std::string_view::npos) return std::nullopt;
  const std::vector<std::string_view> header = Split(content.substr(0, header_end), ' ');
  const bool undo = header.size() >= 3 && header[2] == "undo";
  // An undo names the batch it undid; one of an older version does not.
  const bool sized = header.size() == 5 || (undo && header.size() == 6);
  if (!sized || content.substr(0, kRecordsTag.size() + 1) != std::string(kRecordsTag) + " ") return std::nullopt;
  BatchRecords records;
  if (undo) {
    records.Kind = BatchLog::Kind::Undo;
    if (header.size() == 6 && !(records.Undoes = ParseNumber(header[5]))) return std::nullopt;
  } else if (header[2] != "rename") {
    return std::nullopt;
  }
  const auto device = ParseNumber(header[3]);
  const auto inode = ParseNumber(header[4]);
  if (!device || !inode) return std::nullopt;
  records.Folder = {*device, *inode};
  content.remove_prefix(header_end + 1);
  for (std::size_t end; (end = content.find('\n')) != std::string_view::npos; content.remove_prefix(end + 1)) {
    if (content.substr(0, end) == kEndLine) {
      records.Ended = true;
      continue;
    }
    const std::vector<std::string_view> fields = Split(content.substr(0, end), '\0');
    const auto file = fields.size() == 3 ? ParseNumber(fields[2]) : std::nullopt;
    if (!file) continue;
    records.Intents.push_back({std::string(fields[0]), std::string(fields[1]), *file});
  }
  return records;
}

std::vector<RenameIntent> RenamesMade(BatchRecords records, const LoggedBatch& logged,
                                      const files::FolderHandle& folder) {
  const std::vector<bool> is_logged = WhichAreLogged(records, logged);
  std::vector<RenameIntent> made;
  for (std::size_t i = 0; i < records.Intents.size(); ++i) {
    RenameIntent& intent = records.Intents[i];
    if (is_logged[i] || (!records.Ended && (!folder.IsOpen() || MadeOnDisk(folder, intent)))) {
      made.push_back(std::move(intent));
    }
  }
  return made;
}

void RemoveStaleLogTemporaries(const std::string& log_path) {
  files::RemoveStaleReplacements(log_path);
  for (const HistoryBatch& batch : HistoryBatches(log_path)) files::RemoveStaleReplacements(batch.LogPath);
}

std::vector<HistoryBatch> HistoryBatches(const std::string& log_path) {
  const std::string history = HistoryFolder(log_path);
  std::set<std::uint64_t> numbers;
  if (auto entries = files::ListFolder(history)) {
    for (const files::FolderEntry& entry : *entries) {
      if (auto number = entry.IsFolder ? std::nullopt : BatchNumberOf(entry.Name)) numbers.insert(*number);
    }
  }
  std::vector<HistoryBatch> batches;
  for (auto it = numbers.rbegin(); it != numbers.rend(); ++it) {
    batches.push_back({*it, BatchPath(history, *it, kLogEnding), BatchPath(history, *it, kRecordsEnding)});
  }
  return batches;
}

}  // namespace vask
