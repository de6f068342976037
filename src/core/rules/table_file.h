// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The table file: UTF-16LE code units without a byte-order mark, lines ending
// in a line feed, before and after texts alternating, at most
// RuleState::kMaxRows rows read.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/platform/file_status.h"
#include "core/rules/rule_state.h"

namespace vask {

// What reading a table file found.
enum class TableStatus {
  Read,        // the rows were read
  Missing,     // no file at the path; the table is as it was
  Unreadable,  // the file could not be read (File says why); the table is emptied
  NotATable,   // plainly no table file (text in another encoding, other data); the table is emptied
};
struct TableRead {
  TableStatus Status = TableStatus::Read;
  files::FileStatus File = files::FileStatus::Done;
  int RowsLeftOut = 0;           // rows after the first RuleState::kMaxRows, not kept
  bool MoreRowsLeftOut = false;  // the file goes on past what was looked at: RowsLeftOut is a lower bound
};

// The longest rule text a table file holds: a line is read in one piece of
// at most 2047 code units, its line feed included.
inline constexpr std::size_t kMaxRuleTextLength = 2046;

// The most bytes of a table file that its first RuleState::kMaxRows rows can
// take up (two lines a row, each read in one piece of at most 2047 code units).
inline constexpr std::size_t kMaxTableBytesRead = 2 * 2 * RuleState::kMaxRows * (kMaxRuleTextLength + 1);

// Replaces the rule table by the rows a table file's bytes hold: the table is
// emptied, then takes the first RuleState::kMaxRows rows; only the first
// kMaxTableBytesRead bytes are looked at. Counts the rows left out. Compiles
// nothing.
TableRead ParseRuleTable(std::string_view bytes, RuleState& rules);

// True for the bytes of a file that is plainly no table file: an odd length
// (`length`, the whole file's, of which `bytes` may be only the start), an
// unpaired surrogate, or valid UTF-8 text with line feeds and no NUL byte.
// A table this program wrote always holds the line feed U+000A, whose bytes
// hold a NUL, so it is never taken for one.
bool IsPlainlyNotATable(std::string_view bytes, std::uint64_t length);

// Reads the table file at `path` into the table (see TableStatus), looking at
// no more than kMaxTableBytesRead bytes. Never blocks on a FIFO or a device.
TableRead ReadRuleTableFile(const std::string& path, RuleState& rules);

// True when the reader gives every text of `rules` back as stored: no text
// holds a line feed before its end or a U+0000, or is longer than the line
// piece the reader takes (kMaxRuleTextLength units and a line feed).
bool ReadsBackAsStored(const RuleState& rules);

// The bytes of a table file holding every row, each text as stored.
std::string EncodeRuleTable(const RuleState& rules);

// Replaces the file at `path` by the table, atomically (a link is followed).
// False, with the file as it was, when that failed or when the reader would
// not give the table back as it is (see ReadsBackAsStored).
bool WriteRuleTableFile(const std::string& path, const RuleState& rules);

}  // namespace vask
