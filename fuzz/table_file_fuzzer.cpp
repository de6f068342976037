// SPDX-License-Identifier: GPL-3.0-or-later
// The table file reader on any bytes: at most 129 rows, and a table read,
// written back and read again holds the same rules.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/rules/table_file.h"
#include "require.h"

namespace {

using vask::fuzz::Require;

// A text as compiling sees it: without its line feeds. Only the line feed of
// a last text read without one may differ between two reads.
std::u16string WithoutLineFeeds(std::u16string text) {
  text.erase(std::remove(text.begin(), text.end(), u'\n'), text.end());
  return text;
}

bool SameRules(const vask::RuleState& a, const vask::RuleState& b) {
  if (a.RuleCount() != b.RuleCount()) return false;
  for (int r = 0; r < a.RuleCount(); ++r) {
    for (int side = 0; side < 2; ++side) {
      if (WithoutLineFeeds(a.Row(r)[side]) != WithoutLineFeeds(b.Row(r)[side])) return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vask::RuleState read;
  vask::RuleState reread;
  vask::ParseRuleTable(std::string_view(reinterpret_cast<const char*>(data), size), read);
  Require(read.RuleCount() >= 0 && read.RuleCount() <= vask::RuleState::kMaxRows, "at most 129 rows");
  Require(read.ValidRuleCount() == 0, "reading compiles nothing");

  vask::ParseRuleTable(vask::EncodeRuleTable(read), reread);
  Require(SameRules(read, reread), "read, write, read gives the same rules");
  return 0;
}
