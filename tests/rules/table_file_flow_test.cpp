// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and saving the table file, with the questions of the save routine.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/platform/codepage.h"
#include "core/platform/file_faults.h"
#include "core/platform/file_identity.h"
#include "core/platform/file_paths.h"
#include "core/platform/file_status.h"
#include "core/platform/text_format.h"
#include "core/rules/table_file.h"
#include "core/rules/table_file_flow.h"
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

const std::u16string kReadOnlyQuestion =
    u"テーブルファイルが読み取り専用になっています。\n他のファイルとして保存しますか？";
const std::u16string kUnreadableQuestion =
    u"テーブルファイルを読み込めなかったため、上書きしません。\n他のファイルとして保存しますか？";
const std::u16string kContinueQuestion = u"テーブルを保存せずに続行しますか？";

// UTF-16LE bytes of `text`, as the table file holds them.
std::string Utf16le(std::u16string_view text) {
  std::string bytes;
  for (char16_t unit : text) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

Rows TableRows(const RuleState& rules) {
  Rows rows;
  for (const auto& [before, after] : rules.RuleTexts()) rows.emplace_back(before, after);
  return rows;
}

void SetRows(RuleState& rules, const Rows& rows) {
  rules.Clear();
  for (const auto& [before, after] : rows) rules.AppendStoredRow({before, after});
}

// The rule table and its file in a temporary folder. Saving compiles the
// rules afterwards, as the program does.
class TableFileTest : public ::testing::Test {
 protected:
  ~TableFileTest() override { files::ClearFaults(); }

  void Load() { table.Load(rules, owner); }
  void Save() {
    table.Save(rules, owner);
    rules.CompileRules();
  }
  std::string Saved(const std::string& file) const { return dir.Read(files::ExtractFileName(file)); }

  TempDir dir;
  const std::string original = dir / "vasksetting.vsk";
  const std::string path = original;  // the table file the test starts with
  GTestInteraction ui;
  TableFileFlow table{original, ui};
  Owner owner = Owner::MainWindow;
  RuleState rules;
};

struct TableCase {
  const char* what;
  std::optional<std::string> file;  // nullopt: no file at the path
  Rows rows;                        // the table after reading
  std::string saved;                // the file after saving that table
};

void PrintTo(const TableCase& c, std::ostream* out) { *out << c.what; }

const Rows kOldRows = {{u"old\n", u"rule\n"}};

Rows NumberedRows(int count) {
  Rows rows;
  for (int i = 0; i < count; ++i) {
    std::u16string n = codepage::ToWide(std::to_string(i));
    rows.emplace_back(u"r" + n + u"\n", u"f" + n + u"\n");
  }
  return rows;
}

std::string FileOf(const Rows& rows) {
  std::string bytes;
  for (const auto& [before, after] : rows) bytes += Utf16le(before) + Utf16le(after);
  return bytes;
}

std::vector<TableCase> TableCases() {
  const std::u16string x2047(2047, u'x'), x953(953, u'x');
  return {
      {"empty file", "", {}, ""},
      {"one rule", Utf16le(u"a\nb\n"), {{u"a\n", u"b\n"}}, std::string("a\0\n\0b\0\n\0", 8)},
      {"three lines", Utf16le(u"a\nb\nc\n"), {{u"a\n", u"b\n"}, {u"c\n", u"\n"}}, Utf16le(u"a\nb\nc\n\n")},
      {"no final line feed", Utf16le(u"a\nb"), {{u"a\n", u"b"}}, Utf16le(u"a\nb")},
      {"129 pairs", FileOf(NumberedRows(129)), NumberedRows(129), FileOf(NumberedRows(129))},
      {"CR LF kept", Utf16le(u"a\r\nb\r\n"), {{u"a\r\n", u"b\r\n"}}, Utf16le(u"a\r\nb\r\n")},
      {"BOM kept", Utf16le(u"\uFEFFa\nb\n"), {{u"\uFEFFa\n", u"b\n"}}, Utf16le(u"\uFEFFa\nb\n")},
      {"Japanese and a surrogate pair",
       Utf16le(u"写真\n画像🙂\n"),
       {{u"写真\n", u"画像🙂\n"}},
       Utf16le(u"写真\n画像🙂\n")},
      {"3000-unit line split",
       Utf16le(x2047 + x953 + u"\nafter\n"),
       {{x2047, x953 + u"\n"}, {u"after\n", u"\n"}},
       Utf16le(x2047 + x953 + u"\nafter\n\n")},
      {"2046 units and line feed in one piece",
       Utf16le(x2047.substr(1) + u"\nb\n"),
       {{x2047.substr(1) + u"\n", u"b\n"}},
       Utf16le(x2047.substr(1) + u"\nb\n")},
      {"2047 units, then the line feed alone", Utf16le(x2047 + u"\n"), {{x2047, u"\n"}}, Utf16le(x2047 + u"\n")},
      // The text is cut at the NUL, but keeps its line feed: the lines after
      // it stay in their places when the table is written back.
      {"NUL inside a line",
       Utf16le(std::u16string(u"a\0b\nc\nd\ne\n", 10)),
       {{u"a\n", u"c\n"}, {u"d\n", u"e\n"}},
       Utf16le(u"a\nc\nd\ne\n")},
      // A piece of a long line cut at its NUL, written back without a line
      // feed, would join the next piece: every later line would shift.
      {"NUL inside a piece of a long line",
       Utf16le(u"a" + std::u16string(1, u'\0') + x2047 + u"b\nc\n"),
       {{u"a\n", u"xxb\n"}, {u"c\n", u"\n"}},
       Utf16le(u"a\nxxb\nc\n\n")},
      {"missing file created, table unchanged", std::nullopt, kOldRows, Utf16le(u"old\nrule\n")},
  };
}

class TableFileCaseTest : public TableFileTest, public ::testing::WithParamInterface<TableCase> {};

TEST_P(TableFileCaseTest, ReadsAndWritesBack) {
  const TableCase& c = GetParam();
  SetRows(rules, kOldRows);
  rules.CompileRules();
  if (c.file) dir.CreateFile("vasksetting.vsk", *c.file);

  Load();
  EXPECT_EQ(TableRows(rules), c.rows);
  EXPECT_EQ(rules.ValidRuleCount(), c.file ? 0 : 1);
  ASSERT_TRUE(files::FileExists(path));

  Save();
  EXPECT_EQ(Saved(path), c.saved);
}

INSTANTIATE_TEST_SUITE_P(Files, TableFileCaseTest, ::testing::ValuesIn(TableCases()));

// Whatever the content, writing the table gives back the bytes as read, cut
// after the 129th row, or with the lone line feed of a missing last after line.
TEST(TableCodecTest, WritingGivesBackWhatWasRead) {
  std::mt19937 random(7);
  const std::u16string alphabet = u"ab\n\r\n\u00e9\u5199\xD83D\xDE42\xD800\xFEFF";
  RuleState rules;
  for (int round = 0; round < 200; ++round) {
    std::u16string text(random() % 6000, u'a');
    for (char16_t& unit : text) unit = alphabet[random() % alphabet.size()];
    std::string file = Utf16le(text);
    const TableRead read = ParseRuleTable(file, rules);
    ASSERT_TRUE(ReadsBackAsStored(rules)) << "round " << round;  // the writer takes all the reader gives
    std::string saved = EncodeRuleTable(rules);
    bool same = saved == file && read.RowsLeftOut == 0;
    bool feed_added = saved == file + Utf16le(u"\n") && read.RowsLeftOut == 0;
    bool cut =
        rules.RuleCount() == RuleState::kMaxRows && read.RowsLeftOut > 0 && file.compare(0, saved.size(), saved) == 0;
    ASSERT_TRUE(same || feed_added || cut) << "round " << round;
  }
}

// The writer's last defence: a text the reader would split, or cut at a
// U+0000, is never written, whoever stored it.
TEST_F(TableFileTest, ATextTheReaderWouldSplitIsNeverWritten) {
  const std::u16string longest(kMaxRuleTextLength, u'a');
  dir.CreateFile("vasksetting.vsk", Utf16le(u"old\nrule\n"));
  const std::vector<RuleRow> refused = {
      {longest + u"a\n", u"z\n"},  // 2047 units and a line feed: the reader takes 2047
      {u"a\n", longest + u"aa"},
      {u"a\nb\n", u"z\n"},
      {std::u16string(u"a\0b\n", 4), u"z\n"},
  };
  for (const RuleRow& row : refused) {
    RuleState table;
    ASSERT_TRUE(table.AppendStoredRow(row));
    EXPECT_FALSE(ReadsBackAsStored(table));
    EXPECT_FALSE(WriteRuleTableFile(path, table));
    EXPECT_EQ(Saved(path), Utf16le(u"old\nrule\n"));
  }
  RuleState table;
  table.AppendStoredRow({longest + u"\n", longest + u"a"});  // a whole line, and a piece the reader cut
  EXPECT_TRUE(WriteRuleTableFile(path, table));
  RuleState read;
  ReadRuleTableFile(path, read);
  EXPECT_EQ(read.RuleTexts(), table.RuleTexts());
}

// Rule texts as the program keeps them: valid UTF-16 (Japanese, pairs, the
// byte-order mark, units whose bytes read as UTF-8 line feeds), each ending
// in a line feed but for possibly the very last.
Rows RandomRows(std::mt19937& random) {
  const std::u16string alphabet = u"aZ09 .\r\u00e9\u5199\u771F\u30D5\uFEFF\u0A0A\u0A23\u3000";
  auto text = [&] {
    std::u16string t;
    for (std::size_t n = random() % 12; n > 0; --n) {
      if (random() % 10 == 0) {
        t += u"\U0001F642";
      } else {
        t += alphabet[random() % alphabet.size()];
      }
    }
    return t + u"\n";
  };
  Rows rows(random() % 40 + 1);
  for (auto& [before, after] : rows) {
    before = text();
    after = text();
  }
  if (random() % 2 == 0 && rows.back().second.size() > 1) rows.back().second.pop_back();
  return rows;
}

TEST(TableCodecTest, ATableThisProgramWroteIsNeverTakenForAnotherKindOfFile) {
  std::mt19937 random(11);
  RuleState rules, reread;
  for (int round = 0; round < 500; ++round) {
    const Rows rows = RandomRows(random);
    SetRows(rules, rows);
    const std::string bytes = EncodeRuleTable(rules);
    ASSERT_FALSE(IsPlainlyNotATable(bytes, bytes.size())) << "round " << round;
    ASSERT_EQ(ParseRuleTable(bytes, reread).RowsLeftOut, 0);
    ASSERT_EQ(TableRows(reread), rows) << "round " << round;
  }
}

TEST(TableCodecTest, PlainlyNoTable) {
  struct Case {
    const char* what;
    std::string bytes;
    bool whole;
    bool not_a_table;
  };
  const std::string utf8 = "写真\nphotos\n";  // even in length, so only its text gives it away
  ASSERT_EQ(utf8.size() % 2, 0u);
  for (const Case& c : {
           Case{"empty", "", true, false},
           Case{"table", Utf16le(u"a\nb\n"), true, false},
           Case{"Japanese table", Utf16le(u"写真\n画像🙂\n"), true, false},
           Case{"one line without a line feed", Utf16le(u"abc"), true, false},
           Case{"UTF-8 text", utf8, true, true},
           Case{"ASCII text with CR LF", "a.txt\r\nb.txt\r\n", true, true},
           Case{"odd length", Utf16le(u"a\nb\n") + "c", true, true},
           Case{"lone odd byte", "c", true, true},
           Case{"lone low surrogate", Utf16le(u"a\n") + Utf16le(std::u16string(1, u'\xDC00')), true, true},
           Case{"high surrogate before a letter",
                Utf16le(std::u16string(u"\xD800"
                                       u"a\n")),
                true, true},
           Case{"high surrogate at the end", Utf16le(std::u16string(u"a\n\xD800", 3)), true, true},
           // Of a file's start, a pair cut in two is no fault, nor a character cut in two.
           Case{"high surrogate where the part read ends", Utf16le(std::u16string(u"a\n\xD800", 3)), false, false},
           Case{"UTF-8 start cut in a character", utf8 + "\xE5\x86", false, true},
       }) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(IsPlainlyNotATable(c.bytes, c.whole ? c.bytes.size() : c.bytes.size() + 2), c.not_a_table);
  }
}

TEST_F(TableFileTest, RecreatesADeletedFileWithoutAsking) {
  dir.CreateFile("vasksetting.vsk", Utf16le(u"a\nb\n"));
  Load();
  ASSERT_EQ(::unlink(path.c_str()), 0);
  Save();
  EXPECT_EQ(Saved(path), Utf16le(u"a\nb\n"));
}

// A read-only table file with the rule a -> b, edited in memory to a -> c.
class ReadOnlyTableTest : public TableFileTest {
 protected:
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
  ui.ExpectMessageBox(kReadOnlyQuestion, u"確認", Buttons::YesNo, Icon::Question, Answer::Yes).ExpectFileDialog(other);
  Save();
  EXPECT_EQ(table.Path(), other);
  EXPECT_EQ(Saved(other), kEdited);
  EXPECT_EQ(Saved(original), kOriginal);
  ASSERT_EQ(ui.ShownDialogs().size(), 1u);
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
  void SetUp() override {
    MakeSocket(path);
    owner = Owner::TableEditor;
    SetRows(rules, kOldRows);
    ui.ExpectMessageBox(u"テーブルファイルを読み込めませんでした。\n" + codepage::ToWide(path), u"エラー", Buttons::Ok,
                        Icon::Error, Answer::Ok, Owner::TableEditor);
    Load();
  }
};

TEST_F(UnreadableTableTest, EmptiesTheTableAndReports) { EXPECT_EQ(rules.RuleCount(), 0); }

TEST_F(UnreadableTableTest, SavingAsksBeforeWritingOverIt) {
  ui.ExpectMessageBox(kUnreadableQuestion, u"確認", Buttons::YesNo, Icon::Question, Answer::No, Owner::TableEditor);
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

TEST_F(UnreadableTableTest, AGoodReadForgetsIt) {
  dir.CreateFile("other.vsk", Utf16le(u"a\nb\n"));
  table.SetPath(dir / "other.vsk");
  Load();
  Save();
  EXPECT_EQ(Saved(table.Path()), Utf16le(u"a\nb\n"));
}

// A full disk: the file keeps every byte it had, and the edited rules are in use.
TEST_F(TableFileTest, AFailedWriteIsReportedAndLeavesTheFileAsItWas) {
  const std::string before = FileOf(NumberedRows(58));
  dir.CreateFile("vasksetting.vsk", before);
  Load();
  rules.AppendRule(u"new", u"rule");
  ui.ExpectMessageBox(u"テーブルファイルに書き込めませんでした。\n" + codepage::ToWide(path), u"エラー", Buttons::Ok,
                      Icon::Error, Answer::Ok);
  files::InjectFault(files::FaultOp::Write, 1, std::errc::no_space_on_device);
  Save();
  EXPECT_EQ(Saved(path), before);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"vasksetting.vsk"});
  EXPECT_EQ(rules.ValidRuleCount(), 59);
}

TEST_F(TableFileTest, SavingThroughALinkReplacesTheFileItNamesAndKeepsItsMode) {
  dir.CreateDir("real");
  dir.CreateFile("real/t.vsk", Utf16le(u"a\nb\n"));
  SetMode(dir / "real/t.vsk", 0600);
  ASSERT_EQ(::symlink((dir / "real/t.vsk").c_str(), path.c_str()), 0);
  Load();
  rules.ChangeRule(0, u"a", u"c");
  Save();
  EXPECT_EQ(dir.Read("real/t.vsk"), Utf16le(u"a\nc\n"));
  struct stat st {};
  ASSERT_EQ(::lstat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
}

const std::u16string kPartlyReadQuestion =
    u"テーブルファイルの一部だけを読み込んだため、上書きすると残りの規則が失われます。\n他のファイルとして保存しますか"
    u"？";

std::u16string RowsLeftOutNotice(int count, bool at_least) {
  return FormatCounts(
      at_least
          ? u"テーブルファイルの規則が%d個を超えるため、最初の%d個だけを読み込みました。\n読み込まなかった規則: "
            u"%d個以上"
          : u"テーブルファイルの規則が%d個を超えるため、最初の%d個だけを読み込みました。\n読み込まなかった規則: %d個",
      {129, 129, count});
}

// A table of 10,000 rules: the first 129 are read, the user is told how many
// were left out, and saving asks before it would lose them.
TEST_F(TableFileTest, ATableWithMoreRowsThanKeptIsToldAndNeverCutUnasked) {
  const std::string before = FileOf(NumberedRows(10000));
  dir.CreateFile("vasksetting.vsk", before);
  ui.ExpectMessageBox(RowsLeftOutNotice(10000 - 129, false), u"警告", Buttons::Ok, Icon::Warning, Answer::Ok);
  Load();
  EXPECT_EQ(TableRows(rules), NumberedRows(129));

  ui.ExpectMessageBox(kPartlyReadQuestion, u"確認", Buttons::YesNo, Icon::Question, Answer::No);
  Save();
  EXPECT_EQ(Saved(path), before);
  EXPECT_EQ(rules.ValidRuleCount(), 129);

  const std::string other = dir / "other.vsk";
  ui.ExpectMessageBox(kPartlyReadQuestion, u"確認", Buttons::YesNo, Icon::Question, Answer::Yes)
      .ExpectFileDialog(other);
  Save();
  EXPECT_EQ(Saved(other), FileOf(NumberedRows(129)));
  EXPECT_EQ(Saved(original), before);
}

TEST_F(TableFileTest, RowsPastThePartReadAreCountedAsAtLeastOne) {
  // 260 full pieces: 258 make the 129 rows, and the file goes on past the
  // most bytes those rows can take.
  dir.CreateFile("vasksetting.vsk", Utf16le(std::u16string(260 * 2047, u'x')));
  ui.ExpectMessageBox(RowsLeftOutNotice(1, true), u"警告", Buttons::Ok, Icon::Warning, Answer::Ok);
  Load();
  EXPECT_EQ(rules.RuleCount(), 129);

  RuleState other;
  const TableRead read = ReadRuleTableFile(path, other);
  EXPECT_EQ(read.Status, TableStatus::Read);
  EXPECT_EQ(read.RowsLeftOut, 1);
  EXPECT_TRUE(read.MoreRowsLeftOut);
}

// A UTF-8 text file is no table: reading it is refused and it is never
// written over unasked.
TEST_F(TableFileTest, AUtf8TextFileIsReportedAndNeverWrittenOver) {
  const std::string text = "写真\nphotos\n";  // even in length
  dir.CreateFile("vasksetting.vsk", text);
  SetRows(rules, kOldRows);
  ui.ExpectMessageBox(u"テーブルファイルの形式ではないため、読み込みませんでした。\n" + codepage::ToWide(path),
                      u"エラー", Buttons::Ok, Icon::Error, Answer::Ok);
  Load();
  EXPECT_EQ(rules.RuleCount(), 0);

  SetRows(rules, {{u"a\n", u"b\n"}});
  ui.ExpectMessageBox(kUnreadableQuestion, u"確認", Buttons::YesNo, Icon::Question, Answer::No);
  Save();
  EXPECT_EQ(Saved(path), text);
  EXPECT_EQ(ReadRuleTableFile(path, rules).Status, TableStatus::NotATable);
}

// A FIFO or a device as table file: read at once without waiting, reported
// with its name, and never written over.
TEST_F(TableFileTest, AFifoOrADeviceIsReportedAndNeverWrittenOver) {
  testing::MakeFifo(dir / "fifo.vsk");
  std::vector<std::string> paths{dir / "fifo.vsk", "/dev/zero"};
  const bool device = testing::MakeZeroDevice(dir / "zero.vsk");
  if (device) paths.push_back(dir / "zero.vsk");
  for (const std::string& node : paths) {
    SCOPED_TRACE(node);
    table.SetPath(node);
    SetRows(rules, kOldRows);
    ui.ExpectMessageBox(u"テーブルファイルを読み込めませんでした。\n" + codepage::ToWide(node), u"エラー", Buttons::Ok,
                        Icon::Error, Answer::Ok);
    Load();
    EXPECT_EQ(rules.RuleCount(), 0);
    if (node == "/dev/zero") continue;  // never saved to: the system's own device
    SetRows(rules, {{u"a\n", u"b\n"}});
    ui.ExpectMessageBox(kUnreadableQuestion, u"確認", Buttons::YesNo, Icon::Question, Answer::No);
    Save();
    EXPECT_TRUE(testing::IsFifoOrDevice(node));
  }
  RuleState other;
  const TableRead read = ReadRuleTableFile("/dev/zero", other);
  EXPECT_EQ(read.Status, TableStatus::Unreadable);
  EXPECT_EQ(read.File, files::FileStatus::NotRegular);
}

TEST_F(TableFileTest, AFileThatCannotBeOpenedForWritingIsReported) {
  dir.CreateFile("vasksetting.vsk", Utf16le(u"a\nb\n"));
  Load();
  ASSERT_EQ(::unlink(path.c_str()), 0);
  MakeSocket(path);
  ui.ExpectMessageBox(u"テーブルファイルに書き込めませんでした。\n" + codepage::ToWide(path), u"エラー", Buttons::Ok,
                      Icon::Error, Answer::Ok);
  Save();
  EXPECT_EQ(rules.ValidRuleCount(), 1);
}

// Save-as to a place where no file can be made (a missing folder): the rules
// and the table file stay, and the user is told; nothing falls back to the
// default table afterwards.
TEST_F(TableFileTest, SavingAsWhereNoFileCanBeMadeKeepsTheTableFile) {
  dir.CreateFile("vasksetting.vsk", Utf16le(u"a\nb\n"));
  Load();
  rules.ChangeRule(0, u"a", u"c");
  const std::string nowhere = dir / "missing/new.vsk";
  ui.ExpectMessageBox(u"テーブルファイルに書き込めませんでした。\n" + codepage::ToWide(nowhere), u"エラー", Buttons::Ok,
                      Icon::Error, Answer::Ok);
  table.SaveAs(rules, nowhere, owner);
  EXPECT_EQ(table.Path(), original);
  EXPECT_EQ(Saved(original), Utf16le(u"a\nb\n"));
  table.FallBackToDefault(rules);  // the table file is there: nothing happens
  EXPECT_EQ(rules.Row(0)[1], u"c\n");
}

TEST_F(ReadOnlyTableTest, AChosenFileThatCannotBeMadeIsReportedAndTheDialogShownAgain) {
  const std::string nowhere = dir / "missing/new.vsk";
  const std::string other = dir / "other.vsk";
  ui.ExpectMessageBox(kReadOnlyQuestion, u"確認", Buttons::YesNo, Icon::Question, Answer::Yes)
      .ExpectFileDialog(nowhere)
      .ExpectMessageBox(u"テーブルファイルに書き込めませんでした。\n" + codepage::ToWide(nowhere), u"エラー",
                        Buttons::Ok, Icon::Error, Answer::Ok)
      .ExpectFileDialog(other);
  Save();
  EXPECT_EQ(table.Path(), other);
  EXPECT_EQ(Saved(other), kEdited);
  // The dialog shown again offers no name in the folder where none could be made.
  ASSERT_EQ(ui.ShownDialogs().size(), 2u);
  EXPECT_EQ(ui.ShownDialogs()[1].Offered, "");
}

// A folder in the table file's place is reported at start as a file that
// cannot be read, and a save asks about it as about such a file, never
// calling it read-only.
TEST_F(TableFileTest, AFolderInPlaceOfTheTableFileIsReportedAndNotWrittenOver) {
  dir.CreateDir("vasksetting.vsk");
  ui.ExpectMessageBox(u"テーブルファイルを読み込めませんでした。\n" + codepage::ToWide(path), u"エラー", Buttons::Ok,
                      Icon::Error, Answer::Ok);
  Load();
  SetRows(rules, {{u"a\n", u"b\n"}});
  ui.ExpectMessageBox(kUnreadableQuestion, u"確認", Buttons::YesNo, Icon::Question, Answer::No);
  Save();
  EXPECT_TRUE(files::DirectoryExists(path));
}

// Before other rules replace the table: changed rules are offered for saving
// (Yes saves, No drops, Cancel keeps); unchanged ones, also after an edit
// undone by hand, are not.
TEST_F(TableFileTest, ChangedRulesAreOfferedForSavingBeforeAnotherRead) {
  const std::u16string question = u"テーブルが変更されています。\n読み込む前に保存しますか？";
  dir.CreateFile("vasksetting.vsk", Utf16le(u"a\nb\n"));
  Load();
  EXPECT_TRUE(table.OfferToSaveChanges(rules, owner));
  rules.ChangeRule(0, u"a", u"c");
  for (Answer answer : {Answer::Cancel, Answer::No}) {
    ui.ExpectMessageBox(question, u"確認", Buttons::YesNoCancel, Icon::Question, answer);
    EXPECT_EQ(table.OfferToSaveChanges(rules, owner), answer == Answer::No);
    EXPECT_EQ(Saved(original), Utf16le(u"a\nb\n"));
  }
  ui.ExpectMessageBox(question, u"確認", Buttons::YesNoCancel, Icon::Question, Answer::Yes);
  EXPECT_TRUE(table.OfferToSaveChanges(rules, owner));
  EXPECT_EQ(Saved(original), Utf16le(u"a\nc\n"));
  EXPECT_TRUE(table.OfferToSaveChanges(rules, owner));  // saved: nothing to ask
  rules.ChangeRule(0, u"a", u"d");
  rules.ChangeRule(0, u"a", u"c");
  EXPECT_TRUE(table.OfferToSaveChanges(rules, owner));
}

TEST_F(ReadOnlyTableTest, ASaveGivenUpWhenOfferedKeepsTheRules) {
  ui.ExpectMessageBox(u"テーブルが変更されています。\n読み込む前に保存しますか？", u"確認", Buttons::YesNoCancel,
                      Icon::Question, Answer::Yes)
      .ExpectMessageBox(kReadOnlyQuestion, u"確認", Buttons::YesNo, Icon::Question, Answer::No);
  EXPECT_FALSE(table.OfferToSaveChanges(rules, owner));
  EXPECT_EQ(Saved(original), kOriginal);
}

class FallBackTest : public ::testing::Test {
 protected:
  void SetUp() override { rules_.AppendRule(u"held", u"x"); }
  void ExpectNotice() {
    ui_.ExpectMessageBox(u"設定ファイルが存在しなかったため、作成しました。", u"情報", Buttons::Ok, Icon::Information,
                         Answer::Ok, Owner::None);
  }

  TempDir exe_;
  RuleState rules_;
  GTestInteraction ui_;
  TableFileFlow table_{exe_ / "vasksetting.vsk", ui_};
};

TEST_F(FallBackTest, AnExistingTableFileIsKept) {
  table_.SetPath(exe_.CreateFile("mine.vsk", Utf16le(u"file\ny\n")));
  table_.FallBackToDefault(rules_);
  EXPECT_EQ(table_.Path(), exe_ / "mine.vsk");
  EXPECT_EQ(TableRows(rules_), (Rows{{u"held\n", u"x\n"}}));
}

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
  EXPECT_EQ(rules_.RuleCount(), 0);
  EXPECT_EQ(exe_.Read("vasksetting.vsk"), "");
}

}  // namespace
}  // namespace vask
