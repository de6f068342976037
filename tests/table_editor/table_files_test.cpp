// The table files of the table editor: dropped names and the fall-back to the
// default table file.

#include <gtest/gtest.h>

#include <string>

#include "platform/files.h"
#include "support/gtest_reporter.h"
#include "support/table_file_bytes.h"
#include "support/temp_dir.h"
#include "table_editor/table_files.h"

namespace vask {
namespace {

using testing::GTestInteraction;
using testing::TableFileBytes;
using testing::TempDir;

TEST(IsTableFileName, TakesTheExtensionOfTheFileNameExactly) {
  EXPECT_TRUE(IsTableFileName("/x/rules.vsk"));
  EXPECT_TRUE(IsTableFileName("rules.vsk"));
  EXPECT_TRUE(IsTableFileName("/x.y/a.b.vsk"));
  EXPECT_TRUE(IsTableFileName("/x/.vsk"));
  EXPECT_FALSE(IsTableFileName("/x/rules.VSK"));
  EXPECT_FALSE(IsTableFileName("/x/rules.vsk.bak"));
  EXPECT_FALSE(IsTableFileName("/x.vsk/rules"));
  EXPECT_FALSE(IsTableFileName("/x/vsk"));
  EXPECT_FALSE(IsTableFileName(""));
}

class FallBackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rules_.RuleTexts[0] = {u"held\n", u"x\n"};
    rules_.RuleCount = 1;
  }
  void FallBack() {
    const std::string default_table = exe_ / "vasksetting.vsk";
    TableFileContext context{path_, default_table, dialog_, ui_, Owner::TableEditor};
    FallBackToDefaultTable(rules_, context);
  }
  void ExpectNotice() {
    ui_.ExpectMessageBox(u"設定ファイルが存在しなかったため、作成しました。", u"情報", Buttons::Ok,
                         Icon::Information, Answer::Ok, Owner::None);
  }

  TempDir exe_;
  RuleState rules_;
  std::string path_;
  FileDialog dialog_;
  GTestInteraction ui_;
};

TEST_F(FallBackTest, AnExistingTableFileIsKept) {
  path_ = exe_.CreateFile("mine.vsk", TableFileBytes({{u"file", u"y"}}));
  FallBack();
  EXPECT_EQ(path_, exe_ / "mine.vsk");
  EXPECT_EQ(rules_.RuleCount, 1);
  EXPECT_EQ(rules_.RuleTexts[0][0], u"held\n");
}

TEST_F(FallBackTest, AGoneTableFileGivesTheDefaultOneUntouched) {
  const std::string bytes = TableFileBytes({{u"d1", u"x"}, {u"d2", u"y"}});
  exe_.CreateFile("vasksetting.vsk", bytes);
  path_ = exe_ / "gone.vsk";
  ExpectNotice();
  FallBack();
  EXPECT_EQ(path_, exe_ / "vasksetting.vsk");
  EXPECT_EQ(rules_.RuleCount, 2);
  EXPECT_EQ(rules_.RuleTexts[1][0], u"d2\n");
  EXPECT_EQ(exe_.Read("vasksetting.vsk"), bytes);
  EXPECT_FALSE(files::FileExists(exe_ / "gone.vsk"));
}

TEST_F(FallBackTest, AMissingDefaultFileIsCreatedEmpty) {
  path_ = exe_ / "gone.vsk";
  ExpectNotice();
  FallBack();
  EXPECT_EQ(path_, exe_ / "vasksetting.vsk");
  EXPECT_EQ(rules_.RuleCount, 0);
  EXPECT_EQ(exe_.Read("vasksetting.vsk"), "");
}

}  // namespace
}  // namespace vask
