// SPDX-License-Identifier: GPL-3.0-or-later
// Random batches on real folders. Whatever the rules, the unticked rows and
// the edited names, a batch never loses or replaces a file, its rows and its
// log tell exactly what it did, each row ends as it was predicted to, an undo
// brings every name back, and a second undo makes the same batch again.
// Random trees, with subfolders and folders included, are renamed and
// undone, also through the history, back to every path they had.
//
// Each case comes from one seed: the first case from VASK_PROPERTY_SEED (a
// fixed one by default), each next one from the seed after. The count is
// VASK_PROPERTY_ITERATIONS (scripts/test.sh --all runs more), shared among
// eight shards; a failing case prints the settings that replay it alone.

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "core/platform/codepage.h"
#include "core/workflow/batch_rename.h"
#include "core/workflow/history_files.h"
#include "core/workflow/prediction.h"
#include "core/workflow/scan.h"
#include "core/workflow/undo.h"
#include "support/folder_snapshot.h"
#include "support/rule_rows.h"
#include "workflow/workflow_fixture.h"

namespace vask::testing {
namespace {

constexpr std::uint64_t kDefaultSeed = 20261216;
constexpr std::uint64_t kDefaultIterations = 1000;
constexpr std::uint64_t kShards = 8;
constexpr std::size_t kNameMax = 255;  // the longest name Linux file systems take, in bytes

std::uint64_t NumberFromEnvironment(const char* name, std::uint64_t fallback) {
  const char* text = std::getenv(name);
  return text && *text ? std::strtoull(text, nullptr, 10) : fallback;
}

// What names and rules are made of: Japanese, spaces, dashes, dots.
const std::vector<std::string> kPieces = {"a", "b", "c", "A", "1", " ", "-", ".", ".txt", "写真", "テスト", "日本 語"};

// The renames a batch should make, worked out on a model of the folder.
struct Expected {
  std::vector<CandidateRow> Rows;
  FolderSnapshot Folder;
  std::vector<std::pair<std::string, std::string>> Renames = {};
  int Succeeded = 0;
  int Failed = 0;
};

// A name a rename can give: not empty, "." or "..", no "/" and not too long.
bool CanBeGiven(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.size() <= kNameMax;
}

// The batch on the model: rows in order, each checked and not completed row
// moved when its file is there, not moved already by this batch, and its new
// name is free.
Expected ExpectedBatch(const std::vector<CandidateRow>& rows, FolderSnapshot folder) {
  Expected expected{.Rows = rows, .Folder = std::move(folder)};
  FolderSnapshot& disk = expected.Folder;
  std::set<std::string> moved;  // the contents of the files moved so far
  for (CandidateRow& row : expected.Rows) {
    if (!row.Checked || row.Status == RowStatus::Completed) continue;
    row.Checked = false;
    const auto source = disk.find(row.OldName);
    const bool sourceIsFile = source != disk.end() && source->second != kFolderMark && !moved.contains(source->second);
    const auto target = disk.find(row.NewName);
    if (sourceIsFile && target == disk.end() && CanBeGiven(row.NewName)) {
      moved.insert(source->second);
      disk[row.NewName.str()] = std::move(source->second);
      disk.erase(source);
      expected.Renames.emplace_back(row.OldName, row.NewName);
      row = {.NewName = row.NewName,
             .OldName = row.NewName,
             .Result = RowResult::Success,
             .Status = RowStatus::Completed,
             .Checked = false};
      ++expected.Succeeded;
      continue;
    }
    row.Status = RowStatus::Failed;
    const bool target_is_file = target != disk.end() && target->second != kFolderMark;
    row.Result = !sourceIsFile    ? RowResult::SourceMissing
                 : target_is_file ? RowResult::NameTaken
                                  : RowResult::NameInvalid;
    ++expected.Failed;
  }
  return expected;
}

// The folder, rules and row edits of one case, drawn from its seed.
class CaseGenerator {
 public:
  explicit CaseGenerator(std::uint64_t seed) : random_(seed) {}

  std::vector<std::string> Names(std::size_t most) {
    std::vector<std::string> names;
    for (std::size_t i = Below(most) + 1; i > 0; --i) {
      std::string name = Name();
      if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
    }
    return names;
  }

  RuleRows Rules() {
    RuleRows rules;
    for (std::size_t i = Below(3) + 1; i > 0; --i) AddRule(rules);
    return rules;
  }

  // Unticks some rows and gives others a new name of the user's choice, one
  // that often collides with or chains onto another name of the folder.
  void EditRows(std::vector<CandidateRow>& rows, const std::vector<std::string>& files,
                const std::vector<std::string>& folders) {
    const std::vector<CandidateRow> scanned = rows;
    for (CandidateRow& row : rows) {
      if (Chance(15)) row.Checked = false;
      if (!Chance(30)) continue;
      switch (Below(7)) {
        case 0: row.NewName = Pick(files); break;
        case 1: row.NewName = Pick(scanned).NewName; break;
        case 2: row.NewName = Pick(scanned).OldName; break;
        case 3: row.NewName = Name(); break;
        case 4: row.NewName = folders.empty() ? "" : Pick(folders); break;
        case 5: row.NewName = Pick(std::vector<std::string>{"", ".", "..", "no such/x"}); break;
        default: row.NewName = std::string(kNameMax + 1, 'n'); break;
      }
    }
  }

  // A small tree below the listed folder: folders up to three deep, each
  // path once, and the files in them; folders come before what they hold.
  std::vector<std::string> TreeFolders() {
    std::vector<std::string> folders;
    for (std::size_t i = Below(6) + 1; i > 0; --i) {
      const std::string parent = folders.empty() || Chance(40) ? "" : Pick(folders);
      if (std::count(parent.begin(), parent.end(), '/') >= 2) continue;
      std::string path = (parent.empty() ? "" : parent + "/") + Name();
      if (std::find(folders.begin(), folders.end(), path) == folders.end()) folders.push_back(std::move(path));
    }
    return folders;
  }
  std::vector<std::string> TreeFiles(const std::vector<std::string>& folders) {
    std::vector<std::string> files;
    for (std::size_t i = Below(12) + 1; i > 0; --i) {
      const std::string folder = Chance(25) ? "" : Pick(folders);
      std::string path = (folder.empty() ? "" : folder + "/") + Name();
      const bool taken = std::find(files.begin(), files.end(), path) != files.end() ||
                         std::find(folders.begin(), folders.end(), path) != folders.end();
      if (!taken) files.push_back(std::move(path));
    }
    return files;
  }

  // Now and then a listed file the user deletes before renaming.
  std::optional<std::string> VanishingFile(const std::vector<CandidateRow>& rows) {
    if (rows.empty() || !Chance(10)) return std::nullopt;
    return Pick(rows).OldName.str();
  }

 private:
  bool Chance(int percent) { return Below(100) < static_cast<std::size_t>(percent); }
  std::size_t Below(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }
  template <class T>
  const T& Pick(const std::vector<T>& items) {
    return items[Below(items.size())];
  }

  // A name the file system takes, sometimes with a leading dash or dot,
  // sometimes exactly as long as a name can be.
  std::string Name() {
    std::string name = Chance(15) ? Pick(std::vector<std::string>{"-", "--", ".", "-rf "}) : "";
    for (std::size_t i = Below(4) + 1; i > 0; --i) name += Pick(kPieces);
    if (Chance(8)) name.resize(kNameMax, 'z');
    if (name == "." || name == "..") name += "x";
    return name;
  }

  static std::u16string Pattern(const std::string& piece) {
    std::u16string pattern;
    for (char16_t c : codepage::ToWide(piece)) {
      if (c < 0x80 && std::ispunct(static_cast<int>(c))) pattern += u'\\';
      pattern += c;
    }
    return pattern;
  }

  // One rule, or three that together swap two pieces: collisions, swaps,
  // chains and cycles of names, names that grow too long and empty names.
  void AddRule(RuleRows& rules) {
    const std::string from = Pick(kPieces);
    const std::string to = Pick(kPieces);
    switch (Below(7)) {
      case 0: rules.push_back({Pattern(from), codepage::ToWide(to)}); break;
      case 1: rules.push_back({u"^" + Pattern(from), codepage::ToWide(to)}); break;
      case 2:
        rules.push_back({Pattern(from), u"@"});
        rules.push_back({Pattern(to), codepage::ToWide(from)});
        rules.push_back({u"@", codepage::ToWide(to)});
        break;
      case 3: rules.push_back({u"^(.*)\\.([^.]*)$", u"$2.$1"}); break;
      case 4: rules.push_back({Pattern(from), u""}); break;
      case 5: rules.push_back({u"$", std::u16string(120, u'y')}); break;
      default: rules.push_back({u"(?i)" + Pattern(from), codepage::ToWide(to)}); break;
    }
  }

  std::mt19937_64 random_;
};

std::string Describe(const std::vector<std::string>& files, const std::vector<std::string>& folders,
                     const RuleRows& rules, const std::vector<CandidateRow>& rows) {
  std::ostringstream out;
  out << "files:";
  for (const auto& name : files) out << ' ' << Printable(name);
  out << "\nfolders:";
  for (const auto& name : folders) out << ' ' << Printable(name);
  out << "\nrules:";
  for (const auto& [before, after] : rules) out << "\n  " << Utf8(before) << "  ->  " << Utf8(after);
  out << "\nrows:";
  for (const auto& row : rows) {
    out << "\n  " << Printable(row.OldName) << " -> " << Printable(row.NewName) << (row.Checked ? "" : " (unticked)");
  }
  return out.str();
}

class RandomBatches : public WorkflowTest {
 protected:
  // Runs one case; false when it failed.
  bool RunCase(std::uint64_t seed) {
    EmptyTheFolders();
    CaseGenerator generate(seed);
    const auto files = generate.Names(10);
    const auto folders = generate.Names(2);
    for (std::size_t i = 0; i < files.size(); ++i) folder_.CreateFile(files[i], "#" + std::to_string(i));
    for (const auto& name : folders) {
      if (!Contains(files, name)) folder_.CreateDir(name);
    }
    const RuleRows ruleRows = generate.Rules();
    SetRuleRows(*rules_, ruleRows);
    auto scanned = ScanRows(folder_.Path(), *rules_);
    if (!scanned) {
      ADD_FAILURE() << "the scan could not read the folder";
      return false;
    }
    std::vector<CandidateRow> edited = scanned->Rows;
    generate.EditRows(edited, files, folders);
    std::string description = Describe(files, folders, ruleRows, edited);
    files::PackedListing listing = std::move(scanned->Listing);
    if (const auto gone = generate.VanishingFile(edited)) {
      std::filesystem::remove(folder_ / *gone);
      description += "\ndeleted before the rename: " + Printable(*gone);
      listing = *files::ListFolderPacked(files::FolderHandle::Open(folder_.Path()));  // what a new scan would list
    }
    ListAndEdit(scanned->Rows, edited, listing);
    CheckCase(edited);
    if (!HasFailure()) return true;
    ADD_FAILURE() << "replay with VASK_PROPERTY_SEED=" << seed << " VASK_PROPERTY_ITERATIONS=1\n" << description;
    return false;
  }

 private:
  static bool Contains(const std::vector<std::string>& files, const std::string& name) {
    return std::find(files.begin(), files.end(), name) != files.end();
  }

  void EmptyTheFolders() {
    for (const auto& name : folder_.Names()) std::filesystem::remove_all(folder_ / name);
    std::filesystem::remove(LogPath());
  }

  // Lists the scanned rows, then makes the user's edits one row at a time,
  // so the predictions follow each edit; they must end as a fresh
  // prediction of the edited rows would be.
  void ListAndEdit(const std::vector<CandidateRow>& scanned, const std::vector<CandidateRow>& edited,
                   const files::PackedListing& listing) {
    list_.Replace(folder_.Path(), scanned, listing);
    list_.PredictedFailures();
    for (std::size_t i = 0; i < edited.size(); ++i) {
      list_.Update(i, [&](CandidateRow& row) { row = edited[i]; });
      list_.PredictedFailures();
    }
    CandidateList fresh;
    fresh.Replace(folder_.Path(), edited, listing);
    for (std::size_t i = 0; i < edited.size(); ++i) {
      EXPECT_TRUE(list_.Predicted(i) == fresh.Predicted(i)) << "row " << i << " followed its edits astray";
    }
  }

  void CheckCase(const std::vector<CandidateRow>& rows) {
    const FolderSnapshot original = Snapshot(folder_);
    const Expected expected = ExpectedBatch(rows, original);
    std::vector<RowPrediction> predicted;
    for (std::size_t i = 0; i < rows.size(); ++i) predicted.push_back(list_.Predicted(i));
    RenameAsTheUserWould(expected.Succeeded, expected.Failed);
    ExpectPredicted(predicted, rows);
    const FolderSnapshot renamed = Snapshot(folder_);
    // Contents unique to each file: a file replaced or lost is a content gone.
    EXPECT_EQ(Contents(renamed), Contents(original)) << "a file was lost or replaced";
    EXPECT_EQ(renamed, expected.Folder);
    ExpectRows(expected.Rows);
    if (expected.Succeeded == 0) return;
    EXPECT_EQ(Log(), LogOf(expected.Renames));

    UndoAndRename(expected.Renames.size());
    EXPECT_EQ(Snapshot(folder_), original) << "the undo left names changed";
  }

  // Each row of the batch ended as predicted; the others were predicted None.
  void ExpectPredicted(const std::vector<RowPrediction>& predicted, const std::vector<CandidateRow>& before) {
    for (std::size_t i = 0; i < predicted.size(); ++i) {
      const RowResult result = ShouldRename(before[i]) ? list_.Row(i).Result : RowResult::None;
      EXPECT_EQ(Utf8(ResultText(predicted[i].Result)), Utf8(ResultText(result)))
          << "row " << i << ": " << Printable(before[i].OldName) << " -> " << Printable(before[i].NewName)
          << (predicted[i].Result == RowResult::Success ? " predicted to succeed" : "");
    }
  }

  void RenameAsTheUserWould(int succeeded, int failed) {
    if (std::none_of(list_.Rows().begin(), list_.Rows().end(), [](const CandidateRow& r) { return r.Checked; })) {
      RenameCheckedRows(list_, log_path_, ui_);  // asks nothing and does nothing
      return;
    }
    Rename(succeeded, failed);
  }

  void UndoAndRename(std::size_t renames) {
    Undo();
    ASSERT_EQ(list_.Size(), renames);
    Rename(static_cast<int>(renames), 0);
  }

  void ExpectRows(const std::vector<CandidateRow>& expected) {
    ASSERT_EQ(list_.Size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      const CandidateRow& row = list_.Row(i);
      const CandidateRow& want = expected[i];
      EXPECT_TRUE(row.NewName == want.NewName && row.OldName == want.OldName && row.Result == want.Result &&
                  row.Status == want.Status && row.Checked == want.Checked)
          << "row " << i << ": " << Printable(row.OldName) << " -> " << Printable(row.NewName) << " result "
          << Utf8(ResultText(row.Result)) << ", expected " << Printable(want.OldName) << " -> "
          << Printable(want.NewName) << " result " << Utf8(ResultText(want.Result));
    }
  }

  std::string LogOf(const std::vector<std::pair<std::string, std::string>>& renames) const {
    std::string log = folder_.Path() + "\n";
    for (const auto& [before, after] : renames) log += before + "\n" + after + "\n";
    return log;
  }

  std::unique_ptr<RuleState> rules_ = std::make_unique<RuleState>();
};

// Random trees with subfolders and folders included: the files below a
// folder and the folder are renamed in one batch, whatever the rules; no
// file is lost, nothing outside the tree or behind a link is touched, the
// undo brings every path back, and so does the undo of two batches through
// the history, newest first.
class RandomTrees : public WorkflowTest {
 protected:
  bool RunCase(std::uint64_t seed) {
    for (const auto& name : folder_.Names()) std::filesystem::remove_all(folder_ / name);
    std::filesystem::remove(LogPath());
    CaseGenerator generate(seed);
    const std::vector<std::string> folders = generate.TreeFolders();
    const std::vector<std::string> files = generate.TreeFiles(folders);
    for (const std::string& path : folders) folder_.CreateDir(path);
    for (std::size_t i = 0; i < files.size(); ++i) folder_.CreateFile(files[i], "#" + std::to_string(i));
    const std::string link = (folders.empty() ? "" : folders.back() + "/") + "a link";
    std::filesystem::create_directory_symlink(outside_.Path(), folder_ / link);
    const auto original = TreeSnapshot(folder_);
    const auto outside = TreeSnapshot(outside_);
    std::string description = "files:";
    for (const auto& path : files) description += ' ' + Printable(path);

    const int renamed = ScanAndRename(generate.Rules(), original, description);
    if (renamed > 0) {
      Undo();
      EXPECT_EQ(RenameAll(), renamed) << "an undo row failed";
    }
    EXPECT_EQ(TreeSnapshot(folder_), original) << "the undo left paths changed";

    // Two batches, the second over the first's names, undone through the history.
    std::vector<std::uint64_t> batches;
    for (int batch = 0; batch < 2 && !HasFailure(); ++batch) {
      if (ScanAndRename(generate.Rules(), original, description) > 0) {
        batches.push_back(HistoryBatches(log_path_).front().Number);
      }
    }
    for (auto batch = batches.rbegin(); batch != batches.rend() && !HasFailure(); ++batch) {
      ExpectUndoQuestion();
      ListHistoryBatch(list_, log_path_, *batch, ui_);
      RenameAll();
    }
    EXPECT_EQ(TreeSnapshot(folder_), original) << "the undo through the history left paths changed";
    EXPECT_EQ(TreeSnapshot(outside_), outside) << "a file outside the tree was touched";
    if (!HasFailure()) return true;
    ADD_FAILURE() << "replay with VASK_PROPERTY_SEED=" << seed << " VASK_PROPERTY_ITERATIONS=1\n" << description;
    return false;
  }

 private:
  // Scans the tree with `rules` and renames its rows; checks that no file
  // was lost and each renamed row names its path now. The count renamed.
  int ScanAndRename(const RuleRows& rules, const FolderSnapshot& original, std::string& description) {
    SetRuleRows(rules_, rules);
    auto scanned = ScanRows(folder_.Path(), rules_, {}, {}, {.Only = nullptr, .Subfolders = true, .Folders = true});
    if (!scanned) {
      ADD_FAILURE() << "the scan could not read the folder";
      return 0;
    }
    list_.Replace(folder_.Path(), scanned->Rows, scanned->Listing);
    description += "\n" + Describe({}, {}, rules, scanned->Rows);
    const int renamed = RenameAll();
    EXPECT_EQ(TreeContents(TreeSnapshot(folder_)), TreeContents(original)) << "a file was lost or replaced";
    for (const CandidateRow& row : list_.Rows()) {
      if (row.Result != RowResult::Success) continue;
      EXPECT_TRUE(std::filesystem::exists(folder_ / row.OldName.str())) << Printable(row.OldName);
    }
    return renamed;
  }

  // Renames every checked row, as F3 does once the user confirms; the
  // count of rows renamed.
  int RenameAll() {
    if (std::none_of(list_.Rows().begin(), list_.Rows().end(), ShouldRename)) return 0;
    ExpectRenameQuestion();
    std::optional<BatchLog> log = BeginBatch(list_, log_path_, ui_, WorkHere());
    if (!log) {
      ADD_FAILURE() << "the batch did not begin";
      return 0;
    }
    const BatchOutcome outcome = RenameRows(list_.Folder(), list_.Rows(), list_.Own(), *log, {});
    log->End(list_.Folder(), outcome.Stopped);
    ApplyOutcome(list_, outcome);
    return outcome.Succeeded;
  }

  TempDir outside_;
  RuleState rules_;
};

class RandomTreeShard : public RandomTrees, public ::testing::WithParamInterface<std::uint64_t> {};

// The cases are cut into shards, each a test of its own, so that ctest runs
// them side by side.
class RandomBatchShard : public RandomBatches, public ::testing::WithParamInterface<std::uint64_t> {};

TEST_P(RandomBatchShard, NeverLoseAFileAndUndoBringsEveryNameBack) {
  const std::uint64_t first = NumberFromEnvironment("VASK_PROPERTY_SEED", kDefaultSeed);
  const std::uint64_t count = NumberFromEnvironment("VASK_PROPERTY_ITERATIONS", kDefaultIterations);
  const std::uint64_t shard = GetParam();
  for (std::uint64_t i = count * shard / kShards; i < count * (shard + 1) / kShards; ++i) {
    if (!RunCase(first + i)) break;
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomBatchShard, ::testing::Range<std::uint64_t>(0, kShards));

TEST_P(RandomTreeShard, NeverLoseAFileAndUndoBringsEveryPathBack) {
  const std::uint64_t first = NumberFromEnvironment("VASK_PROPERTY_SEED", kDefaultSeed);
  const std::uint64_t count = NumberFromEnvironment("VASK_PROPERTY_ITERATIONS", kDefaultIterations) / 4;
  const std::uint64_t shard = GetParam();
  for (std::uint64_t i = count * shard / kShards; i < count * (shard + 1) / kShards; ++i) {
    if (!RunCase(first + i)) break;
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomTreeShard, ::testing::Range<std::uint64_t>(0, kShards));

}  // namespace
}  // namespace vask::testing
