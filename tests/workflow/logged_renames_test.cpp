// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/workflow/logged_renames.h"

#include <gtest/gtest.h>

#include <stop_token>
#include <string>
#include <tuple>
#include <vector>

#include "core/workflow/rename_counts.h"

namespace vask {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

struct ParseCase {
  const char* label;
  std::string content;
  std::string folder;
  Pairs renames;
};

void PrintTo(const ParseCase& c, std::ostream* out) { *out << c.label; }

class ParseLog : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseLog, ReadsFolderAndCompletePairs) {
  const ParseCase& c = GetParam();
  const auto batch = ParseRenameLog(c.content);
  ASSERT_TRUE(batch);
  EXPECT_EQ(batch->Folder, c.folder);
  EXPECT_EQ(batch->Renames.Pairs(), c.renames);
}

const std::string kLongFolder = "/" + std::string(1500, 'd');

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

using Intents = std::vector<std::tuple<std::string, std::string, std::uint64_t>>;

Intents IntentsOf(const LoggedRenames& renames) {
  Intents intents;
  for (std::size_t i = 0; i < renames.Size(); ++i) {
    intents.emplace_back(renames[i].OldName, renames[i].NewName, renames[i].Inode);
  }
  return intents;
}

const std::string kRecordsHeader = "vaskrenamer-records 1 rename 5 7\n";

// A line of records: `fields` joined by U+0000, ended by a line feed.
std::string RecordLine(const std::vector<std::string>& fields) {
  std::string line;
  for (const std::string& field : fields) line.append(field).push_back('\0');
  line.back() = '\n';
  return line;
}

// Only whole lines of two names and an inode count; a line cut short, or of
// other fields, is passed over.
TEST(ParseRecords, ReadsTheHeaderAndWholeIntents) {
  const std::string content = kRecordsHeader + RecordLine({"a", "b", "12"}) + RecordLine({"", "c", "3"}) +
                              RecordLine({"bad", "line"}) + RecordLine({"x", "y", "z", "4"}) +
                              RecordLine({"p", "q", "no number"}) + RecordLine({"\r", "\t", "5"}) + "end\n" + "d" +
                              std::string(1, '\0') + "e" + std::string(1, '\0') + "6";
  const auto records = ParseBatchRecords(content);
  ASSERT_TRUE(records);
  EXPECT_EQ(records->Kind, BatchLog::Kind::Rename);
  EXPECT_EQ(records->Folder, (files::FileIdentity{5, 7}));
  EXPECT_TRUE(records->Ended);
  EXPECT_EQ(IntentsOf(records->Intents), (Intents{{"a", "b", 12}, {"", "c", 3}, {"\r", "\t", 5}}));
  const auto undo = ParseBatchRecords("vaskrenamer-records 1 undo 5 7 3\n");
  ASSERT_TRUE(undo);
  EXPECT_EQ(undo->Kind, BatchLog::Kind::Undo);
  EXPECT_EQ(undo->Undoes, 3u);
  EXPECT_FALSE(undo->Ended);
  // The second version adds the folder's birth time ("-": none) and the batch's start.
  const auto dated = ParseBatchRecords("vaskrenamer-records 2 undo 5 7 11 13 3\n");
  ASSERT_TRUE(dated);
  EXPECT_EQ(dated->Undoes, 3u);
  EXPECT_EQ(dated->FolderBirthNs, 11);
  EXPECT_EQ(dated->StartedNs, 13);
  const auto unborn = ParseBatchRecords("vaskrenamer-records 2 rename 5 7 - 13\n" + RecordLine({"a", "b", "12"}));
  ASSERT_TRUE(unborn);
  EXPECT_FALSE(unborn->FolderBirthNs);
  EXPECT_EQ(unborn->Intents[0].BornByNs, 13);
  EXPECT_FALSE(ParseBatchRecords("vaskrenamer-records 2 rename 5 7 13\n"));
  EXPECT_FALSE(ParseBatchRecords("vaskrenamer-records 1 rename 5\n"));
  EXPECT_FALSE(ParseBatchRecords("/folder\na\nb\n"));
}

// A stop asked for while a large log or records are read is honoured between
// chunks of renames, long before the end.
TEST(ParseWithAStop, EndsBetweenChunks) {
  constexpr std::size_t kRenames = 1'000'000;
  std::string log = "/f\n";
  std::string records = kRecordsHeader;
  for (std::size_t i = 0; i < kRenames; ++i) {
    log += "a\nb\n";
    records += RecordLine({"a", "b", "9"});
  }
  EXPECT_EQ(ParseRenameLog(log)->Renames.Size(), kRenames);
  EXPECT_EQ(ParseBatchRecords(records)->Intents.Size(), kRenames);
  std::stop_source stop;
  stop.request_stop();
  EXPECT_LT(ParseRenameLog(log, stop.get_token())->Renames.Size(), kRenames / 10);
  EXPECT_LT(ParseBatchRecords(records, stop.get_token())->Intents.Size(), kRenames / 10);
}

// The counts match renames as a multiset: each rename added once is taken
// once, by its names, and by its inode too when counted with inodes; turned
// renames are matched new name to old name.
TEST(RenameCountsTake, MatchesEachRenameOnce) {
  auto records = ParseBatchRecords(kRecordsHeader + RecordLine({"a", "b", "1"}) + RecordLine({"a", "b", "1"}) +
                                   RecordLine({"a", "b", "2"}) + RecordLine({"c", "d", "3"}));
  ASSERT_TRUE(records);
  RenameCounts by_names(RenameCounts::Key::Names);
  by_names.Add(records->Intents);
  EXPECT_TRUE(by_names.Take({"a", "b", 9}));
  EXPECT_TRUE(by_names.Take({"a", "b", 9}));
  EXPECT_TRUE(by_names.Take({"a", "b", 9}));
  EXPECT_FALSE(by_names.Take({"a", "b", 9}));
  EXPECT_FALSE(by_names.Take({"d", "c", 3}));
  records->Intents.KeepOnly([](const RenameIntent&, std::size_t i) { return i != 1; });
  RenameCounts by_inode(RenameCounts::Key::NamesAndInode);
  by_inode.Add(records->Intents, /*turned=*/true);
  EXPECT_FALSE(by_inode.Take({"a", "b", 1}));
  EXPECT_TRUE(by_inode.Take({"b", "a", 1}));
  EXPECT_FALSE(by_inode.Take({"b", "a", 1}));
  EXPECT_TRUE(by_inode.Take({"b", "a", 2}));
  EXPECT_TRUE(by_inode.Take({"d", "c", 3}));
  EXPECT_FALSE(RenameCounts(RenameCounts::Key::Names).Take({"a", "b", 0}));
}

TEST(ParseLogWithoutALine, GivesNothing) {
  EXPECT_FALSE(ParseRenameLog(""));
  EXPECT_FALSE(ParseRenameLog("/folder cut short"));
}

}  // namespace
}  // namespace vask
