// Reading and saving the table file, with the questions of the save routine.

#include <gtest/gtest.h>
#include <unistd.h>

#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/codepage.h"
#include "platform/files.h"
#include "app/table_file_flow.h"
#include "support/gtest_reporter.h"
#include "support/temp_dir.h"

namespace vask {
namespace {

using testing::GTestInteraction;
using testing::IsSocket;
using testing::MakeSocket;
using testing::SetMode;
using testing::TempDir;
using Rows = std::vector<std::pair<std::u16string, std::u16string>>;

// Runs TableFileFlow against real files: a table is read into RuleState, edited in memory and
// written back, while GTestInteraction supplies the user's answers. Expected boxes and dialogs are
// queued before the Load or Save that brings them up, in the order in which they come. The first
// part pins down how file content maps to rows and back, with a table of cases and with random
// text. The middle part follows the questions for files that are read-only, unreadable or fail on
// writing, and the last part the fall-back to the default table. The questions used more than once
// are kept here as constants.
const std::u16string kReadOnlyQuestion =
    u"テーブルファイルが読み取り専用になっています。\n他のファイルとして保存しますか？";
const std::u16string kUnreadableQuestion =
    u"テーブルファイルを読み込めなかったため、上書きしません。\n他のファイルとして保存しますか？";
const std::u16string kContinueQuestion = u"テーブルを保存せずに続行しますか？";

// UTF-16LE bytes of `text`, as the table file holds them.
std::string Utf16le(std::u16string_view text) {
  std::string bytes;
  for (char16_t unit : text) {
    // The low byte goes first: U+5199 becomes the bytes 99 51. The bytes are built by hand, so the
    // result does not depend on the byte order of the machine.
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

// Copies the texts into plain string pairs, so that one EXPECT_EQ can compare the whole table,
// line feeds included.
Rows TableRows(const RuleState& rules) {
  Rows rows;
  for (const auto& [before, after] : rules.RuleTexts()) rows.emplace_back(before, after);
  return rows;
}

// Puts the rows in as a file would hold them, so the texts must bring their own line feeds.
// Nothing is compiled here; a test that needs rules in force calls CompileRules afterwards.
void SetRows(RuleState& rules, const Rows& rows) {
  rules.Clear();
  for (const auto& [before, after] : rows) rules.AppendStoredRow({before, after});
}

// The rule table and its file in a temporary folder. Saving compiles the
// rules afterwards, as the program does.
class TableFileTest : public ::testing::Test {
 protected:
  // Runs even when an assertion ends the test early, so an armed fault cannot reach the next test.
  ~TableFileTest() override { files::ClearFaults(); }

  void Load() { table.Load(rules, owner); }
  void Save() {
    table.Save(rules, owner);
    rules.CompileRules();
  }
  // Uses only the name part of `file`, so it works for files directly in the temporary folder and
  // not for those in a subfolder.
  std::string Saved(const std::string& file) const { return dir.Read(files::ExtractFileName(file)); }

  // The order of these members matters: they are built from top to bottom, the paths need the
  // folder, and the flow needs both the path and the interaction.
  TempDir dir;
  const std::string original = dir / "vasksetting.vsk";
  const std::string path = original;  // the table file the test starts with
  GTestInteraction ui;
  TableFileFlow table{original, ui};
  Owner owner = Owner::MainWindow;
  RuleState rules;
};

// One file content with the rows it must give and the bytes that saving must produce from them.
// The two sides differ where reading drops, cuts or completes something.
struct TableCase {
  const char* what;
  std::optional<std::string> file;  // nullopt: no file at the path
  Rows rows;                        // the table after reading
  std::string saved;                // the file after saving that table
};

// Found by the test library through the namespace of TableCase; it prints the name of the case
// instead of its raw members.
void PrintTo(const TableCase& c, std::ostream* out) { *out << c.what; }

// Stands in the table before each read, so a case shows whether the read replaced the rows or left
// them.
const Rows kOldRows = {{u"old\n", u"rule\n"}};

// NumberedRows(2) gives r0 -> f0 and r1 -> f1, each text with its line feed.
Rows NumberedRows(int count) {
  Rows rows;
  for (int i = 0; i < count; ++i) {
    std::u16string n = codepage::ToWide(std::to_string(i));
    rows.emplace_back(u"r" + n + u"\n", u"f" + n + u"\n");
  }
  return rows;
}

// Adds nothing between the texts: the line feeds in the rows are the only separators in the file.
std::string FileOf(const Rows& rows) {
  std::string bytes;
  for (const auto& [before, after] : rows) bytes += Utf16le(before) + Utf16le(after);
  return bytes;
}

// The file is taken in pieces that end after a line feed or at 2047 units, whichever comes first,
// and the pieces fill before and after in turn. A last row without its second piece gets a lone
// line feed there, so "a, b, c" comes back with one more line feed. At most 129 rows are kept,
// that is 258 pieces.
std::vector<TableCase> TableCases() {
  // One full piece, and the rest of a line of 3000 units: 3000 - 2047 = 953.
  const std::u16string x2047(2047, u'x'), x953(953, u'x');
  // In the case with a NUL inside a long line, the first piece is "a", the NUL and 2045 of the
  // 2047 x, so "xxb" with its line feed is left for the second. The first piece is cut to "a" and
  // given a line feed of its own. An odd byte at the end of a file is half a unit and is dropped.
  return {
      {"empty file", "", {}, ""},
      {"one rule", Utf16le(u"a\nb\n"), {{u"a\n", u"b\n"}}, std::string("a\0\n\0b\0\n\0", 8)},
      {"three lines", Utf16le(u"a\nb\nc\n"), {{u"a\n", u"b\n"}, {u"c\n", u"\n"}}, Utf16le(u"a\nb\nc\n\n")},
      {"no final line feed", Utf16le(u"a\nb"), {{u"a\n", u"b"}}, Utf16le(u"a\nb")},
      {"300 pairs", FileOf(NumberedRows(300)), NumberedRows(129), FileOf(NumberedRows(129))},
      {"129 rows of full pieces", Utf16le(std::u16string(260 * 2047, u'x')), Rows(129, {x2047, x2047}),
       Utf16le(std::u16string(258 * 2047, u'x'))},
      {"CR LF kept", Utf16le(u"a\r\nb\r\n"), {{u"a\r\n", u"b\r\n"}}, Utf16le(u"a\r\nb\r\n")},
      {"BOM kept", Utf16le(u"\uFEFFa\nb\n"), {{u"\uFEFFa\n", u"b\n"}}, Utf16le(u"\uFEFFa\nb\n")},
      {"Japanese and a surrogate pair", Utf16le(u"写真\n画像🙂\n"), {{u"写真\n", u"画像🙂\n"}},
       Utf16le(u"写真\n画像🙂\n")},
      {"3000-unit line split", Utf16le(x2047 + x953 + u"\nafter\n"), {{x2047, x953 + u"\n"}, {u"after\n", u"\n"}},
       Utf16le(x2047 + x953 + u"\nafter\n\n")},
      {"2046 units and line feed in one piece", Utf16le(x2047.substr(1) + u"\nb\n"),
       {{x2047.substr(1) + u"\n", u"b\n"}}, Utf16le(x2047.substr(1) + u"\nb\n")},
      {"2047 units, then the line feed alone", Utf16le(x2047 + u"\n"), {{x2047, u"\n"}}, Utf16le(x2047 + u"\n")},
      {"odd byte count", Utf16le(u"a\nb\n") + "c", {{u"a\n", u"b\n"}}, Utf16le(u"a\nb\n")},
      {"lone odd byte", "c", {}, ""},
      // The text is cut at the NUL, but keeps its line feed: the lines after
      // it stay in their places when the table is written back.
      {"NUL inside a line", Utf16le(std::u16string(u"a\0b\nc\nd\ne\n", 10)), {{u"a\n", u"c\n"}, {u"d\n", u"e\n"}},
       Utf16le(u"a\nc\nd\ne\n")},
      // A piece of a long line cut at its NUL, written back without a line
      // feed, would join the next piece: every later line would shift.
      {"NUL inside a piece of a long line", Utf16le(u"a" + std::u16string(1, u'\0') + x2047 + u"b\nc\n"),
       {{u"a\n", u"xxb\n"}, {u"c\n", u"\n"}}, Utf16le(u"a\nxxb\nc\n\n")},
      {"missing file created, table unchanged", std::nullopt, kOldRows, Utf16le(u"old\nrule\n")},
  };
}

class TableFileCaseTest : public TableFileTest, public ::testing::WithParamInterface<TableCase> {};

TEST_P(TableFileCaseTest, ReadsAndWritesBack) {
  const TableCase& c = GetParam();
  // One compiled rule is in force before the read, so the count of valid rules afterwards tells
  // whether the read touched the table.
  SetRows(rules, kOldRows);
  rules.CompileRules();
  if (c.file) dir.CreateFile("vasksetting.vsk", *c.file);

  Load();
  EXPECT_EQ(TableRows(rules), c.rows);
  // Reading a file discards the compiled rules until the next CompileRules, hence 0. With no file
  // the table and its one rule stay as they were.
  EXPECT_EQ(rules.ValidRuleCount(), c.file ? 0 : 1);
  ASSERT_TRUE(files::FileExists(path));

  Save();
  EXPECT_EQ(Saved(path), c.saved);
}

// A new case needs only a row in TableCases; it then runs as a test of its own.
INSTANTIATE_TEST_SUITE_P(Files, TableFileCaseTest, ::testing::ValuesIn(TableCases()));

// Whatever the content, saving gives back the file as read, cut after the
// 129th row, or with the lone line feed of a missing last after line.
TEST_F(TableFileTest, SavingGivesBackWhatWasRead) {
  // A fixed seed gives the same texts in each run, so the round number in a failure message is
  // enough to find the text again.
  std::mt19937 random(7);
  // Units are drawn singly, so surrogate halves also occur alone and a byte order mark can stand
  // anywhere. There is no NUL among them, because text after a NUL is cut and the file would not
  // come back.
  const std::u16string alphabet = u"ab\n\r\n\u00e9\u5199\xD83D\xDE42\xD800\xFEFF";
  for (int round = 0; round < 200; ++round) {
    std::u16string text(random() % 6000, u'a');
    for (char16_t& unit : text) unit = alphabet[random() % alphabet.size()];
    std::string file = Utf16le(text);
    dir.CreateFile("vasksetting.vsk", file);
    Load();
    Save();
    std::string saved = Saved(path);
    // Three outcomes are right. An even number of pieces comes back unchanged; "a, b, c" has an
    // odd number and gains a line feed; a text of more than 258 pieces comes back as its own
    // beginning, which counts only when the table is full.
    bool same = saved == file;
    bool feed_added = saved == file + Utf16le(u"\n");
    bool cut = rules.RuleCount() == RuleState::kMaxRows && file.compare(0, saved.size(), saved) == 0;
    ASSERT_TRUE(same || feed_added || cut) << "round " << round;
  }
}

TEST_F(TableFileTest, RecreatesADeletedFileWithoutAsking) {
  dir.CreateFile("vasksetting.vsk", Utf16le(u"a\nb\n"));
  Load();
  // The file goes away after a good read, so the save finds nothing to protect and creates it
  // without a box.
  ASSERT_EQ(::unlink(path.c_str()), 0);
  Save();
  EXPECT_EQ(Saved(path), Utf16le(u"a\nb\n"));
}

// A read-only table file with the rule a -> b, edited in memory to a -> c.
class ReadOnlyTableTest : public TableFileTest {
 protected:
  // The mode is set after the file is written and before the read. A read-only file can still be
  // read, so Load brings in a -> b, and only the change to a -> c is unsaved.
  void SetUp() override {
    dir.CreateFile("vasksetting.vsk", kOriginal);
    SetMode(path, 0444);
    Load();
    rules.ChangeRule(0, u"a", u"c");
  }
  std::string ReadOnlyFile(const std::string& name) {
    std::string file = dir.CreateFile(name, kOriginal);
    SetMode(file, 0444);
    return file;
  }
  // The file still says a -> b, so "c.txt" proves that the edited rule was compiled after the
  // save, however the save ended; the old rule would give "b.txt".
  void ExpectEditedRulesInUse() {
    EXPECT_EQ(rules.ValidRuleCount(), 1);
    EXPECT_EQ(rules.TransformName("a.txt"), "c.txt");
  }
  const std::string kOriginal = Utf16le(u"a\nb\n");
  const std::string kEdited = Utf16le(u"a\nc\n");
};

TEST_F(ReadOnlyTableTest, NoKeepsTheFileAndStillCompiles) {
  ui.ExpectMessageBox(kReadOnlyQuestion, u"確認", Buttons::YesNo, Icon::Question, Answer::No);
  Save();
  EXPECT_EQ(Saved(path), kOriginal);
  EXPECT_EQ(table.Path(), original);
  ExpectEditedRulesInUse();
}

TEST_F(ReadOnlyTableTest, YesThenAWritableFileWritesThere) {
  std::string other = dir / "other.vsk";
  ui.ExpectMessageBox(kReadOnlyQuestion, u"確認", Buttons::YesNo, Icon::Question, Answer::Yes)
      .ExpectFileDialog(other);
  Save();
  EXPECT_EQ(table.Path(), other);
  EXPECT_EQ(Saved(other), kEdited);
  EXPECT_EQ(Saved(original), kOriginal);
  ASSERT_EQ(ui.ShownDialogs().size(), 1u);
  // The dialog starts in the folder of the read-only file.
  EXPECT_EQ(ui.ShownDialogs()[0].InitialDir, dir.Path());
  ExpectEditedRulesInUse();
}

TEST_F(ReadOnlyTableTest, GivingUpAfterASecondReadOnlyFileKeepsItsPath) {
  std::string second = ReadOnlyFile("second.vsk");
  ui.ExpectMessageBox(kReadOnlyQuestion, u"確認", Buttons::YesNo, Icon::Question, Answer::Yes)
      .ExpectFileDialog(second)
      .ExpectMessageBox(kReadOnlyQuestion, u"確認", Buttons::YesNo, Icon::Question, Answer::Yes)
      .ExpectFileDialog(std::nullopt)
      .ExpectMessageBox(kContinueQuestion, u"確認", Buttons::YesNo, Icon::Question, Answer::Yes);
  Save();
  // The path moves to the chosen file as soon as it is picked, and giving up does not move it
  // back, although nothing was written there.
  EXPECT_EQ(table.Path(), second);
  EXPECT_EQ(Saved(original), kOriginal);
  EXPECT_EQ(Saved(second), kOriginal);
  ExpectEditedRulesInUse();
}

TEST_F(ReadOnlyTableTest, NoToASecondReadOnlyFileStops) {
  std::string second = ReadOnlyFile("second.vsk");
  ui.ExpectMessageBox(kReadOnlyQuestion, u"確認", Buttons::YesNo, Icon::Question, Answer::Yes)
      .ExpectFileDialog(second)
      .ExpectMessageBox(kReadOnlyQuestion, u"確認", Buttons::YesNo, Icon::Question, Answer::No);
  Save();
  EXPECT_EQ(table.Path(), second);
  EXPECT_EQ(Saved(second), kOriginal);
  ExpectEditedRulesInUse();
}

// No to going on without saving leads back to the file dialog, not to the read-only question: two
// dialogs are shown, but that question comes once.
TEST_F(ReadOnlyTableTest, CancelThenNoShowsTheDialogAgain) {
  std::string other = dir / "other.vsk";
  ui.ExpectMessageBox(kReadOnlyQuestion, u"確認", Buttons::YesNo, Icon::Question, Answer::Yes)
      .ExpectFileDialog(std::nullopt)
      .ExpectMessageBox(kContinueQuestion, u"確認", Buttons::YesNo, Icon::Question, Answer::No)
      .ExpectFileDialog(other);
  Save();
  EXPECT_EQ(table.Path(), other);
  EXPECT_EQ(Saved(other), kEdited);
  EXPECT_EQ(ui.ShownDialogs().size(), 2u);
}

// A table file that exists but cannot be opened (a socket: not even root can
// open it) empties the table, and the emptied table is never written over it.
class UnreadableTableTest : public TableFileTest {
 protected:
  // The old rows are put in first, so that there is something for the failed read to empty. The
  // owner is changed as well, to check that the boxes belong to the table editor.
  void SetUp() override {
    MakeSocket(path);
    owner = Owner::TableEditor;
    SetRows(rules, kOldRows);
    ui.ExpectMessageBox(u"テーブルファイルを読み込めませんでした。\n" + codepage::ToWide(path), u"エラー",
                        Buttons::Ok, Icon::Error, Answer::Ok, Owner::TableEditor);
    Load();
  }
};

TEST_F(UnreadableTableTest, EmptiesTheTableAndReports) {
  EXPECT_EQ(rules.RuleCount(), 0);
}

TEST_F(UnreadableTableTest, SavingAsksBeforeWritingOverIt) {
  ui.ExpectMessageBox(kUnreadableQuestion, u"確認", Buttons::YesNo, Icon::Question, Answer::No, Owner::TableEditor);
  // New rows do not lift the block: it hangs on the failed read of this path, not on what the
  // table holds.
  SetRows(rules, {{u"a\n", u"b\n"}});
  Save();
  EXPECT_TRUE(IsSocket(path));
  EXPECT_EQ(rules.ValidRuleCount(), 1);
}

TEST_F(UnreadableTableTest, SavingUnderAnotherNameWritesThere) {
  std::string other = dir / "other.vsk";
  ui.ExpectMessageBox(kUnreadableQuestion, u"確認", Buttons::YesNo, Icon::Question, Answer::Yes, Owner::TableEditor)
      .ExpectFileDialog(original)
      .ExpectMessageBox(kUnreadableQuestion, u"確認", Buttons::YesNo, Icon::Question, Answer::Yes, Owner::TableEditor)
      .ExpectFileDialog(other);
  SetRows(rules, {{u"a\n", u"b\n"}});
  Save();
  EXPECT_TRUE(IsSocket(original));
  EXPECT_EQ(Saved(other), Utf16le(u"a\nb\n"));
}

// The mark of the failed read lasts until a read succeeds. After that Save writes without a box,
// and none is expected here.
TEST_F(UnreadableTableTest, AGoodReadForgetsIt) {
  dir.CreateFile("other.vsk", Utf16le(u"a\nb\n"));
  table.SetPath(dir / "other.vsk");
  Load();
  Save();  // without a question
  EXPECT_EQ(Saved(table.Path()), Utf16le(u"a\nb\n"));
}

TEST_F(TableFileTest, AFailedWriteIsReportedAndTheRulesStillCompile) {
  dir.CreateFile("vasksetting.vsk", Utf16le(u"a\nb\n"));
  Load();
  ui.ExpectMessageBox(u"テーブルファイルに書き込めませんでした。\n" + codepage::ToWide(path), u"エラー", Buttons::Ok,
                      Icon::Error, Answer::Ok);
  // Armed after the file was created and read, so the first write it can hit is that of the save.
  files::InjectFault(files::FaultOp::Write, 1, std::errc::no_space_on_device);
  Save();
  EXPECT_EQ(rules.ValidRuleCount(), 1);
}

TEST_F(TableFileTest, AFileThatCannotBeOpenedForWritingIsReported) {
  dir.CreateFile("vasksetting.vsk", Utf16le(u"a\nb\n"));
  Load();
  ASSERT_EQ(::unlink(path.c_str()), 0);
  // The socket takes the place of the file after a good read. There is no failed read to ask
  // about, so the save tries to open the path and reports the failure.
  MakeSocket(path);
  ui.ExpectMessageBox(u"テーブルファイルに書き込めませんでした。\n" + codepage::ToWide(path), u"エラー", Buttons::Ok,
                      Icon::Error, Answer::Ok);
  Save();
  EXPECT_EQ(rules.ValidRuleCount(), 1);
}

class FallBackTest : public ::testing::Test {
 protected:
  // The rule held in memory marks the table: if it is still there after the call, no file was
  // read.
  void SetUp() override { rules_.AppendRule(u"held", u"x"); }
  void ExpectNotice() {
    ui_.ExpectMessageBox(u"設定ファイルが存在しなかったため、作成しました。", u"情報", Buttons::Ok,
                         Icon::Information, Answer::Ok, Owner::None);
  }

  TempDir exe_;
  RuleState rules_;
  GTestInteraction ui_;
  TableFileFlow table_{exe_ / "vasksetting.vsk", ui_};
};

// The file on disk says "file" and the table says "held". As the file exists, the path and the
// rows both stay and no notice is shown.
TEST_F(FallBackTest, AnExistingTableFileIsKept) {
  table_.SetPath(exe_.CreateFile("mine.vsk", Utf16le(u"file\ny\n")));
  table_.FallBackToDefault(rules_);
  EXPECT_EQ(table_.Path(), exe_ / "mine.vsk");
  EXPECT_EQ(TableRows(rules_), (Rows{{u"held\n", u"x\n"}}));
}

// The notice appears although the default file is already there. That file is read into the table
// and keeps its bytes, and the missing one is not created.
TEST_F(FallBackTest, AGoneTableFileGivesTheDefaultOneUntouched) {
  const std::string bytes = Utf16le(u"d1\nx\nd2\ny\n");
  exe_.CreateFile("vasksetting.vsk", bytes);
  table_.SetPath(exe_ / "gone.vsk");
  ExpectNotice();
  table_.FallBackToDefault(rules_);
  EXPECT_EQ(table_.Path(), exe_ / "vasksetting.vsk");
  EXPECT_EQ(TableRows(rules_), (Rows{{u"d1\n", u"x\n"}, {u"d2\n", u"y\n"}}));
  EXPECT_EQ(exe_.Read("vasksetting.vsk"), bytes);
  EXPECT_FALSE(files::FileExists(exe_ / "gone.vsk"));
}

TEST_F(FallBackTest, AMissingDefaultFileIsCreatedEmpty) {
  table_.SetPath(exe_ / "gone.vsk");
  ExpectNotice();
  table_.FallBackToDefault(rules_);
  EXPECT_EQ(table_.Path(), exe_ / "vasksetting.vsk");
  // The new empty default file is also read, so the held rule is gone.
  EXPECT_EQ(rules_.RuleCount(), 0);
  EXPECT_EQ(exe_.Read("vasksetting.vsk"), "");
}

}  // namespace
}  // namespace vask
