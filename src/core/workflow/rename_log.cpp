// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/workflow/rename_log.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <limits>
#include <set>

#include "core/platform/assert.h"
#include "core/platform/file_reads.h"
#include "core/platform/folder_listing.h"
#include "core/platform/translation.h"
#include "core/platform/work_control.h"
#include "core/workflow/rename_counts.h"

namespace vask {
namespace {

constexpr std::u16string_view kReadOnlyQuestion =
    VASK_TR_NOOP("RenameLog", "ログファイルが読み取り専用のため、元に戻すことができません。\n続行しますか？");
constexpr std::u16string_view kUnwritableQuestion =
    VASK_TR_NOOP("RenameLog", "ログファイルを作成できないため、元に戻すことができません。\n続行しますか？");
constexpr std::u16string_view kForeignQuestion = VASK_TR_NOOP(
    "RenameLog",
    "ログファイルが本プログラムの書いたものではないため、上書きせず、元に戻すことができません。\n続行しますか？");

// Version 2 adds the folder's birth time and the batch's start to the first line.
constexpr std::string_view kRecordsTag = "vaskrenamer-records 2";
constexpr std::string_view kFirstRecordsTag = "vaskrenamer-records 1";
constexpr std::string_view kLogEnding = ".vbk";
constexpr std::string_view kLockName = "/lock";
// The highest batch number: a batch a second for 30,000 years.
constexpr std::uint64_t kMostBatchNumber = 999'999'999'999;
// How many numbers a batch tries when another copy took the one it chose.
constexpr int kNumberTries = 64;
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

// Reads a decimal number that makes up all of `text`.
std::optional<std::uint64_t> ParseNumber(std::string_view text) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// Every offset into what is read fits in the 32 bits LoggedRenames keeps.
static_assert(kMaxLogBytes <= std::numeric_limits<std::uint32_t>::max());

// How many line feeds `content` holds from `from` on: room for a place a
// line, reserved at once, never holds the places twice while they grow.
std::size_t LineFeeds(std::string_view content, std::size_t from) {
  return static_cast<std::size_t>(std::count(content.begin() + static_cast<std::ptrdiff_t>(from), content.end(), '\n'));
}

// `line` without the carriage return of a CR LF ending.
std::string_view WithoutCarriageReturn(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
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
// A number is written in its shortest form and stays below kMostBatchNumber,
// so that a stray file of a huge number can neither wrap the count round nor
// stand for a batch under another name.
std::optional<std::uint64_t> BatchNumberOf(std::string_view name) {
  if (!name.ends_with(kLogEnding) && !name.ends_with(kRecordsEnding)) return std::nullopt;
  const std::string_view digits = name.substr(0, name.size() - kLogEnding.size());
  if (digits.size() > 1 && digits.front() == '0') return std::nullopt;
  const std::optional<std::uint64_t> number = ParseNumber(digits);
  if (!number || *number > kMostBatchNumber) return std::nullopt;
  return number;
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
  // An old log that cannot be kept stays the log all the same; only the history lacks it.
  if (auto content = files::ReadWholeFile(log_path)) (void)files::ReplaceFileAtomically(adopted, *content);
}

// The most bytes of a batch's records that hold its first line.
constexpr std::size_t kHeaderBytes = 256;

// The kind of batch `batch`, as its records say; a log of an earlier
// version, without records, counts as a rename. nullopt for files of no
// batch of the program (records that are no records), which stay untouched.
std::optional<BatchLog::Kind> KindOfBatch(const HistoryBatch& batch) {
  const files::FileRead start = files::ReadFileStart(batch.RecordsPath, kHeaderBytes);
  if (start.Status != files::FileStatus::Done) {
    const bool adopted = batch.Number == 0 && !files::IdentityOfEntry(batch.RecordsPath);
    return adopted ? std::optional(BatchLog::Kind::Rename) : std::nullopt;
  }
  const std::optional<BatchRecords> records = ParseBatchRecords(start.Bytes.substr(0, start.Bytes.find('\n') + 1));
  if (!records) return std::nullopt;
  return records->Kind;
}

// Removes, of `batches` (newest first), those older than the kHistoryBatches
// newest batches that were no undo, the new one counted: the undos made of
// those are newer than they are, so however many undos were made, that many
// batches stay within reach. Runs under the history's lock.
void TrimHistory(const std::vector<HistoryBatch>& batches, bool new_is_undo) {
  std::size_t renames = new_is_undo ? 0 : 1;
  for (const HistoryBatch& batch : batches) {
    const std::optional<BatchLog::Kind> kind = KindOfBatch(batch);
    if (!kind) continue;
    if (renames < kHistoryBatches) {
      if (*kind == BatchLog::Kind::Rename) ++renames;
      continue;
    }
    // A batch that cannot be removed now is trimmed by the next batch.
    (void)files::RemoveFile(batch.LogPath);
    (void)files::RemoveFile(batch.RecordsPath);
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
// no batch's log of the history. A log beside no history is one of an
// earlier version, which the history adopts.
bool IsForeignLog(const std::string& log_path) {
  return files::FileExists(log_path) && !HistoryBatches(log_path).empty() && !BatchOfLog(log_path);
}

}  // namespace

std::string HistoryFolder(const std::string& log_path) { return log_path + ".history"; }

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
    const std::string records_path = BatchPath(history, number, kRecordsEnding);
    const std::string log_path = BatchPath(history, number, kLogEnding);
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

RenameIntent LoggedRenames::operator[](std::size_t i) const {
  VASK_ASSERT(i < starts_.size());
  const std::string_view rest = std::string_view(bytes_).substr(starts_[i]);
  if (form_ == Form::Records) {
    const std::size_t old_end = rest.find('\0');
    const std::size_t new_end = rest.find('\0', old_end + 1);
    const std::size_t line_end = rest.find('\n', new_end + 1);
    return {rest.substr(0, old_end), rest.substr(old_end + 1, new_end - old_end - 1),
            *ParseNumber(rest.substr(new_end + 1, line_end - new_end - 1)), born_by_};
  }
  const std::size_t old_end = rest.find('\n');
  return {WithoutCarriageReturn(rest.substr(0, old_end)),
          WithoutCarriageReturn(rest.substr(old_end + 1, rest.find('\n', old_end + 1) - old_end - 1)), 0, 0};
}

std::vector<std::pair<std::string, std::string>> LoggedRenames::Pairs() const {
  std::vector<std::pair<std::string, std::string>> pairs;
  pairs.reserve(Size());
  for (std::size_t i = 0; i < Size(); ++i) {
    const RenameIntent rename = (*this)[i];
    pairs.emplace_back(rename.OldName, rename.NewName);
  }
  return pairs;
}

std::optional<LoggedBatch> ParseRenameLog(std::string content, const std::stop_token& stop) {
  VASK_ASSERT(content.size() <= kMaxLogBytes);
  const std::size_t folder_end = content.find('\n');
  if (folder_end == std::string::npos) return std::nullopt;
  LoggedBatch batch{std::string(WithoutCarriageReturn(std::string_view(content).substr(0, folder_end))), {}};
  LoggedRenames& renames = batch.Renames;
  renames.form_ = LoggedRenames::Form::Log;
  renames.starts_.reserve(LineFeeds(content, folder_end + 1) / 2);
  // Every pair of whole lines after the first is a rename.
  std::size_t at = folder_end + 1;
  for (std::size_t count = 1; !StopRequestedAt(count, stop); ++count) {
    const std::size_t old_end = content.find('\n', at);
    if (old_end == std::string::npos) break;
    const std::size_t new_end = content.find('\n', old_end + 1);
    if (new_end == std::string::npos) break;
    renames.starts_.push_back(static_cast<std::uint32_t>(at));
    at = new_end + 1;
  }
  renames.bytes_ = std::move(content);
  return batch;
}

std::optional<BatchRecords> ParseBatchRecords(std::string content, const std::stop_token& stop) {
  VASK_ASSERT(content.size() <= kMaxLogBytes);
  const std::size_t header_end = content.find('\n');
  if (header_end == std::string::npos) return std::nullopt;
  std::vector<std::string_view> header = Split(std::string_view(content).substr(0, header_end), ' ');
  const bool dated = content.starts_with(std::string(kRecordsTag) + " ");
  if (!dated && !content.starts_with(std::string(kFirstRecordsTag) + " ")) return std::nullopt;
  // The fields after the folder's inode: its birth time and the batch's start.
  const std::size_t dates = dated ? 2 : 0;
  const bool undo = header.size() >= 3 && header[2] == "undo";
  // An undo names the batch it undid; one of the first version may not.
  const bool sized = header.size() == 5 + dates + (undo && dated ? 1 : 0) || (undo && header.size() == 6 + dates);
  if (!sized) return std::nullopt;
  BatchRecords records;
  if (undo) {
    records.Kind = BatchLog::Kind::Undo;
    if (header.size() == 6 + dates && !(records.Undoes = ParseNumber(header[5 + dates]))) return std::nullopt;
  } else if (header[2] != "rename") {
    return std::nullopt;
  }
  const auto device = ParseNumber(header[3]);
  const auto inode = ParseNumber(header[4]);
  if (!device || !inode) return std::nullopt;
  records.Folder = {*device, *inode};
  if (dated) {
    const auto started = ParseNumber(header[6]);
    if (!started) return std::nullopt;
    if (header[5] != "-") {
      const auto birth = ParseNumber(header[5]);
      if (!birth) return std::nullopt;
      records.FolderBirthNs = static_cast<std::int64_t>(*birth);
    }
    records.StartedNs = static_cast<std::int64_t>(*started);
    records.Intents.born_by_ = records.StartedNs;
  }
  LoggedRenames& intents = records.Intents;
  intents.form_ = LoggedRenames::Form::Records;
  intents.starts_.reserve(LineFeeds(content, header_end + 1));
  // Each whole line of three fields, the last a number, is an intent.
  const std::string_view bytes(content);
  std::size_t count = 0;
  for (std::size_t at = header_end + 1, end; (end = bytes.find('\n', at)) != std::string_view::npos; at = end + 1) {
    if (StopRequestedAt(++count, stop)) break;
    const std::string_view line = bytes.substr(at, end - at);
    if (line == kRecordsEndLine || line == kRecordsStoppedLine || line == kRecordsBrokenOffLine) {
      records.Ended = records.Ended || line == kRecordsEndLine;
      records.Stopped = records.Stopped || line == kRecordsStoppedLine;
      records.BrokenOff = records.BrokenOff || line == kRecordsBrokenOffLine;
      continue;
    }
    const std::size_t old_end = line.find('\0');
    const std::size_t new_end = old_end == std::string_view::npos ? old_end : line.find('\0', old_end + 1);
    if (new_end == std::string_view::npos || line.find('\0', new_end + 1) != std::string_view::npos) continue;
    if (!ParseNumber(line.substr(new_end + 1))) continue;
    intents.starts_.push_back(static_cast<std::uint32_t>(at));
  }
  intents.bytes_ = std::move(content);
  return records;
}

std::vector<bool> WhichAreLogged(const BatchRecords& records, const LoggedBatch& logged, const std::stop_token& stop) {
  RenameCounts renames(RenameCounts::Key::Names);
  renames.Add(logged.Renames, /*turned=*/false, stop);
  std::vector<bool> is_logged(records.Intents.Size());
  for (std::size_t i = 0; i < is_logged.size() && !StopRequestedAt(i + 1, stop); ++i) {
    is_logged[i] = renames.Take(records.Intents[i]);
  }
  return is_logged;
}

void KeepRenamesMade(BatchRecords& records, const LoggedBatch& logged, const files::FolderHandle& folder,
                     const std::stop_token& stop) {
  const std::vector<bool> is_logged = WhichAreLogged(records, logged, stop);
  const bool look_on_disk = !records.Ended;
  records.Intents.KeepOnly(
      [&](const RenameIntent& intent, std::size_t i) {
        return is_logged[i] || (look_on_disk && (!folder.IsOpen() || InEffect(folder, intent)));
      },
      stop);
}

std::string HistoryLockPath(const std::string& log_path) { return HistoryFolder(log_path) + std::string(kLockName); }

std::optional<HistoryBatch> BatchOfLog(const std::string& log_path) {
  const std::optional<files::FileIdentity> log = files::IdentityOf(log_path);
  const std::vector<HistoryBatch> batches = HistoryBatches(log_path);
  if (!log || batches.empty()) return std::nullopt;
  for (const HistoryBatch& batch : batches) {
    if (files::IdentityOf(batch.LogPath) == log) return batch;
  }
  if (IsCopyOfStart(log_path, batches.front().LogPath)) return batches.front();
  return std::nullopt;
}

bool HasItsRecords(const HistoryBatch& batch) { return KindOfBatch(batch).has_value(); }

bool IsFolderOfRecords(const files::FolderHandle& folder, const BatchRecords& records) {
  const std::optional<files::DatedIdentity> now = files::DatedIdentityOf(folder);
  if (!now || now->File != records.Folder) return false;
  return !records.FolderBirthNs || !now->BirthNs || *now->BirthNs == *records.FolderBirthNs;
}

bool InEffect(const files::FolderHandle& folder, const RenameIntent& rename) {
  const std::optional<files::DatedIdentity> now = files::DatedIdentityOfFile(folder, std::string(rename.NewName));
  if (!now) return false;
  if (rename.Inode == 0) return true;
  const bool born_in_time = rename.BornByNs == 0 || !now->BirthNs || *now->BirthNs <= rename.BornByNs;
  return now->File.Inode == rename.Inode && born_in_time;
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
