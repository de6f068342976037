// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/workflow/scan.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <iterator>
#include <stop_token>

#include <gtest/gtest.h>

#include "core/platform/codepage.h"
#include "core/platform/codepage_select.h"
#include "core/platform/file_paths.h"
#include "core/platform/folder_listing.h"
#include "core/workflow/parallel_scan.h"
#include "support/gtest_reporter.h"
#include "support/rule_rows.h"
#include "support/temp_dir.h"
#include "workflow_fixture.h"

namespace vask::testing {
namespace {

using Names = std::vector<std::string>;
// Each test gets fresh temporary folders and an empty list, and every box or dialog it should
// raise is queued on `ui_` before the scan runs. `ScanFolder` then drives the command, and the
// test reads `list_` and `current_` to see what changed.
class Scan : public ::testing::Test {
 protected:
  void SetRules(const RuleRows& rows) { SetRuleRows(rules_, rows); }
  // Queues the closing message of a scan, so it must be called before the scan that shows it.
  void ExpectResult(std::u16string text) {
    ui_.ExpectMessageBox(std::move(text), u"結果", Buttons::Ok, Icon::Information, Answer::Ok);
  }
  std::vector<std::pair<std::string, std::string>> Pairs() const {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const auto& row : list_.Rows()) pairs.emplace_back(row.OldName, row.NewName);
    return pairs;
  }
  // Rows of an earlier scan somewhere else, which a refused scan must keep.
  void ListEarlierRows() { list_.Replace(earlier_.Path(), {Row("y", "x")}); }
  // The size is asserted because `Row(0)` below needs a row to exist. A failed assert leaves this
  // helper only, and the calling test runs on.
  void ExpectEarlierRowsKept() {
    EXPECT_EQ(list_.ListedFolder(), earlier_.Path());
    ASSERT_EQ(list_.Size(), 1u);
    EXPECT_EQ(list_.Row(0).OldName, "x");
  }

  // `folder_` must stay declared before `current_`, whose initializer reads its path: members are
  // built in the order of declaration.
  TempDir folder_, earlier_;
  RuleState rules_;
  std::string current_ = folder_.Path();
  CandidateList list_;
  GTestInteraction ui_;
  std::vector<std::string> own_files_;  // the program's own files, never listed

  // The scan command as the program runs it: the folder, then the listing.
  void ScanFolder(bool pick_folder) {
    // No folder means the user cancelled or the rules were refused, and then neither `current_`
    // nor the list is touched. Once a folder is given, `current_` takes it before the listing is
    // tried, so it holds that folder even if the listing fails.
    std::optional<std::string> folder = ChooseScanFolder(rules_, current_, pick_folder, ui_);
    if (!folder) return;
    current_ = *folder;
    ScanIntoList(current_, rules_, list_, ui_, own_files_);
  }
};

struct RefusalCase {
  const char* label;
  RuleRows rules;
  std::u16string error;
};
// GoogleTest finds this by argument lookup and prints the label for a case in its messages,
// instead of a dump of the bytes of the struct.
void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.label; }

// The bool of the tuple is the `pick_folder` argument, so each refusal is tried both as a plain
// scan and as an open with the file dialog.
class ScanRefusal : public Scan, public ::testing::WithParamInterface<std::tuple<RefusalCase, bool>> {};

// Refused before the file dialog: nothing is asked and nothing changes.
TEST_P(ScanRefusal, ChangesNothing) {
  const auto& [c, pickFolder] = GetParam();
  SetRules(c.rules);
  ListEarlierRows();
  // A path that no scan in this test reads: it only has to differ from the other folders, so that
  // a change to `current_` would show.
  current_ = "/elsewhere";
  ui_.ExpectMessageBox(c.error, u"エラー", Buttons::Ok, Icon::Error, Answer::Ok);

  ScanFolder(pickFolder);
  EXPECT_EQ(current_, "/elsewhere");
  ExpectEarlierRowsKept();
}

// Two cases times two bools give four tests. In the second case "(" does not compile and the other
// pattern is empty, so rows exist but none of them can be used.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScanRefusal,
    ::testing::Combine(::testing::Values(RefusalCase{"EmptyTable", {}, u"正規表現テーブルが存在しません。"},
                                         RefusalCase{"NoValidRule",
                                                     {{u"(", u"x"}, {u"", u"y"}},
                                                     u"有効な正規表現テーブルが存在しません。"}),
                       ::testing::Bool()),
    [](const auto& info) {
      // Builds names such as "EmptyTableOpen" and "NoValidRuleScan". They must be unique and made
      // of letters, digits or underscores.
      return std::string(std::get<0>(info.param).label) + (std::get<1>(info.param) ? "Open" : "Scan");
    });

// A folder whose path the system does not take is named in the error.
TEST_F(Scan, AFolderPathTooLongIsReportedWithTheFolder) {
  SetRules({{u"a", u"b"}});
  ListEarlierRows();
  // The last part alone is PATH_MAX bytes long, so the whole path is over the limit wherever the
  // temporary folder lies.
  current_ = folder_.Path() + "/" + std::string(PATH_MAX, 'd');
  ui_.ExpectMessageBox(u"フォルダのパスが長すぎます。\n" + codepage::ToWide(current_), u"エラー", Buttons::Ok,
                       Icon::Error, Answer::Ok);
  ScanFolder(false);
  ExpectEarlierRowsKept();
}

TEST_F(Scan, InvalidRulesAreCountedAndCancelChangesNothing) {
  // The second pattern is an unclosed bracket, which makes the count of 1 in the warning. The
  // first rule is valid, so the scan may still go on if the user agrees.
  SetRules({{u"a", u"b"}, {u"[", u"c"}});
  folder_.CreateFile("a");
  ListEarlierRows();
  ui_.ExpectMessageBox(u"不正のある1個の正規表現は処理されません。", u"警告", Buttons::OkCancel, Icon::Warning,
                       Answer::Cancel);
  ScanFolder(true);  // no file dialog after Cancel
  ExpectEarlierRowsKept();

  // The same warning comes again on the next scan. Answered with Ok, it lets the scan run with the
  // valid rule alone, which turns "a" into "b".
  ui_.ExpectMessageBox(u"不正のある1個の正規表現は処理されません。", u"警告", Buttons::OkCancel, Icon::Warning,
                       Answer::Ok);
  ExpectResult(u"マッチするファイルが1個ありました。");
  ScanFolder(false);
  EXPECT_EQ(Pairs(), (decltype(Pairs()){{"a", "b"}}));
}

TEST_F(Scan, ListsTheFilesWhoseNamesChangeAsCheckedPendingRows) {
  // The third rule empties a name: "drop-me" becomes "", which still differs from the old name and
  // is therefore listed. "same.png" is changed by no rule and stays out.
  SetRules({{u"\\.jpeg$", u".jpg"}, {u"^IMG", u"img"}, {u"^drop.*", u""}});
  for (const char* name : {"b.jpeg", "A.jpeg", ".hidden.jpeg", "IMG_1.png", "same.png", "drop-me"}) {
    folder_.CreateFile(name);
  }
  // The folder's own name matches the first rule, and so does the file inside it. Neither may be
  // listed, which the count of 5 confirms.
  folder_.CreateDir("folder.jpeg");
  folder_.CreateFile("folder.jpeg/inner.jpeg");
  ListEarlierRows();
  ExpectResult(u"マッチするファイルが5個ありました。");

  ScanFolder(false);
  EXPECT_EQ(list_.ListedFolder(), folder_.Path());
  EXPECT_EQ(Pairs(), (decltype(Pairs()){{".hidden.jpeg", ".hidden.jpg"},
                                        {"A.jpeg", "A.jpg"},
                                        {"b.jpeg", "b.jpg"},
                                        {"drop-me", ""},
                                        {"IMG_1.png", "img_1.png"}}));
  for (const auto& row : list_.Rows()) {
    EXPECT_TRUE(row.Checked);
    EXPECT_EQ(row.Status, RowStatus::Pending);
    EXPECT_EQ(row.Result, RowResult::None);
  }
  // A scan also moves the process into the folder it listed, so any relative path used afterwards
  // is resolved from there.
  char cwd[PATH_MAX];
  ASSERT_TRUE(::getcwd(cwd, sizeof cwd));
  EXPECT_EQ(std::string(cwd), folder_.Path());
}

// The program's own files lie in the folder scanned: no rule ever lists them,
// under their own names or any other (a hard link).
TEST_F(Scan, NeverListsTheProgramsOwnFiles) {
  // Between them these rules would change each name created below, for example "vasklog.vbk" to
  // "vasklog_old.vbk". A file missing from the rows is thus missing because it was excluded, not
  // because no rule matched.
  SetRules({{u"^(.*)\\.(\\w+)$", u"$1_old.$2"}, {u"^vaskrenamer$", u"renamed"}});
  const std::vector<std::string> own = {folder_ / "vaskrenamer.ini", folder_ / "vasksetting.vsk",
                                        folder_ / "vaskfav.dat",     folder_ / "vasklog.vbk",
                                        folder_ / "vaskrenamer",     folder_ / "mine.vsk"};
  for (const std::string& path : own) folder_.CreateFile(files::ExtractFileName(path), path);
  // The link has a name that is not in `own_files_` but is the same file on disk, so comparing
  // paths alone would let "settings.ini" through.
  ASSERT_EQ(::link((folder_ / "vaskrenamer.ini").c_str(), (folder_ / "settings.ini").c_str()), 0);
  folder_.CreateFile("photo.jpg");
  own_files_ = own;
  ExpectResult(u"マッチするファイルが1個ありました。");

  ScanFolder(false);
  EXPECT_EQ(Pairs(), (decltype(Pairs()){{"photo.jpg", "photo_old.jpg"}}));
}

// The rows belong to the folder the scan read: one made at its path before the
// rename is never entered.
TEST_F(Scan, RowsBelongToTheFolderTheScanRead) {
  SetRules({{u"a", u"b"}});
  const std::string listed = folder_.CreateDir("photos");
  folder_.CreateFile("photos/a", "scanned");
  current_ = listed;
  ExpectResult(u"マッチするファイルが1個ありました。");
  ScanFolder(false);
  // The rename keeps the folder's identity and changes only its path. The new "photos" then holds
  // a file with the same name "a", so a rename that went by path would succeed on the wrong file.
  ASSERT_EQ(::rename(listed.c_str(), (folder_ / "moved").c_str()), 0);
  folder_.CreateDir("photos");
  folder_.CreateFile("photos/a", "new folder");

  // The log goes outside `folder_`, so that the check of the names there at the end sees just the
  // two folders.
  const std::string log = earlier_ / "vasklog.vbk";
  ui_.ExpectMessageBox(u"リネームを行います。", u"確認", Buttons::OkCancel, Icon::Information, Answer::Ok);
  ui_.ExpectMessageBox(u"1個のリネームを行いました。\n(0個のリネームに失敗しました。)", u"結果", Buttons::Ok,
                       Icon::Information, Answer::Ok);
  RenameCheckedRows(list_, log, ui_);
  EXPECT_EQ(folder_.Read("moved/b"), "scanned");
  EXPECT_EQ(folder_.Read("photos/a"), "new folder");
  EXPECT_EQ(folder_.Names(), (Names{"moved", "photos"}));
}

TEST_F(Scan, FolderOfSubfoldersOnlyEmptiesTheList) {
  SetRules({{u"a", u"b"}});
  folder_.CreateDir("a1");
  folder_.CreateDir("a2");
  ListEarlierRows();
  // Finding nothing is a finished scan, not a refused one: the earlier rows are replaced by an
  // empty list that belongs to the new folder.
  ExpectResult(u"マッチするファイルはありませんでした。");

  ScanFolder(false);
  EXPECT_TRUE(list_.Empty());
  EXPECT_EQ(list_.ListedFolder(), folder_.Path());
}

// Stopped before the listing or as the last names are done, the scan leaves
// the rows of the scan before, and says so.
TEST_F(Scan, AStoppedScanKeepsTheRowsAndSaysSo) {
  SetRules({{u"a", u"b"}});
  for (const char* name : {"a1", "a2", "a3"}) folder_.CreateFile(name);
  // With three files, 0 stops before any name is done and 3 stops when the last one is. Even a
  // scan with all its names done must not replace the rows.
  for (std::size_t done : {0, 3}) {
    SCOPED_TRACE("stopped after " + std::to_string(done));
    ListEarlierRows();
    ExpectResult(u"スキャンを中止しました。");
    StopWhenDone stop(done);
    // Called directly, since `ScanFolder` has no way to pass the stop on.
    ScanIntoList(folder_.Path(), rules_, list_, ui_, own_files_, stop);
    ExpectEarlierRowsKept();
  }
}

TEST_F(Scan, MissingFolderKeepsTheRows) {
  SetRules({{u"a", u"b"}});
  ListEarlierRows();
  current_ = folder_ / "gone";
  ui_.ExpectMessageBox(u"対象となるフォルダが存在しないかファイルが存在しません。", u"エラー", Buttons::Ok, Icon::Error,
                       Answer::Ok);

  ScanFolder(false);
  EXPECT_EQ(current_, folder_ / "gone");
  ExpectEarlierRowsKept();
}

// A relative folder is taken from the working folder once, so that the rename
// and the log name the folder that was listed.
TEST_F(Scan, RelativeFolderIsMadeAbsolute) {
  SetRules({{u"^a", u"b"}});
  folder_.CreateDir("sub");
  folder_.CreateFile("sub/a1");
  // Changes the working folder of the whole process, which is what "sub" is resolved against.
  ASSERT_TRUE(files::SetWorkingFolder(folder_.Path()));
  current_ = "sub";
  ExpectResult(u"マッチするファイルが1個ありました。");

  ScanFolder(false);
  // The scan moves the process into "sub", so a `current_` still holding the relative name would
  // mean "sub/sub" on the next scan.
  EXPECT_EQ(current_, folder_ / "sub");
  EXPECT_EQ(list_.ListedFolder(), folder_ / "sub");
  EXPECT_EQ(Pairs(), (decltype(Pairs()){{"a1", "b1"}}));
}

TEST_F(Scan, SecondScanReplacesEveryRow) {
  SetRules({{u"^a", u"b"}});
  folder_.CreateFile("a1");
  // One finished row and one pending row, to show that a new scan keeps neither, whatever its
  // status.
  CandidateRow done = Row("z", "z");
  done.Status = RowStatus::Completed;
  list_.Replace(folder_.Path(), {done, Row("q", "p")});
  ExpectResult(u"マッチするファイルが1個ありました。");

  ScanFolder(false);
  EXPECT_EQ(Pairs(), (decltype(Pairs()){{"a1", "b1"}}));
}

TEST_F(Scan, OpenTakesTheFolderOfThePickedFile) {
  SetRules({{u"a", u"b"}});
  TempDir picked;
  picked.CreateFile("a.txt");
  current_ = folder_.Path();
  ui_.ExpectFileDialog(picked / "a.txt");
  ExpectResult(u"マッチするファイルが1個ありました。");

  ScanFolder(true);
  EXPECT_EQ(current_, picked.Path());
  EXPECT_EQ(list_.ListedFolder(), picked.Path());
  ASSERT_EQ(ui_.ShownDialogs().size(), 1u);
  EXPECT_EQ(ui_.ShownDialogs()[0].Purpose, FilePurpose::ScanFolder);
}

TEST_F(Scan, OpenCancelledChangesNothing) {
  SetRules({{u"a", u"b"}});
  ListEarlierRows();
  ui_.ExpectFileDialog(std::nullopt);

  ScanFolder(true);
  EXPECT_EQ(current_, folder_.Path());
  ExpectEarlierRowsKept();
}

TEST_F(Scan, OpenAFileAtTheRootScansTheRoot) {
  // The test has no control over what lies in the root folder, so the rule is one that no ordinary
  // name there matches, and the result is the same on any machine.
  SetRules({{u"^no file is named like this$", u"x"}});
  ui_.ExpectFileDialog("/readme.txt");
  ExpectResult(u"マッチするファイルはありませんでした。");

  ScanFolder(true);
  // The folder part of "/readme.txt" has to come out as "/" and not as an empty path.
  EXPECT_EQ(current_, "/");
  EXPECT_EQ(FolderStatusText(current_), u"現在のフォルダ: //*.*");
}

TEST_F(Scan, NamesTheCodePageCannotHoldAreLeftOutWithAWarning) {
  SetRules({{u"txt$", u"dat"}});
  // Neither name is valid UTF-8: the byte FF never occurs in it, and C3 needs a continuation byte
  // where a dot follows. Both end in "txt", so the rule would have matched them.
  folder_.CreateFile("bad\xff.txt");
  folder_.CreateFile("worse\xc3.txt");
  folder_.CreateFile("good.txt");
  // Two boxes in this order: the result counts only the file that was listed, then the warning
  // counts the two left out.
  ExpectResult(u"マッチするファイルが1個ありました。");
  ui_.ExpectMessageBox(u"文字コードで表せない名前のファイルが2個あったため、処理しませんでした。", u"警告", Buttons::Ok,
                       Icon::Warning, Answer::Ok);

  ScanFolder(false);
  EXPECT_EQ(Pairs(), (decltype(Pairs()){{"good.txt", "good.dat"}}));
}

// The scan on one thread, as it has always run: the listing in order, each
// file's name transformed. What the threaded scan must give.
ScannedRows OneThreadScan(const std::string& folder, const RuleState& rules) {
  ScannedRows scanned;
  const auto entries = files::ListFolder(folder);
  for (const auto& entry : *entries) {
    if (entry.IsFolder) continue;
    std::string new_name = rules.TransformName(entry.Name);
    // A name is either listed or, if unchanged, tested for the code page, so no file is counted in
    // both places.
    if (new_name != entry.Name) {
      scanned.Rows.push_back(Row(std::move(new_name), entry.Name));
    } else if (!codepage::RoundTrips(entry.Name)) {
      ++scanned.Unrepresentable;
    }
  }
  return scanned;
}

// A folder of several thousand files, so that the scan shares it out among
// threads: Japanese names in UTF-8 and in Shift-JIS, invalid UTF-8, names of
// letters the other code page lacks, names the rules give up on, names that
// differ in letter case only, and folders.
class ThreadedScan : public ::testing::TestWithParam<const char*> {
 protected:
  static constexpr std::size_t kKindFiles = 3000;
  static constexpr std::size_t kAlikeEach = 60;
  // Names alike in their first eight or sixteen bytes, or in all but letter case.
  static constexpr const char* kAlike[] = {"Screenshot 2024-07-01 at %d.png",
                                           "screenshot 2024-07-01 AT %d.png",
                                           "abcdefgh%d",
                                           "ABCDEFGH%d",
                                           "abcdefghijklmno%d",
                                           "ABCDEFGHijklmnO%d"};
  // 3000 + 60 * 6 = 3360 files. The progress test expects exactly this total, so a change to what
  // `SetUpTestSuite` creates must be matched here.
  static constexpr std::size_t kFiles = kKindFiles + kAlikeEach * std::size(kAlike);

  static void SetUpTestSuite() {
    // Made once and shared by the tests of both code pages, since creating thousands of files is
    // slow. The tests must therefore only read the tree.
    folder_ = new TempDir;
    const char* kinds[] = {
        "写真_%d.JPG",        "IMG_%d.jpeg",  "img_%d.JPEG",        "bad\xff%d.txt",      "\x8e\xca\x90\x5e_%d.JPG",
        "caf\xc3\xa9 %d.JPG", "Notes %d.txt", "\xf0\x9f\x98\x80%d", "cafe\xcc\x81 %d.JPG"};
    char name[96];
    // The nine kinds take turns, and each 250th name is the long one instead: 0, 250 and so on up
    // to 2750, twelve in all. The number in each name keeps the files distinct.
    for (std::size_t i = 0; i < kKindFiles; ++i) {
      // Now and then a name the engine gives up on, which takes it a while.
      const char* kind = i % 250 == 0 ? "%d_xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx" : kinds[i % std::size(kinds)];
      std::snprintf(name, sizeof name, kind, static_cast<int>(i));
      folder_->CreateFile(name);
    }
    for (std::size_t i = 0; i < kAlikeEach; ++i) {
      for (const char* kind : kAlike) {
        std::snprintf(name, sizeof name, kind, static_cast<int>(i));
        folder_->CreateFile(name);
      }
    }
    // These names match the ".JPG" rule, so a folder taken for a file would show up as an extra
    // row. They are not part of `kFiles`.
    for (int i = 0; i < 50; ++i) folder_->CreateDir("dir_" + std::to_string(i) + ".JPG");
  }
  static void TearDownTestSuite() { delete folder_; }
  // The code page is a setting of the whole process. `TearDown` puts UTF-8 back so that tests run
  // afterwards do not inherit Shift-JIS.
  void SetUp() override { ASSERT_TRUE(codepage::SetCodePage(GetParam())); }
  void TearDown() override { codepage::SetCodePage("UTF-8"); }

  static RuleState Rules() {
    RuleState rules;
    // The pattern `(x+x+)+y` is the costly one: no "y" follows the long run of x's, and the nested
    // repeats can divide that run in a huge number of ways before the match fails.
    SetRuleRows(rules, {{u"\\.JPG$", u".jpg"},
                        {u"(?i)^img_", u"photo-"},
                        {u"(x+x+)+y", u"q"},
                        {u"写真", u"photo"},
                        {u"\\d+", u"<$&>"},
                        {u"x{30}$", u""}});
    return rules;
  }

  static TempDir* folder_;
};
TempDir* ThreadedScan::folder_ = nullptr;

TEST_P(ThreadedScan, GivesTheRowsOfAOneThreadScanInTheSameOrder) {
  const RuleState rules = Rules();
  const auto threaded = ScanRows(folder_->Path(), rules);
  ASSERT_TRUE(threaded);
  const ScannedRows expected = OneThreadScan(folder_->Path(), rules);
  EXPECT_FALSE(threaded->Stopped);
  EXPECT_EQ(threaded->Unrepresentable, expected.Unrepresentable);
  // Makes sure the comparison above is not merely zero against zero.
  EXPECT_GT(expected.Unrepresentable, 0);
  ASSERT_EQ(threaded->Rows.size(), expected.Rows.size());
  // The sizes were asserted equal first, so the index is valid in both. Asserting inside the loop
  // ends the test at the first wrong row instead of reporting thousands.
  for (std::size_t i = 0; i < expected.Rows.size(); ++i) {
    ASSERT_EQ(threaded->Rows[i].OldName, expected.Rows[i].OldName) << "row " << i;
    ASSERT_EQ(threaded->Rows[i].NewName, expected.Rows[i].NewName) << "row " << i;
    ASSERT_TRUE(threaded->Rows[i].Checked && threaded->Rows[i].Status == RowStatus::Pending);
  }
}

// Progress goes from nothing to every file, and a stop, requested before the
// scan or while it runs, yields no row at all.
TEST_P(ThreadedScan, ReportsProgressAndYieldsNothingWhenStopped) {
  const RuleState rules = Rules();
  // The callback appends without a lock, so `ScanRows` has to deliver its reports one at a time.
  std::vector<std::pair<std::size_t, std::size_t>> reports;
  const auto scanned = ScanRows(folder_->Path(), rules, {},
                                {{}, [&](std::size_t done, std::size_t total) { reports.emplace_back(done, total); }});
  ASSERT_TRUE(scanned);
  // The first and last reports are checked below, so a third one proves that progress is also told
  // along the way.
  ASSERT_GE(reports.size(), 3u);
  EXPECT_EQ(reports.front(), std::make_pair(std::size_t{0}, kFiles));
  EXPECT_EQ(reports.back(), std::make_pair(kFiles, kFiles));
  // Pairs compare by `done` first, so sorted reports mean that the progress never goes backwards.
  // Equal reports are allowed.
  EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));

  std::stop_source before;
  before.request_stop();
  const auto stopped_before = ScanRows(folder_->Path(), rules, {}, {before.get_token(), {}});
  ASSERT_TRUE(stopped_before);
  EXPECT_TRUE(stopped_before->Stopped);
  EXPECT_TRUE(stopped_before->Rows.empty());

  std::stop_source during;
  const auto stopped_during =
      ScanRows(folder_->Path(), rules, {}, {during.get_token(), [&](std::size_t done, std::size_t) {
                                              // The opening report has `done` at 0 and is passed
                                              // over, so the stop comes once some files have been
                                              // handled. Further requests on the same source have
                                              // no effect.
                                              if (done > 0) during.request_stop();
                                            }});
  ASSERT_TRUE(stopped_during);
  EXPECT_TRUE(stopped_during->Stopped);
  EXPECT_TRUE(stopped_during->Rows.empty());
  // The count of names left out is dropped along with the rows, so a stopped scan gives no partial
  // figures.
  EXPECT_EQ(stopped_during->Unrepresentable, 0);
}

// The parameter is a `const char*`, so it is compared as a `std::string`, by content and not by
// address. The labels are needed because the hyphens in the code page names are not allowed in a
// test name.
INSTANTIATE_TEST_SUITE_P(CodePages, ThreadedScan, ::testing::Values("UTF-8", "windows-932"), [](const auto& info) {
  return std::string(info.param == std::string("UTF-8") ? "Utf8" : "ShiftJis");
});

// A process confined to some of the cores (taskset) scans on one thread each,
// not on one for every core of the machine.
TEST(ScanThreads, OneForEachCoreTheProcessMayRunOn) {
  cpu_set_t usable;
  ASSERT_EQ(::sched_getaffinity(0, sizeof usable, &usable), 0);
  // Core 0 may itself be barred to this process, so the first core in the current mask is looked
  // up.
  int first = 0;
  while (!CPU_ISSET(first, &usable)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);
  // Taken while the mask holds one core. The old mask is put back before anything is checked, so
  // that a failed expectation does not leave the later tests on a single core.
  const std::size_t confined = ScanThreadsFor(1'000'000);
  ASSERT_EQ(::sched_setaffinity(0, sizeof usable, &usable), 0);
  EXPECT_EQ(confined, 1u);
  // A million files are enough to give each usable core a thread, while the hundred below are too
  // few to be shared out at all.
  EXPECT_EQ(ScanThreadsFor(1'000'000), static_cast<std::size_t>(CPU_COUNT(&usable)));
  EXPECT_EQ(ScanThreadsFor(100), 1u) << "a small folder on one thread";
}

TEST(FolderStatusText, JoinsThePatternToTheFolder) {
  EXPECT_EQ(FolderStatusText("/home/user/写真"), u"現在のフォルダ: /home/user/写真/*.*");
  EXPECT_EQ(FolderStatusText("/"), u"現在のフォルダ: //*.*");
}

}  // namespace
}  // namespace vask::testing
