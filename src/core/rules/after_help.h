// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The help on the after text that the table editor shows: its syntax and
// every token, each with an example rule. A new token gets a row in
// kAfterHelpRows (after_help.cpp), and the help shows it.

#include <span>
#include <string>
#include <string_view>

namespace vask {

// One thing an after text may hold, with a rule that uses it.
struct AfterHelpRow {
  std::u16string_view Written;  // what the after text holds, e.g. "$1"
  std::u16string_view Gives;    // what it stands for; translated where shown (context "AfterHelp")
  std::u16string_view Before;   // the example rule's before text
  std::u16string_view After;    // the example rule's after text
  std::u16string_view Sample;   // a file name, in the folder /photos/trip
  std::u16string_view Result;   // the name the rule makes of it
  bool ReadsTheFile = false;    // the result depends on the file's dates or tags
};

// The syntax first, then every token, in the order the help shows them.
std::span<const AfterHelpRow> AfterHelpRows();

// The help as lines of text, translated: each row's text and what it gives,
// then its example "before → after: sample → result".
std::u16string AfterHelpText();

}  // namespace vask
