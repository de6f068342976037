#pragma once
// The table file: UTF-16LE code units without a byte-order mark, lines ending
// in a line feed, before and after texts alternating, at most 129 rows read.

#include <string>
#include <string_view>

#include "platform/interaction.h"
#include "rules/rule_state.h"

namespace vask {

// Where the table file lives, and the dialog that picks another one.
struct TableFileContext {
  std::string& TableFilePath;
  const std::string& DefaultTablePath;  // the save dialog opens in its folder
  FileDialog& SaveDialog;  // "テーブルファイル(*.vsk)|*.vsk", extension "vsk"
  Interaction& Ui;
  vask::Owner Owner = vask::Owner::MainWindow;  // the window the questions belong to
};

// Replaces the rule table by the rows a table file's bytes hold: the table is
// emptied, then takes the first kRuleSlots rows. LoadRuleTable reads a file
// with it; it compiles nothing.
void ParseRuleTable(std::string_view bytes, RuleState& rules);

// The bytes of a table file holding rows 0 .. RuleCount-1, each text as stored.
std::string EncodeRuleTable(const RuleState& rules);

// Replaces the rule table by the file at TableFilePath, or creates an empty
// file there when none exists (the table then stays as it was). Leaves the
// table uncompiled (ValidRuleCount 0) when a file was read. A file that
// exists but cannot be read leaves the table empty, is reported, and is kept
// in UnreadableTablePath.
void LoadRuleTable(RuleState& rules, TableFileContext& context);

// Writes the rule table to TableFilePath, asking for another file when that
// one is read-only or could not be read, then compiles the rules in every
// case. A failed write is reported.
void SaveRuleTable(RuleState& rules, TableFileContext& context);

}  // namespace vask
