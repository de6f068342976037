// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A cheap pre-test for a rule: text that every match of its pattern contains,
// read from the pattern without the engine. A rule whose required text is
// missing from a name cannot match it and costs no engine search.

#include <string>
#include <string_view>

namespace vask {

struct RequiredText {
  std::u32string Points;    // empty when nothing is known: every text may match
  bool IgnoreCase = false;  // Points is ASCII in lower case and matches either case
};

// The longest run of plain characters every match of `pattern` (code points
// of a pattern the engine accepts) contains; empty for a pattern this reading
// does not follow (alternation, option settings, quoting, verbs, escapes it
// does not know), which only costs the pre-test its use.
RequiredText FindRequiredText(std::u32string_view pattern);

// False only when `text` holds no match of the pattern `required` was read from.
bool MayContainMatch(std::u32string_view text, const RequiredText& required);

}  // namespace vask
