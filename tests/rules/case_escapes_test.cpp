// SPDX-License-Identifier: GPL-3.0-or-later
// The case escapes of the after text read as Perl reads them, in either order.

#include <gtest/gtest.h>

#include <string>

#include "core/rules/case_escapes.h"
#include "core/rules/rule_state.h"
#include "support/rule_rows.h"

namespace vask {
namespace {

TEST(CaseEscapes, EitherOrderOfALetterAndASpanEscapeGivesPerlsResult) {
  const testing::OneRuleCase cases[] = {
      // as perl's rename gives them
      {u"(\\w+)", u"\\u\\L$1", "this IS a LONG line.txt", "This Is A Long Line.Txt"},
      {u"(\\w+)", u"\\L\\u$1", "this IS a LONG line.txt", "This Is A Long Line.Txt"},
      {u"(\\w+)", u"\\l\\U$1", "this IS a long line.txt", "tHIS iS a lONG lINE.tXT"},
      {u"(\\w+)", u"\\U\\l$1", "this IS a long line.txt", "tHIS iS a lONG lINE.tXT"},
      {u"^(\\w+)", u"\\u\\L$1\\E_X", "aBC.txt", "Abc_X.txt"},
      {u"^(\\w+)", u"\\u$1", "abc.txt", "Abc.txt"},
      {u"^(\\w+)", u"\\L$1", "ABC.txt", "abc.txt"},
      // A backslash escaped stays a backslash: no case escape follows it.
      {u"^(\\w+)", u"\\\\u\\L$1", "ABC.txt", "\\uabc.txt"},
  };
  testing::ExpectOneRuleNames(cases);
}

TEST(CaseEscapes, OnlyAPairOfEscapesIsReordered) {
  EXPECT_EQ(PerlCaseOrder(u"\\u\\L$1 \\l\\U$2"), u"\\L\\u$1 \\U\\l$2");
  EXPECT_EQ(PerlCaseOrder(u"\\\\u\\L"), u"\\\\u\\L");
  EXPECT_EQ(PerlCaseOrder(u"\\u$1\\L"), u"\\u$1\\L");
  EXPECT_EQ(PerlCaseOrder(u"\\u\\"), u"\\u\\");
}

}  // namespace
}  // namespace vask
