// SPDX-License-Identifier: GPL-3.0-or-later
// The table editor's preview: the rules as the editor stands, a typed rule
// included, and the rows a scan would list with their predictions, the
// folder left as it was.

#include "core/workflow/preview.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>

#include "core/workflow/prediction.h"
#include "support/rule_rows.h"
#include "support/temp_dir.h"

namespace vask {
namespace {

using testing::TempDir;

std::vector<std::u16string> Befores(const RuleState& rules) {
  std::vector<std::u16string> befores;
  for (const RuleRow& row : rules.RuleTexts()) befores.push_back(StripLineFeeds(row[0]));
  return befores;
}

// The typed rule takes the place of the selected one, or comes after the
// last; an empty before text, or a full table, leaves the table's rules.
TEST(Preview, TheTypedRuleStandsWhereTheEditorWouldPutIt) {
  RuleState table;
  testing::FillRuleRows(table, {{u"a", u"b"}, {u"c", u"d"}});
  EXPECT_EQ(Befores(PreviewRules(table, u"x", u"y", 0)), (std::vector<std::u16string>{u"x", u"c"}));
  EXPECT_EQ(Befores(PreviewRules(table, u"x", u"y", -1)), (std::vector<std::u16string>{u"a", u"c", u"x"}));
  EXPECT_EQ(Befores(PreviewRules(table, u"", u"y", -1)), (std::vector<std::u16string>{u"a", u"c"}));
  EXPECT_EQ(PreviewRules(table, u"x", u"y", -1).ValidRuleCount(), 3);
  EXPECT_EQ(Befores(table), (std::vector<std::u16string>{u"a", u"c"}));  // the table itself is unchanged

  RuleState full;
  for (int i = 0; i < RuleState::kMaxRows; ++i) full.AppendRule(u"r", u"s");
  EXPECT_EQ(PreviewRules(full, u"x", u"y", -1).RuleCount(), RuleState::kMaxRows);
}

std::unique_ptr<CandidateList> RowsOf(const std::string& folder, const RuleState& rules) {
  std::shared_ptr<const PreviewSource> source = ReadPreviewSource(folder, {}, {});
  return source ? PreviewRows(*source, rules, {}) : nullptr;
}

// Sets the folder's times a minute back, as a folder nobody changed lately.
void Settle(const std::string& folder) {
  timespec times[2];
  ::clock_gettime(CLOCK_REALTIME, &times[0]);
  times[0].tv_sec -= 60;
  times[1] = times[0];
  ASSERT_EQ(::utimensat(AT_FDCWD, folder.c_str(), times, 0), 0);
}

// A folder of `count` files f00000.txt, f00001.txt, ...
void FillNumbered(const TempDir& dir, int count) {
  char name[32];
  for (int i = 0; i < count; ++i) {
    std::snprintf(name, sizeof name, "f%05d.txt", i);
    dir.CreateFile(name);
  }
}

// The rows are the scan's, with a clash predicted, and nothing is renamed.
TEST(Preview, ListsTheScansRowsWithTheirPredictionsAndRenamesNothing) {
  TempDir dir;
  for (const char* name : {"a1.txt", "a2.txt", "b2.txt", "c.txt"}) dir.CreateFile(name);
  RuleState rules = PreviewRules(RuleState(), u"a", u"b", -1);
  std::unique_ptr<CandidateList> rows = RowsOf(dir.Path(), rules);
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->Size(), 2u);
  EXPECT_EQ(std::string_view(rows->Row(0).OldName), "a1.txt");
  EXPECT_EQ(std::string_view(rows->Row(0).NewName), "b1.txt");
  EXPECT_FALSE(IsPredictedFailure(rows->Predicted(0)));
  EXPECT_EQ(rows->Predicted(1).Result, RowResult::NameTaken);  // b2.txt is there
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"a1.txt", "a2.txt", "b2.txt", "c.txt"}));

  std::stop_source stop;
  stop.request_stop();
  EXPECT_FALSE(ReadPreviewSource(dir.Path(), {}, stop.get_token()));
  EXPECT_FALSE(PreviewRows(*ReadPreviewSource(dir.Path(), {}, {}), rules, {.Stop = stop.get_token(), .Progress = {}}));
  EXPECT_FALSE(ReadPreviewSource(dir / "gone", {}, {}));
}

// A folder read once serves the next changes of the rules until an entry
// comes, goes or is renamed, another folder takes its path, or the own files
// differ; a folder changed a moment ago is read again each time.
TEST(Preview, TheFolderReadServesUntilTheFolderChanges) {
  TempDir dir;
  const std::string folder = dir.CreateDir("f");
  dir.CreateFile("f/a.txt");
  EXPECT_FALSE(SourceCurrent(*ReadPreviewSource(folder, {}, {}), folder, {}));  // just changed

  Settle(folder);
  std::shared_ptr<const PreviewSource> source = ReadPreviewSource(folder, {}, {});
  EXPECT_TRUE(SourceCurrent(*source, folder, {}));
  EXPECT_FALSE(SourceCurrent(*source, folder, {dir / "f/own.ini"}));
  dir.CreateFile("f/a.txt", "new content");  // the names are the same
  EXPECT_TRUE(SourceCurrent(*source, folder, {}));

  dir.CreateFile("f/b.txt");
  EXPECT_FALSE(SourceCurrent(*source, folder, {}));

  Settle(folder);
  source = ReadPreviewSource(folder, {}, {});
  ASSERT_EQ(::rename(folder.c_str(), (dir / "old").c_str()), 0);
  dir.CreateDir("f");
  Settle(folder);
  EXPECT_FALSE(SourceCurrent(*source, folder, {}));
}

// A large folder's first rows are the whole rows' first ones, made from a
// part of its listing; where no small part holds them, the whole rows come
// alone.
TEST(Preview, FirstRowsOfALargeFolderAreTheWholeRowsFirstOnes) {
  TempDir dir;
  FillNumbered(dir, 17'000);
  const RuleState rules = PreviewRules(RuleState(), u"^f", u"g", -1);
  std::shared_ptr<const PreviewSource> source = ReadPreviewSource(dir.Path(), {}, {});
  std::unique_ptr<CandidateList> first = PreviewFirstRows(*source, rules, {});
  std::unique_ptr<CandidateList> whole = PreviewRows(*source, rules, {});
  ASSERT_TRUE(first && whole);
  ASSERT_EQ(first->Size(), kPreviewRows);
  ASSERT_EQ(whole->Size(), 17'000u);
  for (std::size_t i : {std::size_t{0}, kPreviewRows - 1}) {
    EXPECT_EQ(std::string_view(first->Row(i).OldName), std::string_view(whole->Row(i).OldName));
    EXPECT_EQ(std::string_view(first->Row(i).NewName), std::string_view(whole->Row(i).NewName));
  }
  EXPECT_EQ(first->PredictedFailures(), 0u);

  // Only the last files match: the first parts hold too few of them.
  EXPECT_FALSE(PreviewFirstRows(*source, PreviewRules(RuleState(), u"^f1[56]", u"g", -1), {}));
  std::stop_source stop;
  stop.request_stop();
  EXPECT_FALSE(PreviewFirstRows(*source, rules, {.Stop = stop.get_token(), .Progress = {}}));

  TempDir small;
  FillNumbered(small, 1'500);
  EXPECT_FALSE(PreviewFirstRows(*ReadPreviewSource(small.Path(), {}, {}), rules, {}));
}

}  // namespace
}  // namespace vask
