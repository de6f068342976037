// SPDX-License-Identifier: GPL-3.0-or-later
// File services on real files in a temporary folder.

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>
#include <unordered_set>

#include "core/platform/file_faults.h"
#include "core/platform/file_identity.h"
#include "core/platform/file_paths.h"
#include "core/platform/file_reads.h"
#include "core/platform/file_status.h"
#include "core/platform/file_writes.h"
#include "core/platform/folder_listing.h"
#include "core/platform/no_replace_rename.h"
#include "support/temp_dir.h"

namespace vask::files {
namespace {

using testing::SetMode;
using testing::TempDir;

// The target is stored as plain text and need not exist, which is how the tests make dangling
// links. A failed assertion returns from this helper alone, so the calling test runs on and then
// fails on its own checks as well.
void Link(const std::string& target, const std::string& link) { ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0); }

// Follows a link to its target and strips the file type, so a regular file with st_mode 0100640
// gives 0640. The struct starts zeroed, so a path that stat cannot reach reads as mode 0.
unsigned ModeOf(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

// Gives each test an empty folder of its own. Injected faults are not held in the fixture, so
// TearDown clears them; one armed but not yet reached would otherwise fail a call in a later test
// of the same process.
class FilesTest : public ::testing::Test {
 protected:
  void TearDown() override { ClearFaults(); }
  // Opens the folder afresh at each call. A test that must hold on to one open folder across a
  // move keeps its own handle instead.
  FolderHandle Folder() const { return FolderHandle::Open(dir_.Path()); }
  TempDir dir_;
};

TEST_F(FilesTest, ListFolderSortsAsAPersonReadsAndTellsFolders) {
  // A.txt and a.txt together need a temporary folder on a case-sensitive file system. The last
  // name is not valid UTF-8 and must come back with its bytes unchanged.
  for (const char* name : {"b.txt", "a.txt", "A.txt", "_x", "Z", "日本.txt", "bad\xff"}) dir_.CreateFile(name);
  dir_.CreateDir("dir");
  Link(dir_ / "dir", dir_ / "tofolder");
  Link(dir_ / "b.txt", dir_ / "tofile");
  Link(dir_ / "nowhere", dir_ / "dangling");

  auto entries = ListFolder(dir_.Path());
  ASSERT_TRUE(entries);
  std::vector<std::pair<std::string, bool>> got;
  for (const FolderEntry& e : *entries) got.emplace_back(e.Name, e.IsFolder);
  // Letters compare as capitals, so Z (0x5A) comes before _ (0x5F), which a comparison in small
  // letters would turn round. A.txt and a.txt tie that way and are settled by their raw bytes. The
  // Japanese name starts with a byte above ASCII and comes last.
  std::vector<std::pair<std::string, bool>> expected{
      {"A.txt", false},  {"a.txt", false},   {"b.txt", false}, {"bad\xff", false}, {"dangling", false}, {"dir", true},
      {"tofile", false}, {"tofolder", true}, {"Z", false},     {"_x", false},      {"日本.txt", false}};
  EXPECT_EQ(got, expected);
}

// The listing order compares eight bytes at a time; it must give what a
// byte-by-byte comparison gives, on bytes around the letters and past ASCII.
// The number of a name's first bytes orders names the same way where it
// differs.
TEST(ListingOrderTest, AgreesWithAByteByByteComparison) {
  // Folds only the ASCII letters, to capitals. The unsigned parameter matters: a plain char may be
  // signed, and 0xFF would then sort before the letters instead of after them.
  auto fold = [](unsigned char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; };
  auto byte_by_byte = [&](const std::string& a, const std::string& b) {
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
      if (fold(a[i]) != fold(b[i])) return fold(a[i]) < fold(b[i]);
    }
    // Reached when one name is a folded prefix of the other. The shorter goes first, so "az" comes
    // before "AZ["; at equal length the raw bytes decide, so "AZ" comes before "az". Different
    // names therefore never tie.
    return a.size() != b.size() ? a.size() < b.size() : a < b;
  };
  // Holds the ends of both letter ranges and their neighbours: @ and [ around the capitals, ` and
  // { around the small letters. 0xE1 and 0xFA are 'a' and 'z' with the top bit set, which
  // arithmetic on eight bytes at once could fold by mistake.
  const std::string bytes = "@AZ[`az{_.0\x7f\x80\xc1\xe1\xfa\xff";
  std::mt19937 random(3);
  auto name = [&] {
    // Lengths from 0 to 20 cover the empty name, names shorter than one eight-byte step, exact
    // multiples of it, and names with a remainder after one or two steps.
    std::string text(std::uniform_int_distribution(0, 20)(random), 'a');
    for (char& c : text) c = bytes[std::uniform_int_distribution<std::size_t>(0, bytes.size() - 1)(random)];
    return text;
  };
  for (int i = 0; i < 200000; ++i) {
    const std::string a = name();
    // Two independent names mostly differ in their first bytes. Every other round therefore starts
    // b with the first half of a: when a has 20 bytes they share at least 10, and the difference
    // falls beyond the first eight-byte step.
    const std::string b = i % 2 ? name() : a.substr(0, a.size() / 2) + name();
    ASSERT_EQ(ListsBefore(a, b), byte_by_byte(a, b))
        << ::testing::PrintToString(a) << " " << ::testing::PrintToString(b);
    // Equal prefixes say nothing about the order, since the names may differ further on or only in
    // case, so only unequal ones are held to the full comparison.
    if (ListingPrefix(a) != ListingPrefix(b)) {
      ASSERT_EQ(ListingPrefix(a) < ListingPrefix(b), byte_by_byte(a, b))
          << ::testing::PrintToString(a) << " " << ::testing::PrintToString(b);
    }
  }
}

// The entries of a folder, packed: folders and links to them marked, no "." or "..".
TEST_F(FilesTest, ListFolderPackedMarksTheFolders) {
  for (const char* name : {"b.txt", "a.txt", "bad\xff"}) dir_.CreateFile(name);
  dir_.CreateDir("dir");
  Link(dir_ / "dir", dir_ / "tofolder");
  Link(dir_ / "b.txt", dir_ / "tofile");
  auto listing = ListFolderPacked(FolderHandle::Open(dir_.Path()));
  ASSERT_TRUE(listing);
  std::vector<std::pair<std::string, bool>> got;
  for (std::size_t i = 0; i < listing->Size(); ++i) got.emplace_back(listing->Name(i), listing->IsFolder(i));
  // The packed listing's own order is not under test here, so the entries are sorted by name
  // before they are compared.
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::vector<std::pair<std::string, bool>>{{"a.txt", false},
                                                            {"b.txt", false},
                                                            {"bad\xff", false},
                                                            {"dir", true},
                                                            {"tofile", false},
                                                            {"tofolder", true}}));
  // A handle that did not open gives no listing at all, which a caller can tell from the listing
  // of an empty folder.
  EXPECT_FALSE(ListFolderPacked(FolderHandle::Open(dir_ / "missing")));
}

// Files added in parts, each on a thread of its own, make the listing adding
// them one by one makes, after an entry added before; parts may hold no name.
TEST(PackedListing, AddsFilesInPartsAsOneByOne) {
  const std::vector<std::string_view> names = {"b.txt", "a much longer name than the others", "c", "bad\xff"};
  // With four names, one part takes them all, three parts cannot share them evenly, and seven
  // parts leave at least three with nothing to add.
  for (const std::size_t parts : {1, 3, 7}) {
    PackedListing one_by_one, in_parts;
    one_by_one.Add("dir", true);
    in_parts.Add("dir", true);
    for (const std::string_view name : names) one_by_one.Add(name, false);
    // AddFiles passes the number of parts and the work to do for one part, and leaves it to this
    // callback how to run them. The jthreads join when the vector is destroyed, so all parts are
    // finished before the callback returns.
    in_parts.AddFiles(names, parts, [](std::size_t count, const std::function<void(std::size_t)>& work) {
      std::vector<std::jthread> threads;
      for (std::size_t part = 0; part < count; ++part) threads.emplace_back(work, part);
    });
    ASSERT_EQ(in_parts.Size(), one_by_one.Size()) << parts << " parts";
    EXPECT_EQ(in_parts.Bytes(), one_by_one.Bytes());
    for (std::size_t i = 0; i < one_by_one.Size(); ++i) {
      EXPECT_EQ(in_parts.Name(i), one_by_one.Name(i)) << parts << " parts, entry " << i;
      EXPECT_EQ(in_parts.IsFolder(i), one_by_one.IsFolder(i)) << parts << " parts, entry " << i;
    }
  }
}

// A listing that looks out for an inode names the files listed under it, under
// any name, and the links, whose files a stat must tell; no other file, and
// no folder.
TEST_F(FilesTest, ListFolderPackedNamesTheFilesThatMayBeAWatchedInode) {
  for (const char* name : {"own.ini", "other.txt"}) dir_.CreateFile(name);
  ASSERT_EQ(::link((dir_ / "own.ini").c_str(), (dir_ / "hard link").c_str()), 0);
  Link(dir_ / "other.txt", dir_ / "tofile");
  dir_.CreateDir("dir");
  const FolderHandle folder = FolderHandle::Open(dir_.Path());
  // The watch matches inode numbers from the listing against those IdentityOf reports. Where the
  // two may differ, the names expected below would not follow.
  if (!ListsTrueInodes(folder)) GTEST_SKIP() << "the listing's inode numbers are not trusted here";
  InodeWatch watch;
  // The folder's inode is watched on purpose: it matches an entry of the listing, and that entry
  // must still be left out because it is a folder.
  watch.Inodes = {IdentityOf(dir_ / "own.ini")->Inode, IdentityOf(dir_ / "dir")->Inode};
  ASSERT_TRUE(ListFolderPacked(folder, {}, &watch));
  // tofile leads to other.txt, which is not watched, yet it is named: a listing shows the link's
  // own inode, not its target's, so the link stays a candidate. other.txt itself is listed under
  // its true inode and is ruled out.
  EXPECT_EQ(watch.Names, (std::unordered_set<std::string>{"own.ini", "hard link", "tofile"}));
}

TEST_F(FilesTest, ListFolderOfNothingOrOfAFileIsNoListing) {
  EXPECT_FALSE(ListFolder(dir_ / "missing"));
  EXPECT_FALSE(ListFolder(dir_.CreateFile("file")));
  auto empty = ListFolder(dir_.CreateDir("empty"));
  // An empty folder gives a listing that holds no entries; only a failure gives no listing. The
  // two must stay distinct.
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());
}

TEST_F(FilesTest, RenameMovesTheFile) {
  dir_.CreateFile("old.txt", "content");
  // RenameNoReplace returns an error code, so false means that the rename was made.
  EXPECT_FALSE(RenameNoReplace(Folder(), "old.txt", "新.txt"));
  EXPECT_EQ(dir_.Names(), std::vector<std::string>{"新.txt"});
  EXPECT_EQ(dir_.Read("新.txt"), "content");
}

TEST_F(FilesTest, RenameNeverReplacesAnExistingTarget) {
  dir_.CreateFile("from", "source");
  dir_.CreateFile("file", "target");
  dir_.CreateDir("folder");
  dir_.CreateFile("folder/inside", "kept");
  Link(dir_ / "nowhere", dir_ / "dangling");
  ASSERT_EQ(::link((dir_ / "from").c_str(), (dir_ / "hardlink").c_str()), 0);

  // Each target is missed by some simpler approach. A check that follows links takes the dangling
  // one for a free name, and a plain POSIX rename between two hard links of one file reports
  // success while doing nothing. A file's own unchanged name counts as taken too.
  for (const char* target : {"file", "folder", "dangling", "hardlink", "from"}) {
    SCOPED_TRACE(target);
    EXPECT_EQ(RenameNoReplace(Folder(), "from", target), std::errc::file_exists);
  }
  EXPECT_EQ(dir_.Read("from"), "source");
  EXPECT_EQ(dir_.Read("file"), "target");
  EXPECT_EQ(dir_.Read("folder/inside"), "kept");
  EXPECT_EQ(dir_.Names(), (std::vector<std::string>{"dangling", "file", "folder", "from", "hardlink"}));
}

TEST_F(FilesTest, RenameIntoAMissingFolderFails) {
  dir_.CreateFile("from", "source");
  // A missing target folder and a missing source give the same error, so the code alone does not
  // tell a caller which of the two was absent.
  EXPECT_EQ(RenameNoReplace(Folder(), "from", "missing/to"), std::errc::no_such_file_or_directory);
  EXPECT_EQ(RenameNoReplace(Folder(), "missing", "to"), std::errc::no_such_file_or_directory);
  EXPECT_EQ(dir_.Read("from"), "source");
}

TEST_F(FilesTest, CaseOnlyRenameOnACaseSensitiveFileSystem) {
  dir_.CreateFile("photo.jpg", "p");
  EXPECT_FALSE(RenameNoReplace(Folder(), "photo.jpg", "PHOTO.JPG"));
  EXPECT_EQ(dir_.Names(), std::vector<std::string>{"PHOTO.JPG"});

  // Here both cases can exist side by side: the other one is a target like any.
  dir_.CreateFile("photo.jpg", "other");
  // The same pair of names was accepted above. What changed is that PHOTO.JPG is now a different
  // file, so a difference in case alone must not be enough to let a rename through.
  EXPECT_EQ(RenameNoReplace(Folder(), "photo.jpg", "PHOTO.JPG"), std::errc::file_exists);
  EXPECT_EQ(dir_.Read("PHOTO.JPG"), "p");
  EXPECT_EQ(dir_.Read("photo.jpg"), "other");
}

TEST_F(FilesTest, RenameFaultFailsOnlyTheNthCall) {
  for (const char* name : {"1", "2", "3"}) dir_.CreateFile(name);
  // Counting starts when the fault is armed: the first rename passes, the second fails and leaves
  // "2" in place, and the third passes again without any reset.
  InjectFault(FaultOp::Rename, 2, std::errc::io_error);
  EXPECT_FALSE(RenameNoReplace(Folder(), "1", "a"));
  EXPECT_EQ(RenameNoReplace(Folder(), "2", "b"), std::errc::io_error);
  EXPECT_FALSE(RenameNoReplace(Folder(), "3", "c"));
  EXPECT_EQ(dir_.Names(), (std::vector<std::string>{"2", "a", "c"}));
}

TEST_F(FilesTest, ExistenceAndReadOnlyFollowLinksAndModeBits) {
  struct Case {
    std::string name;
    bool file, folder, read_only;
  };
  dir_.CreateFile("writable");
  SetMode(dir_.CreateFile("readonly"), 0444);
  SetMode(dir_.CreateFile("writeonly"), 0200);
  // In 0464 the owner may not write but the group may, and that one write bit is enough for the
  // file not to count as read-only. The answer comes from the mode bits rather than from what the
  // running user may do, so the test holds for root as well.
  SetMode(dir_.CreateFile("groupwrite"), 0464);
  dir_.CreateDir("folder");
  Link(dir_ / "readonly", dir_ / "link-to-readonly");
  Link(dir_ / "folder", dir_ / "link-to-folder");
  Link(dir_ / "nowhere", dir_ / "dangling");
  const Case cases[] = {
      {"writable", true, false, false},       {"readonly", true, false, true},
      {"writeonly", true, false, false},      {"groupwrite", true, false, false},
      {"folder", false, true, false},         {"link-to-readonly", true, false, true},
      {"link-to-folder", false, true, false}, {"dangling", false, false, false},
      {"missing", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FileExists(dir_ / c.name), c.file);
    EXPECT_EQ(DirectoryExists(dir_ / c.name), c.folder);
    EXPECT_EQ(IsReadOnly(dir_ / c.name), c.read_only);
    // In an open folder an entry counts by itself: a dangling link is a file.
    EXPECT_EQ(FileExists(FolderHandle::Open(dir_.Path()), c.name), c.file || c.name == "dangling");
  }
}

TEST(PathTest, FolderAndNameOfAPath) {
  struct Case {
    std::string path, folder, name;
  };
  // The root keeps its slash as a folder, a trailing slash leaves the name empty, and a bare name
  // has an empty folder. A backslash is an ordinary character of a name here, not a separator.
  for (const Case& c : {Case{"/home/u/a.txt", "/home/u", "a.txt"}, Case{"/x", "/", "x"}, Case{"/", "/", ""},
                        Case{"a/b", "a", "b"}, Case{"name", "", "name"}, Case{"/home/u/", "/home/u", ""},
                        Case{"", "", ""}, Case{"/a\\b/c\\d", "/a\\b", "c\\d"}}) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(ExtractFileDir(c.path), c.folder);
    EXPECT_EQ(ExtractFileName(c.path), c.name);
  }
}

TEST_F(FilesTest, WorkingAndExecutableFolders) {
  // With a null buffer, glibc allocates the result, which is freed below. The working folder
  // belongs to the whole process, so it has to be put back before the temporary folder goes and
  // other tests run.
  char* before = ::getcwd(nullptr, 0);
  EXPECT_TRUE(SetWorkingFolder(dir_.Path()));
  EXPECT_TRUE(FileExists(dir_.CreateFile("here")));
  EXPECT_TRUE(FileExists("here"));
  // Neither sub nor x exists, so a relative path is made absolute without its parts having to be
  // there.
  EXPECT_EQ(AbsolutePath("sub/x"), dir_.Path() + "/sub/x");
  EXPECT_EQ(AbsolutePath("/abs"), "/abs");
  EXPECT_EQ(AbsolutePath("."), dir_.Path());
  EXPECT_FALSE(SetWorkingFolder(dir_ / "missing"));
  ASSERT_TRUE(SetWorkingFolder(before));
  std::free(before);

  std::string exe = ExecutablePath();
  ASSERT_FALSE(exe.empty());
  EXPECT_EQ(exe.front(), '/');
  EXPECT_TRUE(FileExists(exe));
  // Ties the test to the name of its own binary: building it under another name makes this fail.
  EXPECT_EQ(ExtractFileName(exe), "files_test");
}

TEST_F(FilesTest, CreateEmptyFileIfMissingNeverTruncates) {
  EXPECT_TRUE(CreateEmptyFileIfMissing(dir_ / "new.vsk"));
  EXPECT_EQ(dir_.Read("new.vsk"), "");
  dir_.CreateFile("old.vsk", "rules");
  // True means that the file is there afterwards, not that this call made it, so an existing file
  // counts as success and keeps its content.
  EXPECT_TRUE(CreateEmptyFileIfMissing(dir_ / "old.vsk"));
  EXPECT_EQ(dir_.Read("old.vsk"), "rules");
  dir_.CreateDir("folder");
  EXPECT_FALSE(CreateEmptyFileIfMissing(dir_ / "folder"));
  EXPECT_FALSE(CreateEmptyFileIfMissing(dir_ / "missing/new.vsk"));
  // A dangling link is not followed to create its target.
  Link(dir_ / "target", dir_ / "dangling");
  EXPECT_FALSE(CreateEmptyFileIfMissing(dir_ / "dangling"));
  EXPECT_FALSE(FileExists(dir_ / "target"));
}

TEST_F(FilesTest, ReadWholeFile) {
  std::string big(200000, 'x');
  // A zero byte in the middle would cut the content short wherever it was handled as a C string.
  big[100000] = '\0';
  dir_.CreateFile("big", big);
  EXPECT_EQ(ReadWholeFile(dir_ / "big"), big);
  // An empty file gives an empty string, not the missing value that the failures below give.
  EXPECT_EQ(ReadWholeFile(dir_.CreateFile("empty")), "");
  EXPECT_FALSE(ReadWholeFile(dir_ / "missing"));
  EXPECT_FALSE(ReadWholeFile(dir_.CreateDir("folder")));
  InjectFault(FaultOp::Read, 1, std::errc::io_error);
  EXPECT_FALSE(ReadWholeFile(dir_ / "big"));
  EXPECT_EQ(ReadWholeFile(dir_ / "empty"), "");
}

TEST_F(FilesTest, OutputFileCreatesOnlyANewFileAndWrites) {
  auto file = OutputFile::CreateNew(dir_ / "log");
  ASSERT_TRUE(file);
  EXPECT_TRUE(file->Write("new\n"));
  EXPECT_EQ(dir_.Read("log"), "new\n");  // in the file as soon as Write returns
  EXPECT_TRUE(file->Sync());
  EXPECT_TRUE(file->Close());
  // A closed file turns a write down by its return value, so a late caller gets false rather than
  // a write to a descriptor that may since belong to something else.
  EXPECT_FALSE(file->Write("after close"));

  EXPECT_FALSE(OutputFile::CreateNew(dir_ / "log"));
  EXPECT_EQ(dir_.Read("log"), "new\n");
  EXPECT_FALSE(OutputFile::CreateNew(dir_ / "missing/log"));
}

TEST_F(FilesTest, WriteFaultFailsOnlyTheNthCall) {
  auto file = OutputFile::CreateNew(dir_ / "log");
  ASSERT_TRUE(file);
  InjectFault(FaultOp::Write, 2, std::errc::no_space_on_device);
  EXPECT_TRUE(file->Write("1"));
  EXPECT_FALSE(file->Write("2"));
  EXPECT_TRUE(file->Write("3"));
  // The refused write left nothing behind, and the next one continued straight after the first.
  EXPECT_EQ(dir_.Read("log"), "13");

  InjectFault(FaultOp::Write, 1, std::errc::io_error);
  InjectFault(FaultOp::Write, 0, std::errc::io_error);  // disarmed again
  EXPECT_TRUE(file->Write("4"));
}

TEST_F(FilesTest, ReplaceFileAtomicallyKeepsTheModeAndFollowsALink) {
  // 0600 is narrower than the mode a new file usually gets, so a replacement that failed to copy
  // the old mode would show.
  SetMode(dir_.CreateFile("settings.ini", "old"), 0600);
  dir_.CreateDir("real");
  dir_.CreateFile("real/target.ini", "old target");
  Link(dir_ / "real/target.ini", dir_ / "link.ini");

  EXPECT_TRUE(ReplaceFileAtomically(dir_ / "settings.ini", "new"));
  EXPECT_EQ(dir_.Read("settings.ini"), "new");
  EXPECT_EQ(ModeOf(dir_ / "settings.ini"), 0600u);

  EXPECT_TRUE(ReplaceFileAtomically(dir_ / "link.ini", "through the link"));
  EXPECT_EQ(dir_.Read("real/target.ini"), "through the link");
  struct stat st {};
  // lstat looks at the link itself. Had the new file been moved onto the link's own path, a
  // regular file would stand here and the target would have kept its old content.
  ASSERT_EQ(::lstat((dir_ / "link.ini").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));

  EXPECT_TRUE(ReplaceFileAtomically(dir_ / "fresh.ini", "created"));
  EXPECT_EQ(dir_.Read("fresh.ini"), "created");
  EXPECT_EQ(dir_.Names(), (std::vector<std::string>{"fresh.ini", "link.ini", "real", "settings.ini"}));
}

TEST_F(FilesTest, ReplaceFileAtomicallyThatFailsLeavesTheOldFileAndNoTemporary) {
  dir_.CreateFile("settings.ini", "old");
  InjectFault(FaultOp::Write, 1, std::errc::no_space_on_device);
  EXPECT_FALSE(ReplaceFileAtomically(dir_ / "settings.ini", "new"));
  EXPECT_EQ(dir_.Read("settings.ini"), "old");
  EXPECT_FALSE(ReplaceFileAtomically(dir_ / "missing/settings.ini", "new"));
  dir_.CreateDir("folder");
  EXPECT_FALSE(ReplaceFileAtomically(dir_ / "folder", "new"));
  // The listing would also show a temporary file left behind by any of the three failures above.
  EXPECT_EQ(dir_.Names(), (std::vector<std::string>{"folder", "settings.ini"}));
}

TEST_F(FilesTest, ReadsOnlyRegularFilesAndNeverWaitsOnAFifoOrADevice) {
  dir_.CreateFile("file", "content");
  dir_.CreateDir("folder");
  testing::MakeFifo(dir_ / "fifo");
  testing::MakeSocket(dir_ / "socket");
  Link(dir_ / "file", dir_ / "link-to-file");
  Link(dir_ / "fifo", dir_ / "link-to-fifo");
  // Reading /dev/zero never reaches an end, and opening a FIFO for reading normally waits for a
  // writer. A reader that did not check the kind of file first would hang this test rather than
  // fail it.
  Link("/dev/zero", dir_ / "link-to-zero");
  struct Case {
    std::string path;
    FileStatus status;
  };
  for (const Case& c :
       {Case{dir_ / "file", FileStatus::Done}, Case{dir_ / "link-to-file", FileStatus::Done},
        Case{dir_ / "missing", FileStatus::Missing}, Case{dir_ / "folder", FileStatus::NotRegular},
        Case{dir_ / "fifo", FileStatus::NotRegular}, Case{dir_ / "link-to-fifo", FileStatus::NotRegular},
        Case{dir_ / "socket", FileStatus::NotRegular}, Case{"/dev/zero", FileStatus::NotRegular},
        Case{dir_ / "link-to-zero", FileStatus::NotRegular}}) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(ReadFileStart(c.path, 100).Status, c.status);
    EXPECT_EQ(ReadSmallFile(c.path, 100).Status, c.status);
    EXPECT_EQ(ReadFileEnd(c.path, 100).Status, c.status);
    EXPECT_EQ(ReadWholeFile(c.path).has_value(), c.status == FileStatus::Done);
  }
  EXPECT_EQ(ReadFileStart(dir_ / "file", 100).Bytes, "content");
}

TEST_F(FilesTest, ReadsNoMoreThanItIsAskedFor) {
  dir_.CreateFile("ten", "0123456789");
  FileRead start = ReadFileStart(dir_ / "ten", 4);
  EXPECT_EQ(start.Status, FileStatus::Done);
  EXPECT_EQ(start.Bytes, "0123");
  EXPECT_TRUE(start.Cut);
  EXPECT_EQ(start.Size, 10u);
  // Ten bytes against a limit of nine: the file is refused whole, with no partial content, unlike
  // ReadFileStart, which hands over what fits and sets Cut. A limit equal to the size, as in the
  // next read, is still enough.
  FileRead small = ReadSmallFile(dir_ / "ten", 9);
  EXPECT_EQ(small.Status, FileStatus::TooLarge);
  EXPECT_EQ(small.Bytes, "");
  FileRead whole = ReadSmallFile(dir_ / "ten", 10);
  EXPECT_EQ(whole.Status, FileStatus::Done);
  EXPECT_EQ(whole.Bytes, "0123456789");
  EXPECT_FALSE(whole.Cut);
  FileRead end = ReadFileEnd(dir_ / "ten", 4);
  EXPECT_EQ(end.Status, FileStatus::Done);
  EXPECT_EQ(end.Bytes, "6789");
  EXPECT_TRUE(end.Cut);
  // Asking for exactly the file's size leaves nothing out, so Cut stays false.
  FileRead all = ReadFileEnd(dir_ / "ten", 10);
  EXPECT_EQ(all.Bytes, "0123456789");
  EXPECT_FALSE(all.Cut);
}

// Anything but a regular file at the path stays as it is, and no temporary
// file is left beside it.
TEST_F(FilesTest, ReplaceFileAtomicallyNeverWritesOverAFifoOrADevice) {
  testing::MakeFifo(dir_ / "fifo");
  Link(dir_ / "fifo", dir_ / "link-to-fifo");
  std::vector<std::string> nodes{"fifo", "link-to-fifo"};
  // Making a device node usually takes privileges, so the device joins the cases only where it
  // could be made.
  if (testing::MakeZeroDevice(dir_ / "zero")) nodes.push_back("zero");
  for (const std::string& name : nodes) {
    SCOPED_TRACE(name);
    // Starts as Done so that the check below passes only if Start itself reported the refusal.
    FileStatus status = FileStatus::Done;
    EXPECT_FALSE(ReplacingFile::Start(dir_ / name, ReplacingFile::Links::Follow, &status));
    EXPECT_EQ(status, FileStatus::NotRegular);
    EXPECT_FALSE(ReplaceFileAtomically(dir_ / name, "new"));
    EXPECT_TRUE(testing::IsFifoOrDevice(dir_ / name) || testing::IsFifoOrDevice(dir_ / "fifo"));
  }
  EXPECT_TRUE(testing::IsFifoOrDevice(dir_ / "fifo"));
  std::sort(nodes.begin(), nodes.end());
  EXPECT_EQ(dir_.Names(), nodes);
}

// Where links are refused (the rename log), a link is neither followed nor
// replaced.
TEST_F(FilesTest, ReplacingFileThatRefusesLinksLeavesLinkAndTarget) {
  dir_.CreateFile("target", "kept");
  Link(dir_ / "target", dir_ / "link");
  FileStatus status = FileStatus::Done;
  EXPECT_FALSE(ReplacingFile::Start(dir_ / "link", ReplacingFile::Links::Refuse, &status));
  EXPECT_EQ(status, FileStatus::NotRegular);
  EXPECT_EQ(dir_.Read("target"), "kept");
  EXPECT_EQ(dir_.Names(), (std::vector<std::string>{"link", "target"}));
}

// The descriptor of the open file whose path is `path`, or -1.
int OpenDescriptorOf(const std::string& path) {
  // On Linux each entry here is a link named after a descriptor number, and its text is the path
  // of the open file.
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    // An entry that can no longer be read gives an empty path through the error argument instead
    // of throwing, and so matches nothing.
    if (std::filesystem::read_symlink(entry.path(), error) == path) return std::stoi(entry.path().filename());
  }
  return -1;
}

TEST_F(FilesTest, ReplacingFileTakesThePlaceOfTheOldOnlyWhenCommitted) {
  SetMode(dir_.CreateFile("log", "old"), 0640);
  {
    // This file is never committed. Leaving the block destroys it, which must remove the temporary
    // file and leave the old log as it was.
    auto file = ReplacingFile::Start(dir_ / "log", ReplacingFile::Links::Refuse);
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->Write("line 1\n"));
    EXPECT_EQ(dir_.Read("log"), "old");
    // The temporary file is not handed to programs started meanwhile.
    std::vector<std::string> names = dir_.Names();
    ASSERT_EQ(names.size(), 2u);
    // Two names are in the folder while the replacement is being written: the log and the
    // temporary file, whose name the test does not know. Whichever is not the log is the temporary
    // one.
    const int fd = OpenDescriptorOf(dir_ / (names[0] == "log" ? names[1] : names[0]));
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(::fcntl(fd, F_GETFD) & FD_CLOEXEC);
  }
  EXPECT_EQ(dir_.Read("log"), "old");
  EXPECT_EQ(dir_.Names(), std::vector<std::string>{"log"});

  auto file = ReplacingFile::Start(dir_ / "log", ReplacingFile::Links::Refuse);
  ASSERT_TRUE(file);
  EXPECT_TRUE(file->Write("line 1\n"));
  EXPECT_TRUE(file->WriteAndCommit("line 2\n"));
  // Both lines appear together: the first waited in the temporary file until the commit put that
  // file in the old one's place.
  EXPECT_EQ(dir_.Read("log"), "line 1\nline 2\n");
  EXPECT_EQ(ModeOf(dir_ / "log"), 0640u);
  EXPECT_TRUE(file->Write("line 3\n"));  // appended, in the file at once
  EXPECT_EQ(dir_.Read("log"), "line 1\nline 2\nline 3\n");
  EXPECT_EQ(dir_.Names(), std::vector<std::string>{"log"});
}

TEST_F(FilesTest, ACommitThatFailsLeavesTheOldFileAndNoTemporary) {
  dir_.CreateFile("log", "old");
  auto file = ReplacingFile::Start(dir_ / "log", ReplacingFile::Links::Refuse);
  ASSERT_TRUE(file);
  InjectFault(FaultOp::Write, 1, std::errc::no_space_on_device);
  EXPECT_FALSE(file->WriteAndCommit("new"));
  // After a failed commit the object accepts no more text, so nothing can be appended to the old
  // log by mistake.
  EXPECT_FALSE(file->Write("more"));
  EXPECT_EQ(dir_.Read("log"), "old");
  EXPECT_EQ(dir_.Names(), std::vector<std::string>{"log"});
}

// A folder renamed away after it was opened, and a new one made at its path
// with the same names: every rename acts in the folder that was opened.
TEST_F(FilesTest, RenamesInAnOpenFolderStayThereWhenAnotherTakesItsPath) {
  dir_.CreateDir("photos");
  dir_.CreateFile("photos/a", "first");
  FolderHandle folder = FolderHandle::Open(dir_ / "photos");
  ASSERT_TRUE(folder.IsOpen());
  const auto identity = IdentityOf(folder);
  // The handle was opened before this move. An open descriptor follows the folder itself and not
  // its path, which is why the renames below land in "moved" while the new "photos" stays
  // untouched.
  ASSERT_EQ(::rename((dir_ / "photos").c_str(), (dir_ / "moved").c_str()), 0);
  dir_.CreateDir("photos");
  dir_.CreateFile("photos/a", "second");

  EXPECT_TRUE(FileExists(folder, "a"));
  EXPECT_FALSE(FileExists(folder, "b"));
  EXPECT_FALSE(RenameNoReplace(folder, "a", "b"));
  EXPECT_EQ(dir_.Read("moved/b"), "first");
  EXPECT_EQ(dir_.Read("photos/a"), "second");
  EXPECT_EQ(RenameNoReplace(folder, "missing", "c"), std::errc::no_such_file_or_directory);
  dir_.CreateFile("moved/c", "taken");
  EXPECT_EQ(RenameNoReplace(folder, "b", "c"), std::errc::file_exists);

  EXPECT_EQ(CurrentPath(folder), dir_ / "moved");
  EXPECT_EQ(IdentityOf(dir_ / "moved"), identity);
  EXPECT_NE(IdentityOf(dir_ / "photos"), identity);
  auto entries = ListFolder(folder);
  ASSERT_TRUE(entries);
  ASSERT_EQ(entries->size(), 2u);
  EXPECT_EQ((*entries)[0].Name, "b");

  FolderHandle copy = folder;  // copies share the open folder
  // Dropping one handle must not close the folder under the copy. The emptied handle then reports
  // a bad descriptor instead of falling back to the working folder.
  folder = FolderHandle();
  EXPECT_TRUE(FileExists(copy, "b"));
  EXPECT_FALSE(FolderHandle::Open(dir_ / "none").IsOpen());
  EXPECT_EQ(RenameNoReplace(folder, "b", "d"), std::errc::bad_file_descriptor);
}

// A small FAT file system, case-insensitive as a USB stick is, mounted through
// a loop device for the length of a test.
class FatMount {
 public:
  // Each step runs only if the one before it worked, and the two flags tell the test which one
  // failed. The image is stretched to 8 << 20 bytes, that is 8 MiB, before it is formatted. The
  // paths are quoted for the shell, so spaces in them do no harm.
  explicit FatMount(const TempDir& dir) : image_(dir / "fat.img"), folder_(dir.CreateDir("fat")) {
    if (::truncate(dir.CreateFile("fat.img").c_str(), 8 << 20) != 0) return;
    formatted_ = std::system(("mkfs.vfat '" + image_ + "' >/dev/null 2>&1").c_str()) == 0;
    mounted_ = formatted_ && std::system(("mount -o loop '" + image_ + "' '" + folder_ + "' 2>/dev/null").c_str()) == 0;
  }
  ~FatMount() {
    // A detached unmount takes the file system out of the tree at once, even if something in it is
    // still open, where a plain one would fail as busy.
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  bool Formatted() const { return formatted_; }
  bool Mounted() const { return mounted_; }
  const std::string& Path() const { return folder_; }
  std::string operator/(std::string_view name) const { return folder_ + "/" + std::string(name); }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    // value_or returns a vector of its own, which the loop keeps alive. Looping over the
    // dereferenced result instead would, before C++23, read from a temporary already destroyed. A
    // failed listing gives no names.
    for (const FolderEntry& entry : ListFolder(folder_).value_or(std::vector<FolderEntry>{}))
      names.push_back(entry.Name);
    return names;
  }

 private:
  std::string image_, folder_;
  bool formatted_ = false, mounted_ = false;
};

TEST(CaseInsensitiveTest, CaseOnlyRenameOnAFatFileSystem) {
  TempDir dir;
  // Declared after the temporary folder and so destroyed before it: the mount has to be gone
  // before the folder that contains it is removed.
  FatMount fat(dir);
  if (!fat.Formatted()) GTEST_SKIP() << "mkfs.vfat is not installed";
  if (!fat.Mounted()) GTEST_SKIP() << "mounting a FAT image is not permitted here";
  ASSERT_TRUE(OutputFile::CreateNew(fat / "photo.jpg")->Write("picture"));
  ASSERT_TRUE(OutputFile::CreateNew(fat / "other.txt")->Write("other"));
  const FolderHandle folder = FolderHandle::Open(fat.Path());

  EXPECT_FALSE(RenameNoReplace(folder, "photo.jpg", "Photo.JPG"));
  // The names are read from a listing because opening either spelling would succeed on FAT,
  // whether or not the stored name had changed. Letter case does not count in the order, so
  // "other.txt" comes before "Photo.JPG".
  EXPECT_EQ(fat.Names(), (std::vector<std::string>{"other.txt", "Photo.JPG"}));
  EXPECT_EQ(ReadWholeFile(fat / "Photo.JPG"), "picture");

  // Another file whose name differs only in case is still a target to refuse.
  EXPECT_EQ(RenameNoReplace(folder, "Photo.JPG", "OTHER.TXT"), std::errc::file_exists);
  EXPECT_EQ(ReadWholeFile(fat / "other.txt"), "other");
  EXPECT_EQ(fat.Names(), (std::vector<std::string>{"other.txt", "Photo.JPG"}));
}

}  // namespace
}  // namespace vask::files
