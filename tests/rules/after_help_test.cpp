// SPDX-License-Identifier: GPL-3.0-or-later
// The after text's help: every example is a rule the program takes, and
// makes of its sample what the help says.

#include <gtest/gtest.h>

#include "core/platform/codepage.h"
#include "core/rules/after_help.h"
#include "core/rules/rule_state.h"

namespace vask {
namespace {

TEST(AfterHelp, EveryExampleIsATakenRuleThatGivesItsResult) {
  for (const AfterHelpRow& row : AfterHelpRows()) {
    SCOPED_TRACE(codepage::ToAnsi(row.Written));
    RuleState rules;
    ASSERT_TRUE(rules.AppendRule(row.Before, row.After));
    rules.CompileRules();
    ASSERT_EQ(rules.ValidRuleCount(), 1);
    if (row.ReadsTheFile) continue;  // its dates or tags come from a file
    const std::string sample = codepage::ToAnsi(row.Sample);
    TokenValues values;
    values.Number = 0;
    values.Folder = "/photos/trip";
    EXPECT_EQ(rules.TransformName(sample, values), codepage::ToAnsi(row.Result));
  }
}

// Every token the after text knows is in the help, by its name.
TEST(AfterHelp, NamesEveryToken) {
  const std::u16string help = AfterHelpText();
  for (const std::u16string_view token :
       {u"$1", u"$&", u"\\U", u"${#", u"${mtime:", u"${exif:", u"${dir", u"${num:", u"${tr:", u"${tag:"}) {
    EXPECT_NE(help.find(token), std::u16string::npos) << codepage::ToAnsi(token);
  }
}

}  // namespace
}  // namespace vask
