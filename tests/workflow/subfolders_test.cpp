// SPDX-License-Identifier: GPL-3.0-or-later
// A scan of subfolders on real trees: the rules see each file's name, the
// renames act in each file's folder through handles opened below the listed
// folder, the undo brings the names back, and nothing outside the tree or
// behind a link is ever touched.

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/platform/file_identity.h"
#include "core/platform/folder_tree.h"
#include "core/workflow/prediction.h"
#include "core/workflow/scan.h"
#include "support/rule_rows.h"
#include "workflow_fixture.h"

namespace vask::testing {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

class Subfolders : public WorkflowTest {
 protected:
  Subfolders() { SetRuleRows(rules_, {{u"a", u"b"}}); }

  // A scan of the listed folder with its subfolders, expecting `rows` rows.
  void ScanTree(int rows, const ScanScope& scope = {.Only = nullptr, .Subfolders = true}) {
    ui_.ExpectMessageBox(FormatCounts(u"マッチするファイルが%d個ありました。", {rows}), u"結果", Buttons::Ok,
                         Icon::Information, Answer::Ok);
    ScanIntoList(folder_.Path(), rules_, list_, ui_, {}, WorkHere(), scope);
  }
  Pairs Rows() const {
    Pairs pairs;
    for (const CandidateRow& row : list_.Rows()) pairs.emplace_back(row.OldName, row.NewName);
    return pairs;
  }
  std::vector<RowResult> Results() const {
    std::vector<RowResult> results;
    for (const CandidateRow& row : list_.Rows()) results.push_back(row.Result);
    return results;
  }

  RuleState rules_;
};

// The rules change names, never folders: a folder whose name they would
// change is entered and keeps its name, and its files are listed by path.
TEST_F(Subfolders, AreRenamedInTheirFoldersAndUndone) {
  for (const char* name : {"a.txt", "sub/a1.txt", "sub/deep/a2.txt", "area/x.txt", "sub/b1.txt.keep"}) {
    folder_.CreateFile(name, name);
  }
  ScanTree(3);
  EXPECT_EQ(Rows(), (Pairs{{"a.txt", "b.txt"}, {"sub/a1.txt", "sub/b1.txt"}, {"sub/deep/a2.txt", "sub/deep/b2.txt"}}));
  EXPECT_EQ(list_.PredictedFailures(), 0u);
  Rename(3, 0);
  EXPECT_EQ(folder_.Read("sub/b1.txt"), "sub/a1.txt");
  EXPECT_EQ(folder_.Read("sub/deep/b2.txt"), "sub/deep/a2.txt");
  EXPECT_EQ(folder_.Names("area"), std::vector<std::string>{"x.txt"});
  EXPECT_NE(Log().find("\nsub/deep/a2.txt\nsub/deep/b2.txt\n"), std::string::npos) << Log();

  Undo();
  EXPECT_EQ(Rows(), (Pairs{{"sub/deep/b2.txt", "sub/deep/a2.txt"}, {"sub/b1.txt", "sub/a1.txt"}, {"b.txt", "a.txt"}}));
  EXPECT_EQ(list_.PredictedFailures(), 0u) << "the undo's predictions see the files in subfolders";
  Rename(3, 0);
  EXPECT_EQ(folder_.Names("sub"), (std::vector<std::string>{"a1.txt", "b1.txt.keep", "deep"}));
  EXPECT_EQ(folder_.Read("sub/deep/a2.txt"), "sub/deep/a2.txt");
}

TEST_F(Subfolders, AreNeitherListedNorEnteredByDefault) {
  for (const char* name : {"a.txt", "sub/a1.txt"}) folder_.CreateFile(name);
  ScanTree(1, {});
  EXPECT_EQ(Rows(), (Pairs{{"a.txt", "b.txt"}}));
}

// A name another file of the same folder holds is foreseen; the same name in
// another folder is no clash.
TEST_F(Subfolders, PredictionsSeeCollisionsWithinEachFolder) {
  for (const char* name : {"a1", "b2", "sub/a2", "sub/b1"}) folder_.CreateFile(name);
  ScanTree(2);
  ASSERT_EQ(Rows(), (Pairs{{"a1", "b1"}, {"sub/a2", "sub/b2"}}));
  EXPECT_FALSE(IsPredictedFailure(list_.Predicted(0)));
  EXPECT_FALSE(IsPredictedFailure(list_.Predicted(1)));
  folder_.CreateFile("sub/b2");
  ScanTree(2);
  EXPECT_EQ(list_.Predicted(1).Result, RowResult::NameTaken);
  Rename(1, 1);
  EXPECT_EQ(Results(), (std::vector<RowResult>{RowResult::Success, RowResult::NameTaken}));
}

// Links to folders are listed as folders and never entered; a file in a
// folder named with a line break is listed, and never renamed.
TEST_F(Subfolders, LinksAreNotFollowedAndUnsafeFolderNamesAreRefused) {
  TempDir outside;
  outside.CreateFile("a_outside.txt");
  ASSERT_EQ(::symlink(outside.Path().c_str(), (folder_ / "link").c_str()), 0);
  ASSERT_EQ(::symlink(folder_.Path().c_str(), (folder_ / "loop").c_str()), 0);
  folder_.CreateFile("we\nird/a.txt");
  ScanTree(1);
  EXPECT_EQ(Rows(), (Pairs{{"we\nird/a.txt", "we\nird/b.txt"}}));
  EXPECT_EQ(list_.Predicted(0).Result, RowResult::NameInvalid);
  Rename(0, 1);
  EXPECT_EQ(Results(), std::vector<RowResult>{RowResult::NameInvalid});
  EXPECT_EQ(folder_.Names("we\nird"), std::vector<std::string>{"a.txt"});
  EXPECT_EQ(outside.Names(), std::vector<std::string>{"a_outside.txt"});
}

// Folders named by every byte: a file in one whose name the code page
// cannot hold is left out and counted, one in a folder named with a line
// break is listed and refused; the others are renamed in their folders.
TEST_F(Subfolders, FoldersOfEveryByteAreRenamedInOrLeftAlone) {
  int plain = 0;
  for (int byte = 1; byte < 256; ++byte) {
    if (byte == '/' || byte == '.') continue;
    folder_.CreateFile(std::string(1, static_cast<char>(byte)) + "/a");
    if (byte < 0x80 && byte != '\n' && byte != '\r') ++plain;
  }
  ui_.ExpectMessageBox(FormatCounts(u"マッチするファイルが%d個ありました。", {plain + 2}), u"結果", Buttons::Ok,
                       Icon::Information, Answer::Ok);
  ui_.ExpectMessageBox(u"文字コードで表せない名前のファイルが128個あったため、処理しませんでした。", u"警告",
                       Buttons::Ok, Icon::Warning, Answer::Ok);
  ScanIntoList(folder_.Path(), rules_, list_, ui_, {}, WorkHere(), {.Only = nullptr, .Subfolders = true});
  Rename(plain, 2);
  for (int byte = 1; byte < 256; ++byte) {
    if (byte == '/' || byte == '.') continue;
    const bool renamed = byte < 0x80 && byte != '\n' && byte != '\r';
    EXPECT_EQ(folder_.Names(std::string(1, static_cast<char>(byte))), std::vector<std::string>{renamed ? "b" : "a"})
        << byte;
  }
}

// Rows that would climb out of the folder, move a file into another folder
// or pass through an empty part are refused, whatever listed them.
TEST_F(Subfolders, APathOutOfItsFolderIsNeverRenamed) {
  TempDir outside;
  folder_.CreateFile("sub/a");
  folder_.CreateFile("sub/c");
  const std::string climb = "../" + outside.Path().substr(outside.Path().rfind('/') + 1) + "/a";
  outside.CreateFile("a");
  ListRows({Row(climb + "2", climb), Row("other/a", "sub/a"), Row("sub//x", "sub//c"), Row("sub/../b", "sub/c")});
  Rename(0, 4);
  EXPECT_EQ(outside.Names(), std::vector<std::string>{"a"});
  EXPECT_EQ(folder_.Names("sub"), (std::vector<std::string>{"a", "c"}));
  for (const CandidateRow& row : list_.Rows()) EXPECT_EQ(row.Result, RowResult::NameInvalid) << row.OldName.str();
}

// A folder of the rows replaced by a link to another one after the scan: the
// renames never pass through the link, and nothing of either is touched.
TEST_F(Subfolders, AFolderReplacedByALinkIsNotRenamedThrough) {
  TempDir outside;
  outside.CreateFile("a1.txt", "outside");
  folder_.CreateFile("sub/a1.txt", "inside");
  ScanTree(1);
  ASSERT_EQ(::rename((folder_ / "sub").c_str(), (folder_ / "moved").c_str()), 0);
  ASSERT_EQ(::symlink(outside.Path().c_str(), (folder_ / "sub").c_str()), 0);
  Rename(0, 1);
  EXPECT_EQ(list_.Row(0).Result, RowResult::SourceMissing);
  EXPECT_EQ(outside.Names(), std::vector<std::string>{"a1.txt"});
  EXPECT_EQ(folder_.Read("moved/a1.txt"), "inside");

  ASSERT_EQ(::unlink((folder_ / "sub").c_str()), 0);
  folder_.CreateFile("sub", "a file now");
  list_.Update(0, [](CandidateRow& row) { row.Checked = true; });
  Rename(0, 1);
  EXPECT_EQ(list_.Row(0).Result, RowResult::SourceMissing);
  EXPECT_EQ(folder_.Read("sub"), "a file now");
}

// Makes the folders `part`/`part`/... below `folder` until their path is
// `length` bytes at least, through handles, past what a path can name.
void MakeDeepFolders(const std::string& folder, const std::string& part, std::size_t length) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  for (std::size_t made = 0; made < length; made += part.size() + 1) {
    ASSERT_EQ(::mkdirat(fd, part.c_str(), 0755), 0);
    const int below = ::openat(fd, part.c_str(), O_RDONLY | O_DIRECTORY);
    ::close(fd);
    fd = below;
  }
  ::close(::openat(fd, "a.txt", O_CREAT | O_WRONLY, 0644));
  ::close(fd);
}

// A tree deeper than a path can name is walked as far as the paths reach
// and the rest is told of; the files within reach are listed.
TEST_F(Subfolders, ATreeDeeperThanThePathLimitIsToldOf) {
  folder_.CreateFile("a.txt");
  MakeDeepFolders(folder_.Path(), std::string(200, 'd'), PATH_MAX + 200);
  const std::optional<files::TreeListing> tree = files::ListTreePacked(files::FolderHandle::Open(folder_.Path()));
  ASSERT_TRUE(tree);
  EXPECT_EQ(tree->Gaps, (files::TreeGaps{.Unreadable = 0, .TooDeep = 1, .Repeated = 0}));
  ui_.ExpectMessageBox(u"マッチするファイルが1個ありました。", u"結果", Buttons::Ok, Icon::Information, Answer::Ok);
  ui_.ExpectMessageBox(
      u"次のサブフォルダには入れなかったため、処理しませんでした。\n読めないフォルダ: 0個\n深すぎるフォルダ: 1個\n"
      u"二度目に現れたフォルダ: 0個",
      u"警告", Buttons::Ok, Icon::Warning, Answer::Ok);
  ScanIntoList(folder_.Path(), rules_, list_, ui_, {}, WorkHere(), {.Only = nullptr, .Subfolders = true});
  Rename(1, 0);
}

// A loop of bind mounts (the tree mounted inside itself) is entered once.
TEST_F(Subfolders, ALoopOfBindMountsIsEnteredOnce) {
  folder_.CreateFile("inner/a.txt");
  if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      ::mount(folder_.Path().c_str(), (folder_ / "inner").c_str(), nullptr, MS_BIND, nullptr) != 0) {
    GTEST_SKIP() << "no bind mount here";
  }
  const std::optional<files::TreeListing> tree = files::ListTreePacked(files::FolderHandle::Open(folder_.Path()));
  ::umount2((folder_ / "inner").c_str(), MNT_DETACH);
  ASSERT_TRUE(tree);
  EXPECT_EQ(tree->Gaps.Repeated, 1);
  EXPECT_EQ(tree->Entries.Size(), 1u);  // "inner", the folder itself again
}

// Another file system mounted in the tree is listed, never entered.
TEST_F(Subfolders, AnotherFileSystemIsNotEntered) {
  folder_.CreateFile("mounted/a.txt");
  if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      ::mount("tmpfs", (folder_ / "mounted").c_str(), "tmpfs", 0, nullptr) != 0) {
    GTEST_SKIP() << "no mount here";
  }
  folder_.CreateFile("mounted/a_other.txt");
  const std::optional<files::TreeListing> tree = files::ListTreePacked(files::FolderHandle::Open(folder_.Path()));
  ::umount2((folder_ / "mounted").c_str(), MNT_DETACH);
  ASSERT_TRUE(tree);
  ASSERT_EQ(tree->Entries.Size(), 1u);
  EXPECT_EQ(tree->Entries.Name(0), "mounted");
  EXPECT_EQ(tree->Gaps, files::TreeGaps{});
}

// Picked files of several folders are listed from their nearest common
// folder, by path, and alone.
TEST_F(Subfolders, PickedFilesOfSeveralFoldersAreListedFromTheirCommonFolder) {
  for (const char* name : {"x/a1", "x/a2", "x/y/a3", "x/z/a4"}) folder_.CreateFile(name);
  const std::optional<PickedFiles> picked = PickedFilesOf({folder_ / "x/y/a3", folder_ / "x/a1"}, true);
  ASSERT_TRUE(picked);
  EXPECT_EQ(picked->Folder, folder_ / "x");
  EXPECT_FALSE(PickedFilesOf({folder_ / "x/y/a3", folder_ / "x/a1"}));
  ui_.ExpectMessageBox(u"マッチするファイルが2個ありました。", u"結果", Buttons::Ok, Icon::Information, Answer::Ok);
  ScanIntoList(picked->Folder, rules_, list_, ui_, {}, WorkHere(), {.Only = &picked->Files, .Subfolders = true});
  EXPECT_EQ(Rows(), (Pairs{{"a1", "b1"}, {"y/a3", "y/b3"}}));
}

}  // namespace
}  // namespace vask::testing
