// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// File system services of the program, on byte paths with "/" as separator.
//
// Paths are std::string of bytes in the file system's encoding. A rename here
// never replaces an existing file or folder.

#include <concepts>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_set>
#include <utility>
#include <vector>

namespace vask::files {

// A NUL-terminated name lent to a system call: a literal, a std::string, or
// any string type that has c_str(). Converts implicitly, as the string lent
// would, and lives no longer than the call.
class CStringRef {
 public:
  CStringRef(const char* text) : text_(text) {}
  template <class Text>
  requires requires(const Text& text) {
    { text.c_str() } -> std::convertible_to<const char*>;
  }
  CStringRef(const Text& text) : text_(text.c_str()) {}
  const char* c_str() const { return text_; }

 private:
  const char* text_;
};

// What became of a read or a write of one of the program's own files.
enum class FileStatus {
  Done,        // read or written
  Missing,     // nothing is at the path
  NotRegular,  // a folder, FIFO, device or socket (or, where links are refused, a link): left alone
  TooLarge,    // larger than the program ever uses
  ReadOnly,    // its mode has no write bit
  Failed,      // the system refused; the file is as it was
  Changed,     // another program, or another copy of this one, changed it since it was read: left as it was
};

// A folder held open, so that names resolved in it stay in that folder even
// when another folder takes its path. Copies share one descriptor, which is
// closed with the last of them.
class FolderHandle {
 public:
  FolderHandle() = default;  // no folder
  // Opens the folder at `path`; a handle that is not open when it cannot.
  static FolderHandle Open(const std::string& path);
  bool IsOpen() const { return fd_ != nullptr; }
  // The descriptor, or -1 when not open.
  int Descriptor() const { return fd_ ? *fd_ : -1; }

 private:
  std::shared_ptr<const int> fd_;
};

// Which file a path names: its device and inode.
struct FileIdentity {
  std::uint64_t Device = 0;
  std::uint64_t Inode = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};
// The identity of the file at `path`, links followed; nullopt when nothing is there.
std::optional<FileIdentity> IdentityOf(const std::string& path);
// What a file at a path was when the program last read or wrote it: which
// file, its size and when it was last changed. A save compares it with the
// file there now, so that it never replaces a file it did not write.
struct FileStamp {
  FileIdentity File;
  std::uint64_t Size = 0;
  std::int64_t ChangedNs = 0;  // the time of the last change of content, in nanoseconds
  bool Regular = false;        // a regular file, not a folder, FIFO, device or socket
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};
// The stamp of the file at `path`, links followed; nullopt when nothing is there.
std::optional<FileStamp> StampOf(const std::string& path);

// The identity of the entry at `path` itself: a link is not followed.
std::optional<FileIdentity> IdentityOfEntry(const std::string& path);
// The path the link at `path` names, made absolute against the link's folder
// when relative; nullopt when `path` is no link.
std::optional<std::string> LinkTarget(const std::string& path);
// The identity of the entry `name` of `folder` itself (a link is not followed).
std::optional<FileIdentity> IdentityOf(const FolderHandle& folder, CStringRef name);
// The identity of the open folder.
std::optional<FileIdentity> IdentityOf(const FolderHandle& folder);
// The identity of the entry `name` of `folder` itself when it is a file or a
// link to anything but a folder; nullopt for a folder and for nothing.
std::optional<FileIdentity> IdentityOfFile(const FolderHandle& folder, CStringRef name);
// The absolute path that names the open folder now, checked against the
// folder itself; nullopt when none does (it was removed).
std::optional<std::string> CurrentPath(const FolderHandle& folder);

struct FolderEntry {
  std::string Name;  // bare name bytes, never "." or ".."
  bool IsFolder;     // a folder, or a link to one
};

// The entries of `folder`, sorted by name the way a person reads a listing
// (ASCII letters without regard to case, then byte order). nullopt when the
// folder cannot be opened.
std::optional<std::vector<FolderEntry>> ListFolder(const std::string& folder);
// ListFolder of an open folder.
std::optional<std::vector<FolderEntry>> ListFolder(const FolderHandle& folder);

// The entries of a folder, their names packed one after the other, in the
// order the file system gives them: a folder of a million files costs no
// allocation a name.
class PackedListing {
 public:
  std::size_t Size() const { return ends_.size(); }
  // The bytes of all the names together.
  std::size_t Bytes() const { return bytes_.size(); }
  std::string_view Name(std::size_t i) const {
    const std::size_t start = i == 0 ? 0 : ends_[i - 1];
    return std::string_view(bytes_).substr(start, ends_[i] - start);
  }
  // A folder, or a link to one.
  bool IsFolder(std::size_t i) const { return folders_[i]; }
  // Adds an entry. Throws std::length_error past 4 GiB of names, which ends
  // of 32 bits cannot hold: far more than memory holds rows for.
  void Add(std::string_view name, bool is_folder) {
    if (bytes_.size() + name.size() > std::numeric_limits<std::uint32_t>::max())
      throw std::length_error("listing full");
    bytes_.append(name);
    ends_.push_back(static_cast<std::uint32_t>(bytes_.size()));
    folders_.push_back(is_folder);
  }

 private:
  std::string bytes_;
  std::vector<std::uint32_t> ends_;
  std::vector<bool> folders_;
};

// Files a listing looks out for by the inode numbers it reads with the names,
// so that only the few entries that may be one of them need a stat.
struct InodeWatch {
  std::vector<std::uint64_t> Inodes;      // the inode numbers looked out for
  std::unordered_set<std::string> Names;  // filled by the listing: the files that may be one of them
  // True for an entry listed with `inode` and the dirent `type`: one of the
  // inodes, a link (the file it names may be one) or an entry of unknown type.
  bool MayBeWatched(std::uint64_t inode, unsigned char type) const;
};

// The entries of the open `folder`, "." and ".." left out. nullopt when the
// folder cannot be read, and when `stop` is requested before the listing is
// complete. With `watch`, adds to watch->Names the files that may be one of
// its inodes.
std::optional<PackedListing> ListFolderPacked(const FolderHandle& folder, const std::stop_token& stop = {},
                                              InodeWatch* watch = nullptr);
// Calls `each(name, inode)` for every entry of the open `folder` that the
// listing does not show as a folder, with the inode number the listing gives
// it, in the order the file system gives them, until `each` returns false.
// Links and entries of unknown type are among them, unread: a stat of each
// would cost, in a folder of a million links, what the listing saves. False
// when the folder cannot be read that far.
bool ListFileInodes(const FolderHandle& folder, const std::function<bool(std::string_view, std::uint64_t)>& each);
// True when the listing of `folder` gives each entry the inode number a stat
// of it gives: decided by its file system, true only for the local ones known
// to (ext2/3/4, XFS, Btrfs, tmpfs, F2FS). Overlay file systems, for one, may
// list a file under another number than a stat finds.
bool ListsTrueInodes(const FolderHandle& folder);

// True when the entry named `a` comes before the one named `b` in the order
// of ListFolder.
bool ListsBefore(std::string_view a, std::string_view b);
// The first eight bytes of a name as a number that orders names as
// ListsBefore does: the name of the smaller number comes first; equal numbers
// leave the order to ListsBefore.
std::uint64_t ListingPrefix(std::string_view name);

// Renames `from` to `to` inside the open `folder`, whatever path names that
// folder now, and never replaces an existing target: fails with EEXIST when
// one is there. A rename that only changes the letter case of a name on a
// case-insensitive file system succeeds. When a case-only rename through a
// temporary name could neither finish nor go back, `stranded` (when given)
// receives the temporary name the file is left under.
std::error_code RenameNoReplace(const FolderHandle& folder, CStringRef from, CStringRef to,
                                std::string* stranded = nullptr);

// True for an existing path that is not a folder (links followed).
bool FileExists(const std::string& path);
// True when the entry `name` of the open `folder` is there and is no folder,
// as the folder lists it: a link counts by itself, never followed, unless it
// names a folder (a dangling link is a file here).
bool FileExists(const FolderHandle& folder, CStringRef name);
// True for an existing folder (links followed).
bool DirectoryExists(const std::string& path);
// True when `path` exists and its mode has no write bit. It is a property of
// the file, not of who asks: root may write such a file all the same.
bool IsReadOnly(const std::string& path);

// The folder of a path: everything before its last "/"; a path whose only "/"
// is its first character gives the root "/". A path without "/" gives "".
std::string ExtractFileDir(std::string_view path);
// The part of a path after its last "/".
std::string ExtractFileName(std::string_view path);

// True when the system takes `path` whole: shorter than PATH_MAX (4096) bytes.
bool FitsInPath(std::string_view path);

// `path` itself when it starts with "/", else the working folder joined with
// it ("" and "." give the working folder itself), so the path keeps naming
// the same place after the working folder moves.
std::string AbsolutePath(const std::string& path);

// Makes `folder` the process working folder; false when that fails.
bool SetWorkingFolder(const std::string& folder);
// The path of the running executable (/proc/self/exe); "" when unknown.
std::string ExecutablePath();

// Makes the folder `path` when nothing is there; true when a folder (not a
// link) is there afterwards.
bool MakeFolder(const std::string& path);
// True when nothing is at `path` or a regular file (not a link) is.
bool IsFileOrNothing(const std::string& path);
// Puts a folder's entries on the disk; a file system that cannot is no error.
void SyncFolder(const std::string& folder);
// Removes the file or link at `path`; false when nothing was removed.
bool RemoveFile(const std::string& path);
// Puts the file at `existing` in the place of `target` under a second name (a
// hard link renamed over it, the folder then synced), so both names hold one
// file. False, with `target` as it was, when the file system has no such links.
bool ReplaceByLink(const std::string& existing, const std::string& target);

// Creates an empty file at `path` when nothing is there. Never truncates an
// existing file. False when no file could be created.
bool CreateEmptyFileIfMissing(const std::string& path);

// The most bytes the program reads of its settings or its favourites file.
inline constexpr std::size_t kMaxOwnFileBytes = 16 << 20;

// A read of a regular file.
struct FileRead {
  FileStatus Status = FileStatus::Failed;
  std::string Bytes;       // what was read
  bool Cut = false;        // the file goes on past the bytes read
  std::uint64_t Size = 0;  // the file's size as the system gives it
};
// The first `max_bytes` bytes of the file at `path`, only when it is a regular
// file: it is opened without blocking (a FIFO or a device never holds the
// program up) and anything else is NotRegular. Failed, with nothing read,
// once `stop` is requested during the reading.
FileRead ReadFileStart(const std::string& path, std::size_t max_bytes, const std::stop_token& stop = {});
// The last `max_bytes` bytes of the file at `path`, read as ReadFileStart
// reads its first; Cut when bytes come before them.
FileRead ReadFileEnd(const std::string& path, std::size_t max_bytes);
// The whole file at `path` as ReadFileStart reads it; TooLarge, with nothing
// read, when it holds more than `max_bytes` bytes.
FileRead ReadSmallFile(const std::string& path, std::size_t max_bytes, const std::stop_token& stop = {});

// The whole content of a regular file; nullopt when it cannot be opened or
// read, or is no regular file.
std::optional<std::string> ReadWholeFile(const std::string& path);

// A new file opened for writing; written without buffering in
// the process, so every successful Write is in the file when it returns.
class OutputFile {
 public:
  // Creates a new file at `path`; nullopt when anything is there already.
  static std::optional<OutputFile> CreateNew(const std::string& path);
  // Takes over a descriptor open for writing.
  explicit OutputFile(int fd) : fd_(fd) {}

  OutputFile(OutputFile&& other) noexcept;
  OutputFile& operator=(OutputFile&& other) noexcept;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();

  // Writes all of `bytes`; false when the file system refused any of them.
  bool Write(std::string_view bytes);
  // Asks the file system to put the written bytes on the disk (fsync).
  bool Sync();
  // Closes the file; false when closing reported an error.
  bool Close();

 private:
  int fd_ = -1;
};

// A file without a name in the system's temporary folder ($TMPDIR, else
// /tmp), for the user alone and gone once closed: room outside the process's
// memory for data put aside a while.
class ScratchFile {
 public:
  // nullopt when the temporary folder takes no such file.
  static std::optional<ScratchFile> Create();

  ScratchFile(ScratchFile&& other) noexcept;
  ScratchFile& operator=(ScratchFile&& other) noexcept;
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  ~ScratchFile();

  // Appends all of `bytes`; false when the file system refused any of them.
  bool Write(std::string_view bytes);
  // Everything written, from the start; nullopt when it cannot be read.
  std::optional<std::string> ReadAll() const;

 private:
  explicit ScratchFile(int fd) : fd_(fd) {}
  int fd_ = -1;
};

// A new content for a file that takes the file's place at once: written to a
// temporary file beside it (close-on-exec, with the file's mode), put on the
// disk, and renamed over it by WriteAndCommit, after which the folder is
// synced too. Until then the old file stays as it was; a replacement never
// committed leaves no trace. What is written after the commit is appended to
// the new file.
class ReplacingFile {
 public:
  enum class Links {
    Follow,  // a link is followed: the file it names is replaced, the link stays
    Refuse,  // a link at the path is NotRegular, as a FIFO or a device is
  };
  // Starts the replacement of `path`. nullopt, with the reason in `status`
  // when given, when `path` names something else than a regular file (a
  // missing file is fine) or no temporary file can be made beside it.
  static std::optional<ReplacingFile> Start(const std::string& path, Links links, FileStatus* status = nullptr);

  ReplacingFile(ReplacingFile&& other) noexcept;
  ReplacingFile& operator=(ReplacingFile&& other) noexcept;
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;
  ~ReplacingFile();

  // Writes all of `bytes`; false when the file system refused any of them.
  bool Write(std::string_view bytes);
  // Writes `bytes`, puts the file on the disk and renames it over the file
  // it replaces. False, with the old file as it was, when any step failed;
  // the replacement is then given up.
  bool WriteAndCommit(std::string_view bytes);
  bool Committed() const { return committed_; }
  // Puts what was written since the commit on the disk.
  bool Sync();

 private:
  ReplacingFile(std::string target, std::string temp, int fd)
      : target_(std::move(target)), temp_(std::move(temp)), fd_(fd) {}
  bool Commit();
  void Close();

  std::string target_;
  std::string temp_;  // empty once committed or given up
  int fd_ = -1;
  bool committed_ = false;
};

// Removes the temporary files a ReplacingFile (or ReplaceByLink) of `path`
// left behind when its process died before the commit: the regular files
// named "." + name + "." and six more characters beside `path`.
void RemoveStaleReplacements(const std::string& path);

// Writes `bytes` to `path` through a ReplacingFile that follows links, so a
// reader sees either the old or the new content. False, with the old file
// byte for byte as it was, when that failed or `path` is no regular file.
bool ReplaceFileAtomically(const std::string& path, std::string_view bytes);

// Test seam: makes a file operation fail the way a full disk or a pulled
// drive would. The nth next call (1 = the next one) of `op` fails with
// `error`; the calls before and after it behave normally; 0 disarms it.
// Rename is RenameNoReplace; Write is OutputFile::Write and the writes of a
// ReplacingFile, where WriteAndCommit is one call whose kill comes after the
// commit; Read is the reading of a file or its start.
enum class FaultOp { Rename, Write, Read };
void InjectFault(FaultOp op, int nth, std::errc error);
// Test seam for a process that dies in the middle of its work: the nth next
// call of `op` does its work and then kills the process with SIGKILL.
void InjectKill(FaultOp op, int nth);
// Disarms every fault and kill.
void ClearFaults();

}  // namespace vask::files
