#pragma once
// The table file: UTF-16LE code units without a byte-order mark, lines ending
// in a line feed, before and after texts alternating, at most
// RuleState::kMaxRows rows read.

#include <string>
#include <string_view>

#include "rules/rule_state.h"

namespace vask {

// Replaces the rule table by the rows a table file's bytes hold: the table is
// emptied, then takes the first RuleState::kMaxRows rows. Compiles nothing.
void ParseRuleTable(std::string_view bytes, RuleState& rules);

// The bytes of a table file holding every row, each text as stored.
std::string EncodeRuleTable(const RuleState& rules);

// What reading a table file did.
enum class TableRead {
  Read,        // the table holds the file's rows, uncompiled
  Created,     // no file was there: an empty one was created, the table is as it was
  Unreadable,  // the file could not be read: the table was emptied
};
// Replaces the rule table by the file at `path`, or creates an empty file
// there when none exists.
TableRead ReadTableFile(const std::string& path, RuleState& rules);

// Writes every row to `path`. False when the file could not be written.
bool WriteTableFile(const std::string& path, const RuleState& rules);

}  // namespace vask
