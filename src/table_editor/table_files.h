#pragma once
// The table files of the table editor: which names it reads when dropped, and
// the fall-back to the default table file when the current one is gone.

#include <string_view>

#include "rules/rule_state.h"
#include "rules/table_file.h"

namespace vask {

// True when the extension of the file-name part of `path` (from its last dot)
// is ".vsk", letter case included.
bool IsTableFileName(std::string_view path);

// When no file exists at TableFilePath: switches to the default table file of
// DefaultTablePath, creating it empty when missing, reads it into the table, and
// says so in a notice without an owner window. Otherwise does nothing.
void FallBackToDefaultTable(RuleState& rules, TableFileContext& context);

}  // namespace vask
