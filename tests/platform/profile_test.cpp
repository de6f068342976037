// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing single keys of an INI file, on real files.

#include <gtest/gtest.h>
#include <unistd.h>

#include "core/platform/file_faults.h"
#include "core/platform/file_reads.h"
#include "core/platform/file_status.h"
#include "core/platform/profile.h"
#include "support/profile_files.h"
#include "support/temp_dir.h"

namespace vask::profile {
namespace {

using testing::TempDir;

// Pins down the exact bytes that INI lookups return and that writes leave behind. The fixture
// gives each test a temporary directory with one INI file, which a test fills, hands by path to
// the read and write functions and then compares as a whole, so a change to a neighbouring line
// shows too. Failures come from injected read and write errors, file modes, a FIFO and an
// oversized file, and there the old content has to survive. Number parsing needs no file and is
// tested without the fixture.
class ProfileTest : public ::testing::Test {
 protected:
  // Injected faults are not held by the fixture, so one that a test left unused could otherwise
  // hit file access in the next test.
  void TearDown() override { files::ClearFaults(); }
  // The name is fixed, so a second call within a test replaces the content behind the same path.
  std::string Ini(std::string_view content) { return dir_.CreateFile("vaskrenamer.ini", content); }
  std::string Content() { return dir_.Read("vaskrenamer.ini"); }
  TempDir dir_;
};

TEST_F(ProfileTest, ReadFindsKeysWhateverTheirCaseAndTrimsValues) {
  // Each line is a trap for the lookup: a key inside a comment, the same key in another section, a
  // repeated key where the first one wins, and SCANDIR2, which merely begins with the key sought.
  // MISSING stands under [NEXT], so a search that ran past the end of its section would find it.
  std::string path =
      Ini("; a comment SCANDIR=/comment\n"
          "[OTHER]\n"
          "SCANDIR=/other\n"
          "[settings]\n"
          "  scandir  =  /home/u/My Photos  \n"
          "SCANDIR=/second\n"
          "SCANDIR2=/longer-key\n"
          ";TABLEFILE=/commented\n"
          "TABLEFILE=\"/q/t.vsk\"\n"
          "SINGLE=' quoted '\n"
          "HALF=\"open\n"
          "EMPTY=\n"
          "EQUALS=a=b\n"
          "\tTAB\t=\tx\t\n"
          "[NEXT]\n"
          "MISSING=/next\n");
  struct Case {
    std::string section, key, expected;
  };
  // Blanks around a value go first, then one matching pair of quotes, so SINGLE keeps the blanks
  // inside its quotes. HALF has no closing quote and keeps the one it has. EQUALS is split at its
  // first equals sign, and EMPTY counts as present, giving an empty string and not the fallback.
  for (const Case& c :
       {Case{"SETTINGS", "SCANDIR", "/home/u/My Photos"}, Case{"Settings", "ScanDir", "/home/u/My Photos"},
        Case{"SETTINGS", "TABLEFILE", "/q/t.vsk"}, Case{"SETTINGS", "SINGLE", " quoted "},
        Case{"SETTINGS", "HALF", "\"open"}, Case{"SETTINGS", "EMPTY", ""}, Case{"SETTINGS", "EQUALS", "a=b"},
        Case{"SETTINGS", "TAB", "x"}, Case{"SETTINGS", "MISSING", "fallback"}, Case{"NOSECTION", "SCANDIR", "fallback"},
        Case{"OTHER", "SCANDIR", "/other"}}) {
    SCOPED_TRACE(c.section + "/" + c.key);
    EXPECT_EQ(ReadString(path, c.section, c.key, "fallback"), c.expected);
  }
  EXPECT_EQ(ReadString(dir_ / "missing.ini", "SETTINGS", "SCANDIR", "fallback"), "fallback");
}

TEST_F(ProfileTest, ReadTakesCrLfFilesAndEndsAValueAtACarriageReturn) {
  std::string path = Ini("[SETTINGS]\r\nSCREENWIDTH=754\r\nSCANDIR=/home/u\r\n");
  EXPECT_EQ(ReadString(path, "SETTINGS", "SCREENWIDTH", ""), "754");
  EXPECT_EQ(ReadString(path, "SETTINGS", "SCANDIR", ""), "/home/u");
  // A lone CR inside a line: the value is never read with a line break in it.
  path = Ini("[SETTINGS]\nSCANDIR=/home/u\r/x\nTABLEFILE=\"/q/t.vsk\" \r TOP=1\n");
  EXPECT_EQ(ReadString(path, "SETTINGS", "SCANDIR", ""), "/home/u");
  // The order of steps matters here: the cut at the CR leaves the quoted path and a blank,
  // trimming removes the blank, and then the quotes match and go. Looking for quotes before the
  // cut would find a 1 at the end and keep them.
  EXPECT_EQ(ReadString(path, "SETTINGS", "TABLEFILE", ""), "/q/t.vsk");
}

TEST_F(ProfileTest, ReadCutsValuesAndFallbacksAt255Bytes) {
  // 300 bytes in all, so a cut value is the slash and 254 letters. The fallback is cut the same
  // way, while a value of exactly 255 bytes stays whole.
  std::string long_value = "/" + std::string(299, 'a');
  std::string path = Ini("[SETTINGS]\nSCANDIR=" + long_value + "\n");
  EXPECT_EQ(ReadString(path, "SETTINGS", "SCANDIR", ""), long_value.substr(0, 255));
  EXPECT_EQ(ReadString(path, "SETTINGS", "TABLEFILE", long_value), long_value.substr(0, 255));
  std::string exact(255, 'b');
  EXPECT_EQ(ReadString(Ini("[SETTINGS]\nK=" + exact + "\n"), "SETTINGS", "K", ""), exact);
}

TEST_F(ProfileTest, WriteChangesOnlyItsOwnLine) {
  const std::string before =
      "; written by hand\n"
      "[Window]\n"
      "SCANDIR=/not/this/one\n"
      "\n"
      "[Settings]\n"
      "UNKNOWN = kept as it is  \n"
      "scandir=/old\n"
      "; trailing comment\n"
      "\n"
      "[Last]\n"
      "X=1\n";
  std::string path = Ini(before);
  ASSERT_TRUE(WriteString(path, "SETTINGS", "SCANDIR", "/new folder"));
  std::string expected = before;
  // 12 is the length of "scandir=/old". The whole line is replaced, so the key takes the caller's
  // spelling, while the section header keeps its own.
  expected.replace(expected.find("scandir=/old"), 12, "SCANDIR=/new folder");
  EXPECT_EQ(Content(), expected);

  ASSERT_TRUE(WriteString(path, "settings", "TABLEFILE", "/t.vsk"));
  // A new key goes after the last line of its section that is not blank, here the trailing
  // comment, so the empty line before [Last] still separates the sections.
  expected.insert(expected.find("\n\n[Last]") + 1, "TABLEFILE=/t.vsk\n");
  EXPECT_EQ(Content(), expected);
  EXPECT_EQ(ReadString(path, "SETTINGS", "TABLEFILE", ""), "/t.vsk");
}

TEST_F(ProfileTest, WriteAddsTheSectionWhenMissing) {
  struct Case {
    std::string name, before, after;
  };
  // A new section is set off by one empty line, except at the start of a file. An unfinished last
  // line is ended first, or the header would be glued to A=1, and added lines take the CRLF ends
  // already in use.
  for (const Case& c :
       {Case{"no file", "", "[SETTINGS]\nSCANDIR=/x\n"}, Case{"empty file", "", "[SETTINGS]\nSCANDIR=/x\n"},
        Case{"other section", "[Other]\nA=1\n", "[Other]\nA=1\n\n[SETTINGS]\nSCANDIR=/x\n"},
        Case{"no final line end", "[Other]\nA=1", "[Other]\nA=1\n\n[SETTINGS]\nSCANDIR=/x\n"},
        Case{"crlf", "[Other]\r\nA=1\r\n", "[Other]\r\nA=1\r\n\r\n[SETTINGS]\r\nSCANDIR=/x\r\n"}}) {
    SCOPED_TRACE(c.name);
    std::string path = dir_ / (c.name + ".ini");
    // Here the write has to create the file itself.
    if (c.name != "no file") dir_.CreateFile(c.name + ".ini", c.before);
    ASSERT_TRUE(WriteString(path, "SETTINGS", "SCANDIR", "/x"));
    EXPECT_EQ(dir_.Read(c.name + ".ini"), c.after);
  }
}

TEST_F(ProfileTest, WriteKeepsCrLfLineEnds) {
  std::string path = Ini("[SETTINGS]\r\nSCANDIR=/old\r\n");
  ASSERT_TRUE(WriteString(path, "SETTINGS", "SCANDIR", "/new"));
  ASSERT_TRUE(WriteString(path, "SETTINGS", "TABLEFILE", "/t.vsk"));
  EXPECT_EQ(Content(), "[SETTINGS]\r\nSCANDIR=/new\r\nTABLEFILE=/t.vsk\r\n");
}

TEST_F(ProfileTest, AValueWithALineBreakNeverBecomesTwoLines) {
  std::string path = Ini("[SETTINGS]\nSCANDIR=/old\n");
  ASSERT_TRUE(WriteString(path, "SETTINGS", "TABLEFILE", "/a\nSCANDIR=/injected"));
  ASSERT_TRUE(WriteString(path, "SETTINGS", "COLUMN0WIDTH", "380\r[OTHER]"));
  // The whole content is compared because a read takes the first match: a second SCANDIR line
  // further down would not show in ReadString.
  EXPECT_EQ(Content(), "[SETTINGS]\nSCANDIR=/old\nTABLEFILE=/a\nCOLUMN0WIDTH=380\n");
  EXPECT_EQ(ReadString(path, "SETTINGS", "SCANDIR", ""), "/old");
}

TEST_F(ProfileTest, WriteThenReadGivesTheValueBack) {
  std::string path = dir_ / "vaskrenamer.ini";
  // The empty value must come back as empty and not as the fallback. The last one holds a byte
  // that is not valid UTF-8, and a semicolon and a hash sign that must not start a comment inside
  // a value.
  for (const std::string value : {"", "0", "-12", "/home/u/日本語 フォルダ", "/odd\xff\\bytes;=#"}) {
    SCOPED_TRACE(value);
    ASSERT_TRUE(WriteString(path, "SETTINGS", "SCANDIR", value));
    EXPECT_EQ(ReadString(path, "SETTINGS", "SCANDIR", "fallback"), value);
  }
}

TEST_F(ProfileTest, WriteLeavesAFileItCannotUseAlone) {
  std::string path = Ini("[SETTINGS]\nSCANDIR=/old\n");
  testing::SetMode(path, 0444);
  EXPECT_FALSE(WriteString(path, "SETTINGS", "SCANDIR", "/new"));
  // Writable again, so that the next two refusals come from the injected errors and not from the
  // mode.
  testing::SetMode(path, 0644);
  files::InjectFault(files::FaultOp::Read, 1, std::errc::io_error);
  EXPECT_FALSE(WriteString(path, "SETTINGS", "SCANDIR", "/new"));
  files::InjectFault(files::FaultOp::Write, 1, std::errc::no_space_on_device);
  EXPECT_FALSE(WriteString(path, "SETTINGS", "SCANDIR", "/new"));
  EXPECT_EQ(Content(), "[SETTINGS]\nSCANDIR=/old\n");
  EXPECT_FALSE(WriteString(dir_ / "missing/vaskrenamer.ini", "SETTINGS", "SCANDIR", "/new"));
}

TEST_F(ProfileTest, WriteStringsFoldsEveryKeyIntoOneReplacement) {
  std::string path = Ini("; mine\n[SETTINGS]\nB=old\n");
  EXPECT_EQ(WriteStrings(path, "SETTINGS", {{"A", "1"}, {"B", "2"}, {"C", "3"}}), files::FileStatus::Done);
  // B is replaced where it stands; A and C are new and follow in the order given.
  EXPECT_EQ(Content(), "; mine\n[SETTINGS]\nB=2\nA=1\nC=3\n");
}

// Whatever keeps a write from happening, the file stays byte for byte and
// the status says why.
TEST_F(ProfileTest, WriteStringsThatCannotWriteLeavesTheFileAndSaysWhy) {
  const std::string before = "[SETTINGS]\nA=old\n";
  std::string path = Ini(before);
  files::InjectFault(files::FaultOp::Write, 1, std::errc::no_space_on_device);
  EXPECT_EQ(WriteStrings(path, "SETTINGS", {{"A", "new"}}), files::FileStatus::Failed);
  EXPECT_EQ(Content(), before);
  files::InjectFault(files::FaultOp::Read, 1, std::errc::io_error);
  EXPECT_EQ(WriteStrings(path, "SETTINGS", {{"A", "new"}}), files::FileStatus::Failed);
  testing::SetMode(path, 0444);
  EXPECT_EQ(WriteStrings(path, "SETTINGS", {{"A", "new"}}), files::FileStatus::ReadOnly);
  EXPECT_EQ(Content(), before);
  // No temporary file may remain after the failed writes. This has to be checked before the FIFO
  // and the large file add their names.
  EXPECT_EQ(dir_.Names(), std::vector<std::string>{"vaskrenamer.ini"});

  // Opening a FIFO for reading normally blocks until a writer comes, so a plain open would hang
  // the test here. It must also still be a FIFO afterwards, not replaced by a regular file.
  testing::MakeFifo(dir_ / "fifo.ini");
  EXPECT_EQ(WriteStrings(dir_ / "fifo.ini", "SETTINGS", {{"A", "new"}}), files::FileStatus::NotRegular);
  EXPECT_TRUE(testing::IsFifoOrDevice(dir_ / "fifo.ini"));
  EXPECT_EQ(ReadString(dir_ / "fifo.ini", "SETTINGS", "A", "fallback"), "fallback");

  std::string large = dir_.CreateFile("large.ini", "[SETTINGS]\nA=old\n");
  // Growing the file by truncate puts it one byte over the limit and leaves its first 16 bytes as
  // they were. The read then gives the fallback although A=old stands at the start: a file over
  // the limit is not read in part.
  ASSERT_EQ(::truncate(large.c_str(), files::kMaxOwnFileBytes + 1), 0);
  EXPECT_EQ(WriteStrings(large, "SETTINGS", {{"A", "new"}}), files::FileStatus::TooLarge);
  EXPECT_EQ(ReadString(large, "SETTINGS", "A", "fallback"), "fallback");
  EXPECT_EQ(files::ReadFileStart(large, 16).Bytes, "[SETTINGS]\nA=old");
}

// A quoted value reads back byte for byte, blanks at its ends, quotes of its
// own and all of its length included.
TEST_F(ProfileTest, QuotedValuesReadBackWhole) {
  std::string path = dir_ / "vaskrenamer.ini";
  // 321 bytes in UTF-8: 1 + 100 + 20 + 200, well past the 255 where ReadString cuts. Byte 255
  // falls among the final letters, so the cut splits no character.
  const std::string long_path = "/" + std::string(100, 'd') + "/写真フォルダ/" + std::string(200, 'e');
  // Blanks at the ends and a surrounding pair of quotes are what reading strips, so Quoted has to
  // protect them. long_path must stay last, since the final check reads the file as the last round
  // left it.
  for (const std::string& value : {std::string("/home/u/folder "), std::string(" /lead"), std::string("\t/tab\t"),
                                   std::string("\"/quoted\""), std::string("'/single'"), std::string("\"/open"),
                                   std::string("/plain"), std::string(""), std::string(" "), long_path}) {
    SCOPED_TRACE(value);
    ASSERT_TRUE(WriteString(path, "SETTINGS", "SCANDIR", Quoted(value)));
    EXPECT_EQ(FindValue(dir_.Read("vaskrenamer.ini"), "SETTINGS", "SCANDIR"), value);
  }
  EXPECT_EQ(Quoted("/plain"), "/plain");
  // A missing key is nullopt, which keeps it apart from a key with an empty value.
  EXPECT_EQ(FindValue("[SETTINGS]\n", "SETTINGS", "SCANDIR"), std::nullopt);
  // What FindString reads stays cut at 255 bytes.
  EXPECT_EQ(FindString(dir_.Read("vaskrenamer.ini"), "SETTINGS", "SCANDIR", ""), long_path.substr(0, 255));
}

TEST(ParseIntTest, ReadsTheLeadingDecimalNumber) {
  struct Case {
    std::string text;
    int value;
  };
  // Leading blanks are skipped, then one sign may come directly before the digits, and the first
  // other character ends the number: "0x1F" stops at the x and gives 0. Values out of range stop
  // at the nearest limit of int, so 2147483648 gives 2147483647, and the twenty nines, too many
  // even for 64 bits, do the same.
  for (const Case& c :
       {Case{"", 0}, Case{"abc", 0}, Case{"754", 754}, Case{" 12x", 12}, Case{"\t 7", 7}, Case{"-5", -5}, Case{"+7", 7},
        Case{"- 5", 0}, Case{"+-5", 0}, Case{"1 2", 1}, Case{"0x1F", 0}, Case{"007", 7}, Case{"2147483647", 2147483647},
        Case{"-2147483648", -2147483647 - 1}, Case{"2147483648", 2147483647}, Case{"99999999999999999999", 2147483647},
        Case{"-99999999999999999999", -2147483647 - 1}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseInt(c.text), c.value);
  }
}

}  // namespace
}  // namespace vask::profile
