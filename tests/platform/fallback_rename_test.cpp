// SPDX-License-Identifier: GPL-3.0-or-later
// The fallback renames of file systems that tell no letter case, lack
// RENAME_NOREPLACE or lack hard links, met on any file system through the
// answers the test seam gives in their place.

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <system_error>
#include <vector>

#include "core/platform/file_faults.h"
#include "core/platform/file_identity.h"
#include "core/platform/no_replace_rename.h"
#include "support/temp_dir.h"

namespace vask::files {
namespace {

using testing::TempDir;
using Names = std::vector<std::string>;

constexpr FileSystemAnswers kNoNoReplace{.NoRenameNoReplace = true};
constexpr FileSystemAnswers kFat{.CaseInsensitive = true};
constexpr FileSystemAnswers kFatKeepingCase{.CaseInsensitive = true, .RenameKeepsCase = true};
constexpr FileSystemAnswers kCaseInsensitiveNoNoReplace{.CaseInsensitive = true, .NoRenameNoReplace = true};
constexpr FileSystemAnswers kExfatThroughFuse{.CaseInsensitive = true, .NoRenameNoReplace = true, .NoLinks = true};

const Names kBefore{"other.txt", "photo.jpg"};
const Names kCaseChanged{"Photo.JPG", "other.txt"};

class FallbackRename : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.CreateFile("photo.jpg", "picture");
    dir_.CreateFile("other.txt", "other");
  }
  void TearDown() override { ClearFaults(); }
  std::error_code Rename(const FileSystemAnswers& answers, const char* from, const char* to,
                         TemporaryName* temporary = nullptr) {
    AnswerAs(answers);
    return RenameNoReplace(FolderHandle::Open(dir_.Path()), from, to, temporary);
  }
  TempDir dir_;
};

struct FallbackCase {
  const char* label;
  FileSystemAnswers answers;
  const char* to;   // the new name of photo.jpg
  std::errc error;  // std::errc{} for a rename made
  Names names;      // the folder afterwards
};

void PrintTo(const FallbackCase& c, std::ostream* out) { *out << c.label; }

class FallbackCases : public FallbackRename, public ::testing::WithParamInterface<FallbackCase> {};

// Whatever the file system, the file keeps its content under the one name it
// ends with, and the other file is never touched.
TEST_P(FallbackCases, RenameOrRefuseWithoutReplacing) {
  const FallbackCase& c = GetParam();
  const std::error_code error = Rename(c.answers, "photo.jpg", c.to);
  const bool made = c.error == std::errc{};
  EXPECT_EQ(error ? error.default_error_condition() : std::error_condition(), std::make_error_condition(c.error))
      << error.message();
  EXPECT_EQ(dir_.Names(), c.names);
  EXPECT_EQ(dir_.Read(made ? c.to : "photo.jpg"), "picture");
  EXPECT_EQ(dir_.Read("other.txt"), "other");
}

constexpr std::errc kDone{};
constexpr std::errc kTaken = std::errc::file_exists;
constexpr std::errc kNoSafeRename = std::errc::operation_not_supported;

INSTANTIATE_TEST_SUITE_P(
    FileSystems, FallbackCases,
    ::testing::Values(
        FallbackCase{"no NOREPLACE: link, then unlink", kNoNoReplace, "new.jpg", kDone, {"new.jpg", "other.txt"}},
        FallbackCase{"no NOREPLACE: the link refuses a taken name", kNoNoReplace, "other.txt", kTaken, kBefore},
        FallbackCase{"FAT: a change of case alone", kFat, "Photo.JPG", kDone, kCaseChanged},
        FallbackCase{"FAT: another file's name in another case is taken", kFat, "OTHER.TXT", kTaken, kBefore},
        FallbackCase{"FAT keeping case: through a temporary name", kFatKeepingCase, "Photo.JPG", kDone, kCaseChanged},
        FallbackCase{"no case, no NOREPLACE: a change of case", kCaseInsensitiveNoNoReplace, "Photo.JPG", kDone,
                     kCaseChanged},
        FallbackCase{"no case, no NOREPLACE: a taken name", kCaseInsensitiveNoNoReplace, "OTHER.TXT", kTaken, kBefore},
        FallbackCase{"exFAT through FUSE: a new name", kExfatThroughFuse, "new.jpg", kNoSafeRename, kBefore},
        FallbackCase{"exFAT through FUSE: a change of case", kExfatThroughFuse, "Photo.JPG", kDone, kCaseChanged},
        FallbackCase{"exFAT through FUSE keeping case: no temporary name can be safe",
                     {.CaseInsensitive = true, .RenameKeepsCase = true, .NoRenameNoReplace = true, .NoLinks = true},
                     "Photo.JPG",
                     kNoSafeRename,
                     kBefore}));

// The steps of a change of case through a temporary name: the refused
// no-replace rename, the rename that keeps the case, photo.jpg to the
// temporary name, the temporary name to Photo.JPG, and back.
constexpr int kToTemporary = 3;
constexpr int kFromTemporary = 4;

TEST_F(FallbackRename, ASecondStepThatFailsPutsTheFileBack) {
  InjectFault(FaultOp::RenameStep, kFromTemporary, std::errc::io_error);
  TemporaryName temporary;
  EXPECT_EQ(Rename(kFatKeepingCase, "photo.jpg", "Photo.JPG", &temporary), std::errc::io_error);
  EXPECT_EQ(temporary.Stranded, "");
  EXPECT_EQ(dir_.Names(), kBefore);
}

TEST_F(FallbackRename, AFileThatCannotGoBackIsLeftUnderTheTemporaryName) {
  InjectFault(FaultOp::RenameStep, kFromTemporary, std::errc::io_error, 2);
  std::string told;
  TemporaryName temporary{.BeforeMove =
                              [&](const std::string& name) {
                                told = name;
                                return true;
                              },
                          .Stranded = {}};
  EXPECT_EQ(Rename(kFatKeepingCase, "photo.jpg", "Photo.JPG", &temporary), std::errc::io_error);
  const std::string expected = ".vask-rename-" + std::to_string(::getpid()) + "-0";
  EXPECT_EQ(told, expected);
  EXPECT_EQ(temporary.Stranded, expected);
  EXPECT_EQ(dir_.Names(), (Names{expected, "other.txt"}));
  EXPECT_EQ(dir_.Read(expected), "picture");
}

// A log that cannot take the temporary name keeps the file where it is.
TEST_F(FallbackRename, ARefusedTemporaryNameChangesNothing) {
  TemporaryName temporary{.BeforeMove = [](const std::string&) { return false; }, .Stranded = {}};
  EXPECT_EQ(Rename(kFatKeepingCase, "photo.jpg", "Photo.JPG", &temporary), std::errc::io_error);
  EXPECT_EQ(dir_.Names(), kBefore);
}

TEST_F(FallbackRename, AFirstStepThatFailsChangesNothing) {
  InjectFault(FaultOp::RenameStep, kToTemporary, std::errc::io_error);
  EXPECT_EQ(Rename(kFatKeepingCase, "photo.jpg", "Photo.JPG"), std::errc::io_error);
  EXPECT_EQ(dir_.Names(), kBefore);
}

// The refused no-replace rename, the link, and the unlink of the old name,
// which fails: the link goes again.
TEST_F(FallbackRename, AnUnlinkThatFailsTakesTheLinkBack) {
  InjectFault(FaultOp::RenameStep, 3, std::errc::io_error);
  EXPECT_EQ(Rename(kNoNoReplace, "photo.jpg", "new.jpg"), std::errc::io_error);
  EXPECT_EQ(dir_.Names(), kBefore);
}

}  // namespace
}  // namespace vask::files
