// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/workflow/rename_log.h"

#include <gtest/gtest.h>

namespace vask {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// A log's text and what parsing it must give: the first line as the folder, the following lines
// two by two as renames.
struct ParseCase {
  const char* label;
  std::string content;
  std::string folder;
  Pairs renames;
};

// Lets gtest show the label in place of the struct's raw bytes.
void PrintTo(const ParseCase& c, std::ostream* out) { *out << c.label; }

class ParseLog : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseLog, ReadsFolderAndCompletePairs) {
  const ParseCase& c = GetParam();
  const auto batch = ParseRenameLog(c.content);
  // Ends the test here when nothing was parsed, as the next lines dereference the result.
  ASSERT_TRUE(batch);
  EXPECT_EQ(batch->Folder, c.folder);
  EXPECT_EQ(batch->Renames, c.renames);
}

// 1501 bytes with the slash.
const std::string kLongFolder = "/" + std::string(1500, 'd');

// A line counts once its line feed is there, and a name only with its partner: "/f\na\nb\nc.t"
// gives a→b and drops c.t. A carriage return is dropped just before the line feed and kept
// elsewhere. Empty lines are names too, so the two after /f make one pair.
INSTANTIATE_TEST_SUITE_P(Cases, ParseLog,
                         ::testing::Values(ParseCase{"FolderAlone", "/f\n", "/f", {}},
                                           ParseCase{"Pairs", "/f\na\nb\nc\nd\n", "/f", {{"a", "b"}, {"c", "d"}}},
                                           ParseCase{"CrLf", "/f\r\na\r\nb\r\n", "/f", {{"a", "b"}}},
                                           ParseCase{"LastNameWithoutPartner", "/f\na\nb\nc\n", "/f", {{"a", "b"}}},
                                           // A cut line could be a shorter name of another file: it never counts.
                                           ParseCase{"CutInTheLastName", "/f\na\nb.tx", "/f", {}},
                                           ParseCase{"CutAfterAPair", "/f\na\nb\nc.t", "/f", {{"a", "b"}}},
                                           ParseCase{"EmptyNames", "/f\n\n\n", "/f", {{"", ""}}},
                                           ParseCase{"InnerCarriageReturnKept", "/f\na\rb\nc\n", "/f", {{"a\rb", "c"}}},
                                           // Lines longer than any fixed buffer stay whole, so the pairs stay aligned.
                                           ParseCase{"LongLines",
                                                     kLongFolder + "\n" + std::string(2000, 'a') + "\nb\nc\nd\n",
                                                     kLongFolder,
                                                     {{std::string(2000, 'a'), "b"}, {"c", "d"}}}),
                         [](const auto& info) { return std::string(info.param.label); });

// Without a line feed even the folder is incomplete, so there is no batch at all, unlike "/f\n",
// which gives one without renames.
TEST(ParseLogWithoutALine, GivesNothing) {
  EXPECT_FALSE(ParseRenameLog(""));
  EXPECT_FALSE(ParseRenameLog("/folder cut short"));
}

}  // namespace
}  // namespace vask
