// SPDX-License-Identifier: GPL-3.0-or-later
// Names Linux allows and the program must not misread: line breaks, a
// backslash, bytes that are no UTF-8, a name the code page cannot hold. The
// scan, the rename, the log, the undo, the file actions and the favourites
// act on such a file only when the user asked for it, leave every other file
// alone, and say what they could not do.

#include <algorithm>

#include <gtest/gtest.h>

#include "core/favorites/favorites_commands.h"
#include "core/favorites/favorites_store.h"
#include "core/platform/codepage.h"
#include "core/platform/codepage_select.h"
#include "core/rules/compiled_rules.h"
#include "core/workflow/list_operations.h"
#include "core/workflow/scan.h"
#include "core/workflow/shell_menu.h"
#include "support/folder_snapshot.h"
#include "support/rule_rows.h"
#include "workflow/workflow_fixture.h"

namespace vask::testing {
namespace {

// Every hostile name holds an "x", which the rule of the scan makes "X".
struct HostileCase {
  const char* label;
  const char* code_page;
  std::string name;
  std::vector<std::string> neighbours;  // names a misreading of the hostile one would reach
  bool listed;                          // the scan can take the name
  bool usable;                          // a rename can move the file and the desktop can be handed it
  bool favourite;                       // a folder of that name can be a favourite
};

void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.label; }

class HostileName : public WorkflowTest, public ::testing::WithParamInterface<HostileCase> {
 protected:
  void SetUp() override { ASSERT_TRUE(codepage::SetCodePage(GetParam().code_page)); }
  void TearDown() override {
    codepage::SetCodePage("UTF-8");
    WorkflowTest::TearDown();
  }

  // Scans with the rule x -> X and leaves only the hostile name's row checked.
  void ScanAndTickOnlyTheHostileRow() {
    const HostileCase& c = GetParam();
    SetRuleRows(rules_, {{u"x", u"X"}});
    ui_.ExpectMessageBox(ScanResultText(), u"結果", Buttons::Ok, Icon::Information, Answer::Ok);
    if (!c.listed) {
      ui_.ExpectMessageBox(u"文字コードで表せない名前のファイルが1個あったため、処理しませんでした。", u"警告",
                           Buttons::Ok, Icon::Warning, Answer::Ok);
    }
    ScanIntoList(current_, rules_, list_, ui_, {});
    list_.UpdateAll([&](CandidateRow& row) { row.Checked = row.OldName == c.name; });
  }

  // Every neighbour holds an "x" too, and is listed.
  std::u16string ScanResultText() const {
    const auto listed = static_cast<long long>(GetParam().neighbours.size() + (GetParam().listed ? 1 : 0));
    return FormatCounts(u"マッチするファイルが%d個ありました。", {listed});
  }

  std::string RenamedName() const {
    std::string name = GetParam().name;
    std::replace(name.begin(), name.end(), 'x', 'X');
    return name;
  }

  RuleState rules_;
  std::string current_ = folder_.Path();
};

TEST_P(HostileName, IsRenamedOnlyWhenAskedAndNoOtherFileIsTouched) {
  const HostileCase& c = GetParam();
  folder_.CreateFile(c.name, "hostile");
  for (const auto& name : c.neighbours) folder_.CreateFile(name, "neighbour " + name);
  const FolderSnapshot before = Snapshot(folder_);

  ScanAndTickOnlyTheHostileRow();
  if (!c.listed) {
    EXPECT_EQ(list_.Size(), c.neighbours.size());
    return;
  }
  Rename(c.usable ? 1 : 0, c.usable ? 0 : 1);
  FolderSnapshot expected = before;
  if (c.usable) expected[RenamedName()] = expected.extract(c.name).mapped();
  EXPECT_EQ(Snapshot(folder_), expected);
  // Nothing renamed, line 1 alone.
  EXPECT_EQ(Log(), folder_.Path() + "\n" + (c.usable ? c.name + "\n" + RenamedName() + "\n" : ""));
  if (!c.usable) {
    const auto row = std::find_if(list_.Rows().begin(), list_.Rows().end(),
                                  [&](const CandidateRow& r) { return r.OldName == c.name; });
    ASSERT_NE(row, list_.Rows().end());
    EXPECT_EQ(row->Result, RowResult::NameInvalid);
    return;
  }

  Undo();
  ASSERT_EQ(list_.Size(), 1u);
  Rename(1, 0);
  EXPECT_EQ(Snapshot(folder_), before);
}

TEST_P(HostileName, FileActionsReachOnlyTheSelectedFileOrSayTheyCannot) {
  const HostileCase& c = GetParam();
  folder_.CreateFile(c.name, "hostile");
  for (const auto& name : c.neighbours) folder_.CreateFile(name, "neighbour " + name);
  list_.Replace(folder_.Path(), {Row("y", c.name)});
  if (c.usable) {
    ui_.ExpectMessageBox(u"このファイルをごみ箱に移動しますか？\n" + codepage::ToWide(c.name), u"ファイルの削除",
                         Buttons::YesNo, Icon::Warning, Answer::Yes);
  } else {
    ExpectError(u"ファイルが存在しません。");
  }
  InvokeShellMenu(list_, {0}, ShellMenuMode::Delete, ui_);
  EXPECT_EQ(ui_.Trashed(), c.usable ? std::vector<std::string>{folder_ / c.name} : std::vector<std::string>{});
}

TEST_P(HostileName, FavouriteIsKeptByteForByteOrRefusedWithAWarning) {
  const HostileCase& c = GetParam();
  const std::string folder = folder_ / c.name;
  std::vector<std::string> favorites = {"/first"};
  if (!c.favourite) {
    ui_.ExpectMessageBox(u"改行を含むフォルダはお気に入りに追加できません。", u"警告", Buttons::Ok, Icon::Warning,
                         Answer::Ok);
  }
  AddCurrentFolder(favorites, folder, ui_);
  ASSERT_TRUE(SaveFavorites(exe_ / "vaskfav.dat", favorites, ui_));
  const std::vector<std::string> expected =
      c.favourite ? std::vector<std::string>{"/first", folder} : std::vector<std::string>{"/first"};
  EXPECT_EQ(LoadFavorites(exe_ / "vaskfav.dat"), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileName,
    ::testing::Values(
        // Line breaks would split the name into two lines of the log.
        HostileCase{"LineFeed", "UTF-8", "x\ny", {"x", "y\nx"}, true, false, false},
        HostileCase{"CarriageReturn", "UTF-8", "x\ry", {"x", "y\rx"}, true, false, false},
        HostileCase{"CarriageReturnAtTheEnd", "UTF-8", "x.txt\r", {"x.txt"}, true, false, false},
        // A backslash is no folder separator here.
        HostileCase{"Backslash", "UTF-8", "dir\\x.txt", {"x.txt", "dirx.txt"}, true, true, true},
        // A name that would convert to another: the neighbours hold what it would become.
        HostileCase{"InvalidUtf8", "UTF-8", "x\xff.txt", {"x\xef\xbf\xbd.txt", "x?.txt", "x.txt"}, false, false, true},
        HostileCase{"CutUtf8", "UTF-8", "x\xe5\x86", {"x\xef\xbf\xbd", "x?", "x"}, false, false, true},
        HostileCase{"BeyondShiftJis", "windows-932", "x\x81.txt", {"x?.txt", "x.txt"}, false, false, true}),
    [](const auto& info) { return std::string(info.param.label); });

// A pattern with nested quantifiers on long names makes the engine give up:
// the scan skips that rule for those names, finishes, and lists what the
// good rule changes.
TEST(ExplodingRule, LeavesTheScanBoundedAndTheGoodRuleApplied) {
  TempDir folder;
  for (int i = 0; i < 20; ++i) folder.CreateFile(std::string(200, 'a') + std::to_string(i) + "!");
  RuleState rules;
  SetRuleRows(rules, {{u"(a+a+)+$", u"boom"}, {u"!$", u".txt"}});
  ASSERT_EQ(rules.ValidRuleCount(), 2);

  const std::u16string long_name(200, u'a');
  EXPECT_THROW(ApplyRuleTexts(long_name + u"0!", u"(a+a+)+$", u"boom"), std::runtime_error);

  const auto scanned = ScanRows(folder.Path(), rules);
  ASSERT_TRUE(scanned);
  ASSERT_EQ(scanned->Rows.size(), 20u);
  for (const CandidateRow& row : scanned->Rows) {
    EXPECT_EQ(row.NewName, row.OldName.str().substr(0, row.OldName.size() - 1) + ".txt");
  }
}

}  // namespace
}  // namespace vask::testing
