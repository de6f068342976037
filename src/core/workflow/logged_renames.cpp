// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/workflow/logged_renames.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "core/platform/assert.h"
#include "core/workflow/rename_counts.h"

namespace vask {
namespace {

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
  // Empty parts are kept, so n separators give n + 1 parts and a doubled space in a header changes
  // its field count. The parts are views into `text`.
  std::vector<std::string_view> parts;
  for (std::size_t at; (at = text.find(separator)) != std::string_view::npos; text.remove_prefix(at + 1)) {
    parts.push_back(text.substr(0, at));
  }
  parts.push_back(text);
  return parts;
}

}  // namespace

// The whole text must be one decimal number that fits 64 bits: "12x", "-1", " 5" and an empty text
// give nullopt. Leading zeros pass, so "007" is 7.
std::optional<std::uint64_t> ParseNumber(std::string_view text) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// The names returned are views into bytes_ and last no longer than it does. The separators are not
// checked here: the parsers keep only the starts of entries that have them.
RenameIntent LoggedRenames::operator[](std::size_t i) const {
  VASK_ASSERT(i < starts_.size());
  const std::string_view rest = std::string_view(bytes_).substr(starts_[i]);
  if (form_ == Form::Records) {
    // For "a.txt", NUL, "b.txt", NUL, "42", old_end is 5 and new_end 11, and the number starts at
    // 12. It is dereferenced untested because ParseBatchRecords skips lines whose last field is no
    // number.
    const std::size_t old_end = rest.find('\0');
    const std::size_t new_end = rest.find('\0', old_end + 1);
    const std::size_t line_end = rest.find('\n', new_end + 1);
    return {rest.substr(0, old_end), rest.substr(old_end + 1, new_end - old_end - 1),
            *ParseNumber(rest.substr(new_end + 1, line_end - new_end - 1)), born_by_};
  }
  const std::size_t old_end = rest.find('\n');
  // A log holds names alone; the zeros mean that inode and birth limit are unknown, and EffectOf
  // then goes by the name.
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
  // Two lines make a rename: three line feeds after the folder line reserve one place, and the
  // third line, having no partner, is dropped.
  renames.starts_.reserve(LineFeeds(content, folder_end + 1) / 2);
  // Every pair of whole lines after the first is a rename.
  std::size_t at = folder_end + 1;
  // A stop ends the loop but still returns the renames found so far, so the caller must check
  // `stop` before taking the result as complete.
  for (std::size_t count = 1; !StopRequestedAt(count, stop); ++count) {
    const std::size_t old_end = content.find('\n', at);
    if (old_end == std::string::npos) break;
    const std::size_t new_end = content.find('\n', old_end + 1);
    if (new_end == std::string::npos) break;
    renames.starts_.push_back(static_cast<std::uint32_t>(at));
    at = new_end + 1;
  }
  // Moved only now, as the loop still searches `content`. The starts are offsets, so they hold
  // after the move.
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
  // Dated headers have 7 fields for a rename and 8 for an undo. Undated ones have 5 for a rename,
  // and 5 or 6 for an undo. The size check below also covers the fixed indices read after it.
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
    // A "-" leaves the birth time unset, and IsFolderOfRecords then compares device and inode
    // alone.
    if (header[5] != "-") {
      const auto birth = ParseNumber(header[5]);
      if (!birth) return std::nullopt;
      records.FolderBirthNs = static_cast<std::int64_t>(*birth);
    }
    records.StartedNs = static_cast<std::int64_t>(*started);
    // The batch's start becomes the birth limit of each of its intents: a file born later cannot
    // be the one it renamed.
    records.Intents.born_by_ = records.StartedNs;
  }
  LoggedRenames& intents = records.Intents;
  intents.form_ = LoggedRenames::Form::Records;
  intents.starts_.reserve(LineFeeds(content, header_end + 1));
  // Each whole line of three fields, the last a number, is an intent.
  const std::string_view bytes(content);
  std::size_t count = 0;
  // Only lines closed by a line feed are seen, so a last line cut short is ignored. As in
  // ParseRenameLog, a stop returns what was read so far.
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
    // Exactly two NULs are required. A line that does not fit is skipped without failing the rest
    // of the records.
    const std::size_t new_end = old_end == std::string_view::npos ? old_end : line.find('\0', old_end + 1);
    if (new_end == std::string_view::npos || line.find('\0', new_end + 1) != std::string_view::npos) continue;
    if (!ParseNumber(line.substr(new_end + 1))) continue;
    intents.starts_.push_back(static_cast<std::uint32_t>(at));
  }
  intents.bytes_ = std::move(content);
  return records;
}

std::vector<bool> WhichAreLogged(const BatchRecords& records, const LoggedBatch& logged, const std::stop_token& stop) {
  // The logged renames are counted first, then the intents take from them in order. After a stop
  // the remaining entries stay false, which does not mean that they are missing from the log.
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
  // Records that ended leave the decision to the log. Otherwise an unlogged intent is kept when
  // the disk shows it in effect, or when the folder is not open and nothing can be looked up.
  const bool look_on_disk = !records.Ended;
  records.Intents.KeepOnly(
      [&](const RenameIntent& intent, std::size_t i) {
        return is_logged[i] || (look_on_disk && (!folder.IsOpen() || InEffect(folder, intent)));
      },
      stop);
}

bool IsFolderOfRecords(const files::FolderHandle& folder, const BatchRecords& records) {
  // An inode number can be reused once its folder is deleted, so the birth time must match too,
  // where both sides know it.
  const std::optional<files::DatedIdentity> now = files::DatedIdentityOf(folder);
  if (!now || now->File != records.Folder) return false;
  return !records.FolderBirthNs || !now->BirthNs || *now->BirthNs == *records.FolderBirthNs;
}

RenameEffect EffectOf(const files::FolderHandle& folder, const RenameIntent& rename) {
  const std::string name(rename.NewName);
  std::optional<files::DatedIdentity> now = files::DatedIdentityOfFile(folder, name);
  // Without a recorded inode only a file can count; a folder of that name proves nothing.
  if (!now && rename.Inode == 0) return RenameEffect::None;
  // A folder is known by the inode its intent recorded alone.
  const bool is_folder = !now;
  if (is_folder) now = files::DatedIdentityOfFolder(folder, name);
  if (!now) return RenameEffect::None;
  if (rename.Inode == 0) return RenameEffect::File;
  // The birth time catches a reused inode: with a limit of 1000, a file with the right inode but
  // born at 2000 is another file. An unknown limit or birth time passes.
  const bool born_in_time = rename.BornByNs == 0 || !now->BirthNs || *now->BirthNs <= rename.BornByNs;
  if (now->File.Inode != rename.Inode || !born_in_time) return RenameEffect::None;
  return is_folder ? RenameEffect::Folder : RenameEffect::File;
}

bool InEffect(const files::FolderHandle& folder, const RenameIntent& rename) {
  return EffectOf(folder, rename) != RenameEffect::None;
}

}  // namespace vask
