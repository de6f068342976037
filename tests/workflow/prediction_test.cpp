// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/workflow/prediction.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "core/workflow/list_operations.h"
#include "core/workflow/scan.h"
#include "core/workflow/shell_menu.h"
#include "support/folder_snapshot.h"
#include "support/rule_rows.h"
#include "workflow_fixture.h"

namespace vask::testing {
namespace {

using Names = std::vector<std::string>;

// A row the batch passes over: a copy of what Row makes, with its tick taken off. It still counts
// in the cases, since its file goes on holding the old name.
CandidateRow Unticked(std::string new_name, std::string old_name) {
  CandidateRow row = Row(std::move(new_name), std::move(old_name));
  row.Checked = false;
  return row;
}

// A row as a finished rename leaves it, old and new name alike. No further rename is predicted for
// it, but another row that wants its name must clash with it.
CandidateRow Completed(std::string name) {
  return CandidateRow{.NewName = name, .OldName = name, .Result = RowResult::Success, .Status = RowStatus::Completed};
}

// No result is predicted, so RenameAndCompare expects such a row to keep the result it had before
// the batch.
const RowPrediction kSkipped{};
const RowPrediction kFine{.Result = RowResult::Success};
const RowPrediction kSourceMissing{.Result = RowResult::SourceMissing};
const RowPrediction kInvalid{.Result = RowResult::NameInvalid};
// The clash row is the one whose file holds the wanted name when this row's turn comes; kNoRow
// stands for a file that no row of the list accounts for.
RowPrediction Taken(std::size_t clash_row = kNoRow) { return {.Result = RowResult::NameTaken, .ClashRow = clash_row}; }

// A folder holding `files` and `folders`, the rows listed from it, then each
// of `edits` typed in place (row, new name); the predictions expected then.
struct PredictionCase {
  // Names the case in the test's name too, so it must be unique and hold only letters, digits and
  // underscores.
  const char* label;
  Names files, folders;
  std::vector<CandidateRow> rows;
  // Applied in order, with the predictions read after each one, so a later edit may take back an
  // earlier one.
  std::vector<std::pair<std::size_t, std::string>> edits;
  // One for each row, as they stand after the last edit.
  std::vector<RowPrediction> expected;
};

void PrintTo(const PredictionCase& c, std::ostream* out) { *out << c.label; }

// Ties predictions to outcomes: a test reads the predictions, then runs the real batch on the
// temporary folder and compares row by row.
class Prediction : public WorkflowTest {
 protected:
  std::vector<RowPrediction> Predictions() const {
    std::vector<RowPrediction> predictions;
    for (std::size_t i = 0; i < list_.Size(); ++i) predictions.push_back(list_.Predicted(i));
    return predictions;
  }

  // Renames as the user would and checks that each row of the batch ends
  // with the result predicted for it.
  void RenameAndCompare(const std::vector<RowPrediction>& predicted) {
    // Rows without a predicted result are counted in neither number, so the two may add up to less
    // than the list's size.
    int succeeded = 0, failed = 0;
    for (const RowPrediction& p : predicted) {
      succeeded += p.Result == RowResult::Success ? 1 : 0;
      failed += IsPredictedFailure(p) ? 1 : 0;
    }
    // Taken before the batch runs, because the batch writes new results into the rows.
    const std::vector<CandidateRow> before = list_.Rows();
    Rename(succeeded, failed);
    for (std::size_t i = 0; i < predicted.size(); ++i) {
      // A skipped row keeps its old result: a completed one stays Success, an unticked one stays
      // as it was listed.
      const RowResult expected = predicted[i].Result == RowResult::None ? before[i].Result : predicted[i].Result;
      EXPECT_EQ(list_.Row(i).Result, expected) << "row " << i << " " << Printable(before[i].OldName);
    }
  }
};

// The fixture is already a gtest test class, so only the parameter interface is added;
// TestWithParam would bring in a second test base.
class PredictionCases : public Prediction, public ::testing::WithParamInterface<PredictionCase> {};

TEST_P(PredictionCases, PredictWhatTheBatchThenDoes) {
  const PredictionCase& c = GetParam();
  for (const auto& name : c.folders) folder_.CreateDir(name);
  // Each file holds its own name as content.
  for (const auto& name : c.files) folder_.CreateFile(name, name);
  ListRows(c.rows);
  Predictions();  // the edits then follow from predictions already made
  for (const auto& [row, name] : c.edits) {
    // Goes through Update, as the list has to learn of the change to bring its predictions up to
    // date.
    list_.Update(row, [&](CandidateRow& r) { r.NewName = name; });
    Predictions();
  }
  EXPECT_EQ(Predictions(), c.expected);
  // The list's own count of failures must agree with the rows' predictions, edits included.
  EXPECT_EQ(list_.PredictedFailures(),
            static_cast<std::size_t>(std::count_if(c.expected.begin(), c.expected.end(), IsPredictedFailure)));
  RenameAndCompare(c.expected);
}

// One byte more than the 255 that common Linux file systems allow in a name.
const std::string kTooLong(256, 'n');

// Rows are renamed in list order, so each prediction depends on what the rows above it did. With
// a→b before b→c, row 0 finds b still held by row 1 and fails, while row 1 succeeds; in the other
// order both succeed. A failed row keeps its old name taken: once x→z is edited to x→y, it clashes
// with row 1's y, and row 1's y→x then clashes with the x that never moved.
INSTANTIATE_TEST_SUITE_P(
    Cases, PredictionCases,
    ::testing::Values(
        PredictionCase{"DuplicatesAmongRows",
                       {"a", "c", "e"},
                       {},
                       {Row("x", "a"), Row("x", "c"), Row("x", "e")},
                       {},
                       {kFine, Taken(0), Taken(0)}},
        PredictionCase{"NameHeldByAnUntouchedFile", {"a", "x"}, {}, {Row("x", "a")}, {}, {Taken()}},
        PredictionCase{"ChainInWorkingOrder", {"a", "b"}, {}, {Row("c", "b"), Row("b", "a")}, {}, {kFine, kFine}},
        PredictionCase{"ChainInTheOtherOrder", {"a", "b"}, {}, {Row("b", "a"), Row("c", "b")}, {}, {Taken(1), kFine}},
        PredictionCase{"Swap", {"a", "b"}, {}, {Row("b", "a"), Row("a", "b")}, {}, {Taken(1), Taken(0)}},
        PredictionCase{
            "UntickedRowKeepsItsName", {"a", "b"}, {}, {Unticked("c", "b"), Row("b", "a")}, {}, {kSkipped, Taken(0)}},
        PredictionCase{
            "UntickedRowLeavesTheNameFree", {"a", "c"}, {}, {Unticked("x", "a"), Row("x", "c")}, {}, {kSkipped, kFine}},
        PredictionCase{
            "EditMakesAClash", {"a", "c"}, {}, {Row("x", "a"), Row("y", "c")}, {{1, "x"}}, {kFine, Taken(0)}},
        PredictionCase{"EditClearsAClash",
                       {"a", "c", "e"},
                       {},
                       {Row("x", "a"), Row("x", "c"), Row("x", "e")},
                       {{0, "z"}},
                       {kFine, kFine, Taken(1)}},
        PredictionCase{"EditTurnsAChainIntoASwap",
                       {"a", "b"},
                       {},
                       {Row("b", "a"), Row("c", "b")},
                       {{1, "a"}},
                       {Taken(1), Taken(0)}},
        PredictionCase{"EditOntoAnUntouchedFileAndBack",
                       {"a", "b", "f"},
                       {},
                       {Row("x", "a"), Row("y", "b")},
                       {{0, "f"}, {1, "x"}, {0, "x"}},
                       {kFine, Taken(0)}},
        PredictionCase{"EditKeepsAFileALaterRowMovedOnto",
                       {"x", "y"},
                       {},
                       {Row("z", "x"), Row("x", "y")},
                       {{0, "y"}},
                       {Taken(1), Taken(0)}},
        PredictionCase{
            "CompletedRowHoldsItsName", {"b", "c"}, {}, {Completed("b"), Row("b", "c")}, {}, {kSkipped, Taken(0)}},
        PredictionCase{
            "InvalidNames",
            {"a", "b", "c", "d", "e", "f"},
            {"sub"},
            {Row("", "a"), Row(".", "b"), Row("..", "c"), Row("sub/x", "d"), Row("l\nf", "e"), Row(kTooLong, "f")},
            {},
            {kInvalid, kInvalid, kInvalid, kInvalid, kInvalid, kInvalid}},
        PredictionCase{"FolderOfTheNewName", {"a"}, {"d"}, {Row("d", "a")}, {}, {kInvalid}},
        PredictionCase{"SourceGone", {}, {}, {Row("x", "gone")}, {}, {kSourceMissing}},
        PredictionCase{
            "SourceMovedAwayByAnEarlierRow", {"a"}, {}, {Row("b", "a"), Row("c", "a")}, {}, {kFine, kSourceMissing}}),
    [](const auto& info) { return std::string(info.param.label); });

// The rows come without a listing of the folder. Here a is absent and x exists, so a prediction
// made anyway would show up as a failure.
TEST_F(Prediction, NothingIsPredictedWithoutAListing) {
  folder_.CreateFile("x");
  list_.Replace(folder_.Path(), {Row("x", "a")});
  EXPECT_EQ(list_.Predicted(0), kSkipped);
  EXPECT_EQ(list_.PredictedFailures(), 0u);
}

// In the batch a→b fails because b is still there, then b→c succeeds. Neither row is ticked
// afterwards, so flipping row 0 ticks it for another try.
TEST_F(Prediction, FollowsTheRenamesOfABatch) {
  folder_.CreateFile("a");
  folder_.CreateFile("b");
  ListRows({Row("b", "a"), Row("c", "b")});
  Rename(1, 1);
  EXPECT_EQ(Predictions(), (std::vector<RowPrediction>{kSkipped, kSkipped}));
  FlipChecks(list_, {0});  // b is free now
  EXPECT_EQ(Predictions(), (std::vector<RowPrediction>{kFine, kSkipped}));
  RenameAndCompare({kFine, kSkipped});
}

TEST_F(Prediction, FollowsTheFilesMovedToTheTrash) {
  folder_.CreateFile("a");
  folder_.CreateFile("x");
  ListRows({Row("x", "a"), Unticked("y", "x")});
  // Read before the deletion, so that the later prediction has to be changed and is not simply
  // made for the first time.
  EXPECT_EQ(list_.Predicted(0), Taken(1));
  // A trash that really removes the files, so the folder and the list can be compared with what
  // the user would see.
  ui_.SetTrash([](const std::vector<std::string>& paths) {
    for (const auto& path : paths) ::remove(path.c_str());
    return paths;
  });
  ui_.ExpectMessageBox(u"このファイルをごみ箱に移動しますか？\nx", u"ファイルの削除", Buttons::YesNo, Icon::Warning,
                       Answer::Yes);
  InvokeShellMenu(list_, {1}, ShellMenuMode::Delete, ui_);
  // The deleted row is gone from the list, and x is free for the row that is left.
  ASSERT_EQ(list_.Size(), 1u);
  EXPECT_EQ(list_.Predicted(0), kFine);
}

// The undo lists the renames last first: row 0 is d→c, stopped by the new c that belongs to no
// row, and row 1 is b→a, whose file b was removed.
TEST_F(Prediction, TheUndoListingIsPredictedToo) {
  folder_.CreateFile("a");
  folder_.CreateFile("c");
  ListRows({Row("b", "a"), Row("d", "c")});
  Rename(2, 0);
  ::unlink((folder_ / "b").c_str());
  folder_.CreateFile("c");  // the name d goes back to is taken again
  Undo();
  EXPECT_EQ(Predictions(), (std::vector<RowPrediction>{Taken(), kSourceMissing}));
  RenameAndCompare(Predictions());
}

// Both forms of one name look the same; the rules treat them as one.
TEST_F(Prediction, AFolderHoldingBothFormsOfANameGivesOneClash) {
  // One code point against か followed by the combining voiced sound mark: different bytes, so the
  // folder can hold both files.
  const std::string composed = "が.txt", decomposed = "か\u3099.txt";
  folder_.CreateFile(composed, "composed");
  folder_.CreateFile(decomposed, "decomposed");
  // The bare か must not match the rule, though the decomposed name starts with the same bytes.
  folder_.CreateFile("か.txt", "other");
  RuleState rules;
  SetRuleRows(rules, {{u"が", u"ガ"}});
  auto scanned = ScanRows(folder_.Path(), rules);
  ASSERT_TRUE(scanned);
  ASSERT_EQ(scanned->Rows.size(), 2u);
  EXPECT_EQ(scanned->Rows[0].OldName, decomposed);  // listed in byte order: か before が
  EXPECT_EQ(scanned->Rows[1].OldName, composed);
  list_.Replace(folder_.Path(), std::move(scanned->Rows), std::move(scanned->Listing));
  // Both rows want ガ.txt. Row 0 gets it, and row 1 clashes with row 0.
  EXPECT_EQ(Predictions(), (std::vector<RowPrediction>{kFine, Taken(0)}));
  RenameAndCompare(Predictions());
  // The contents show which file moved: the clash overwrote nothing.
  EXPECT_EQ(Snapshot(folder_), (FolderSnapshot{{"ガ.txt", "decomposed"}, {composed, "composed"}, {"か.txt", "other"}}));
}

// A link is an entry of its own: listed and renamed itself, whatever it
// names, and never followed. A link to a folder is a folder.
class LinkPrediction : public Prediction {
 protected:
  // The target is stored as text and need not exist. A failed assertion leaves only this helper,
  // not the test that called it.
  void Link(const std::string& target, const std::string& name) {
    ASSERT_EQ(::symlink(target.c_str(), (folder_ / name).c_str()), 0);
  }
  // Reads the text stored in the link, so it works for a dangling link as well.
  std::string Target(const std::string& name) const { return std::filesystem::read_symlink(folder_ / name).string(); }
  // Scans the folder with the rule `pattern` → `format` into the list.
  void ScanWith(std::u16string pattern, std::u16string format) {
    RuleState rules;
    SetRuleRows(rules, {{std::move(pattern), std::move(format)}});
    auto scanned = ScanRows(folder_.Path(), rules);
    ASSERT_TRUE(scanned);
    list_.Replace(folder_.Path(), std::move(scanned->Rows), std::move(scanned->Listing));
  }
  // Old name first, the reverse of the order in which Row takes its arguments.
  std::vector<std::pair<std::string, std::string>> Pairs() const {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const auto& row : list_.Rows()) pairs.emplace_back(row.OldName, row.NewName);
    return pairs;
  }
};

TEST_F(LinkPrediction, ADanglingLinkIsListedAndRenamedItself) {
  Link("nowhere", "d.txt");
  ScanWith(u"\\.txt$", u".doc");
  EXPECT_EQ(Pairs(), (decltype(Pairs()){{"d.txt", "d.doc"}}));
  EXPECT_EQ(Predictions(), (std::vector<RowPrediction>{kFine}));
  RenameAndCompare(Predictions());
  EXPECT_EQ(folder_.Names(), (Names{"d.doc"}));
  EXPECT_EQ(Target("d.doc"), "nowhere");
}

// Row 0 moves a.txt away, so l.txt dangles when its own turn comes. A check that followed the link
// would wrongly report a missing source.
TEST_F(LinkPrediction, ALinkWhoseFileAnEarlierRowRenamedIsRenamedItself) {
  folder_.CreateFile("a.txt", "file");
  Link("a.txt", "l.txt");
  ScanWith(u"\\.txt$", u".doc");
  EXPECT_EQ(Pairs(), (decltype(Pairs()){{"a.txt", "a.doc"}, {"l.txt", "l.doc"}}));
  EXPECT_EQ(Predictions(), (std::vector<RowPrediction>{kFine, kFine}));
  RenameAndCompare(Predictions());
  EXPECT_EQ(folder_.Names(), (Names{"a.doc", "l.doc"}));
  EXPECT_EQ(folder_.Read("a.doc"), "file");
  EXPECT_EQ(Target("l.doc"), "a.txt");
  // The undo finds the link, dangling now, under its new name.
  Undo();
  // Last rename first, so the link goes back while its target is still missing.
  EXPECT_EQ(Pairs(), (decltype(Pairs()){{"l.doc", "l.txt"}, {"a.doc", "a.txt"}}));
  EXPECT_EQ(Predictions(), (std::vector<RowPrediction>{kFine, kFine}));
  RenameAndCompare(Predictions());
  // Reading through the link works again, as a.txt is back under its old name.
  EXPECT_EQ(folder_.Read("l.txt"), "file");
}

TEST_F(LinkPrediction, ALinkToAFolderIsAFolder) {
  folder_.CreateDir("sub");
  folder_.CreateFile("a.txt");
  Link("sub", "s.txt");
  ScanWith(u"\\.txt$", u".doc");
  // The link s.txt fits the pattern, yet it is not listed, just as the folder it leads to would
  // not be.
  EXPECT_EQ(Pairs(), (decltype(Pairs()){{"a.txt", "a.doc"}}));
  list_.Update(0, [](CandidateRow& row) { row.NewName = "s.txt"; });
  // Invalid and not taken, the same result as for the name of a real folder.
  EXPECT_EQ(Predictions(), (std::vector<RowPrediction>{kInvalid}));
  RenameAndCompare(Predictions());
}

// The name a dangling link holds is taken, as any file's.
TEST_F(LinkPrediction, TheNameOfADanglingLinkIsTaken) {
  folder_.CreateFile("a");
  Link("nowhere", "x");
  ListRows({Row("x", "a")});
  // The link is not in the list, so the clash names no row.
  EXPECT_EQ(Predictions(), (std::vector<RowPrediction>{Taken()}));
  RenameAndCompare(Predictions());
  EXPECT_EQ(Target("x"), "nowhere");
}

// A rename the system refuses for its name is no missing source, link or not.
TEST_F(LinkPrediction, ADanglingLinkGivenAnInvalidNameIsThere) {
  Link("nowhere", "d");
  ListRows({Row(kTooLong, "d")});
  // The link's own entry is what counts as the source; its absent target must not turn this into
  // SourceMissing.
  EXPECT_EQ(Predictions(), (std::vector<RowPrediction>{kInvalid}));
  RenameAndCompare(Predictions());
}

// Thousands of rows over few names, so chains, swaps and clashes abound: the
// predictions followed through each change, of a few rows or of many, must
// be those worked out afresh from the rows as they stand.
class PredictionFollowsChanges : public Prediction {
 protected:
  // The files exist only in the listing: the even names f0 to f4998, and f13 as a folder. Row i
  // turns f<i> into f<(7i+3) mod 5000>, so row 0 aims at f3, the old name of row 3, and row 1430
  // aims at the folder f13.
  void SetUp() override {
    for (int i = 0; i < 5000; i += 2) listing_.Add("f" + std::to_string(i), false);
    listing_.Add("f13", true);
    std::vector<CandidateRow> rows;
    for (int i = 0; i < 4000; ++i)
      rows.push_back(Row("f" + std::to_string((i * 7 + 3) % 5000), "f" + std::to_string(i)));
    list_.Replace(folder_.Path(), rows, listing_);
    // Makes the first predictions now, so that the tests' changes have to be followed from them.
    list_.PredictedFailures();
  }

  // Builds a second list from the present rows and the first listing, and compares the count and
  // each row. This holds only while the tests rename no files, since the listing is never read
  // again.
  void ExpectAsFresh(const std::string& after) {
    CandidateList fresh;
    fresh.Replace(folder_.Path(), list_.Rows(), listing_);
    ASSERT_EQ(list_.PredictedFailures(), fresh.PredictedFailures()) << after;
    for (std::size_t i = 0; i < list_.Size(); ++i)
      ASSERT_EQ(list_.Predicted(i), fresh.Predicted(i)) << after << ", row " << i;
  }

  // Gives first, first + n and so on, below count: EveryNth(5, 1, 12) is 1, 6, 11. The step n must
  // not be 0, or the loop would not end.
  static std::vector<std::size_t> EveryNth(std::size_t n, std::size_t first, std::size_t count) {
    std::vector<std::size_t> rows;
    for (std::size_t i = first; i < count; i += n) rows.push_back(i);
    return rows;
  }

  files::PackedListing listing_;
};

TEST_F(PredictionFollowsChanges, ChecksOfFewAndManyRows) {
  // Makes sure the rows really hold many failures; without them the comparisons would prove
  // little.
  ASSERT_GT(list_.PredictedFailures(), 100u);
  FlipChecks(list_, {17});
  ExpectAsFresh("one row unticked");
  // Flips 1334 of the 4000 rows, against the single row before.
  FlipChecks(list_, EveryNth(3, 0, list_.Size()));
  ExpectAsFresh("every third row flipped");
  UncheckAllRows(list_);
  ExpectAsFresh("every row unticked");
  FlipChecks(list_, EveryNth(40, 5, list_.Size()));
  ExpectAsFresh("every fortieth row ticked");
  CheckAllRows(list_);
  ExpectAsFresh("every row ticked");
}

TEST_F(PredictionFollowsChanges, RemovalsAndEditsOnEitherSideOfThem) {
  // The rows behind each removed one move up, so the row numbers used from here on are the new
  // ones.
  RemoveRows(list_, EveryNth(5, 1, list_.Size()));
  ExpectAsFresh("every fifth row removed");
  FlipChecks(list_, {2, 700, 701});
  ExpectAsFresh("three rows flipped after the removal");
  // No prediction is read until after the removal, so the pending changes must move with their
  // rows: removing 0, 7, 14, 21 and 28 turns row 30 into row 25.
  list_.Update(30, [](CandidateRow& row) { row.NewName = "f2"; });
  FlipChecks(list_, {31, 2000});
  RemoveRows(list_, EveryNth(7, 0, list_.Size()));
  ExpectAsFresh("rows edited and flipped, then some removed, before the predictions were read");
  list_.UpdateEach(EveryNth(4, 0, list_.Size()),
                   [](CandidateRow& row, std::size_t k) { row.NewName = "f" + std::to_string(k * 11 % 5000); });
  ExpectAsFresh("the new names of every fourth row edited");
  // A step of 1 takes every row; the empty list must then count no failures.
  RemoveRows(list_, EveryNth(1, 0, list_.Size()));
  ExpectAsFresh("every row removed");
}

}  // namespace
}  // namespace vask::testing
