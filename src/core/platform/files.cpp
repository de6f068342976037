// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <linux/magic.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>

namespace vask::files {
namespace {

std::error_code LastError() { return {errno, std::system_category()}; }

// The armed faults of the test seam: the nth next call of each operation fails.
struct Fault {
  int countdown = 0;  // 0: not armed
  std::errc error{};
};
std::array<Fault, 3> faults;
std::array<int, 3> kills{};  // countdowns of the armed kills; 0: not armed

bool ConsumeFault(FaultOp op, std::error_code& error) {
  Fault& fault = faults[static_cast<std::size_t>(op)];
  if (fault.countdown == 0 || --fault.countdown > 0) return false;
  error = std::make_error_code(fault.error);
  errno = error.value();
  return true;
}

// Called once a call of `op` has done its work.
void KillIfArmed(FaultOp op) {
  int& countdown = kills[static_cast<std::size_t>(op)];
  if (countdown > 0 && --countdown == 0) ::raise(SIGKILL);
}

bool StatPath(const std::string& path, struct stat& st) { return ::stat(path.c_str(), &st) == 0; }

FileIdentity IdentityFrom(const struct stat& st) {
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

bool IsFolderEntry(int dir_fd, const dirent& entry) {
  if (entry.d_type == DT_DIR) return true;
  if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) return false;
  struct stat st {};
  return ::fstatat(dir_fd, entry.d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
}

unsigned char FoldAscii(unsigned char c) { return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c; }

// Eight bytes at once with every ASCII lower-case letter made upper case.
// Each byte is tested on its low seven bits, and a byte with the high bit set
// (part of a longer character) is never a letter; no sum carries into the
// next byte.
std::uint64_t FoldAsciiLetters(std::uint64_t bytes) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHighBits = 0x80 * kOnes;
  const std::uint64_t low = bytes & (0x7F * kOnes);
  const std::uint64_t at_least_a = low + (0x80 - 'a') * kOnes;
  const std::uint64_t past_z = low + (0x80 - 'z' - 1) * kOnes;
  const std::uint64_t lower = at_least_a & ~past_z & ~bytes & kHighBits;
  return bytes - (lower >> 2);  // 0x80 >> 2 is the 0x20 between the cases
}

// The eight bytes at `p` as a number that orders like the bytes themselves.
std::uint64_t LoadInReadingOrder(const char* p) {
  std::uint64_t bytes;
  std::memcpy(&bytes, p, sizeof bytes);
  if constexpr (std::endian::native == std::endian::little) bytes = __builtin_bswap64(bytes);
  return bytes;
}

bool ListingOrder(const FolderEntry& a, const FolderEntry& b) { return ListsBefore(a.Name, b.Name); }

// Calls `visit(entry, fd)` for every entry of the folder `folder`, a path
// relative to `dir_fd` ("" for that folder itself), but "." and "..", in
// the order the file system gives them, until `visit` returns false. False
// when the folder cannot be opened, when a read error cuts the listing short
// (it is then no listing of the folder) and when `stop` is requested before
// the end.
template <class Visit>
bool ReadEntries(int dir_fd, const std::string& folder, const std::stop_token& stop, Visit visit) {
  int fd = ::openat(dir_fd, folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::fdopendir(fd), &::closedir);
  if (!dir) {
    ::close(fd);
    return false;
  }
  for (std::size_t count = 1;; ++count) {
    if (count % 4096 == 0 && stop.stop_requested()) return false;
    errno = 0;
    const dirent* entry = ::readdir(dir.get());
    if (!entry) return errno == 0;
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    if (!visit(*entry, fd)) return true;
  }
}

// The entries of `folder`, a path relative to `dir_fd` ("" for that folder itself).
std::optional<std::vector<FolderEntry>> ListFolderAt(int dir_fd, const std::string& folder) {
  std::vector<FolderEntry> entries;
  const bool read = ReadEntries(dir_fd, folder, {}, [&](const dirent& entry, int fd) {
    entries.push_back({entry.d_name, IsFolderEntry(fd, entry)});
    return true;
  });
  if (!read) return std::nullopt;
  std::sort(entries.begin(), entries.end(), ListingOrder);
  return entries;
}

// The names of every rename below are resolved relative to `dir_fd`: an open
// folder, or AT_FDCWD for paths.
bool FolderHasExactEntry(int dir_fd, const std::string& folder, const std::string& name) {
  auto entries = ListFolderAt(dir_fd, folder);
  return entries && std::any_of(entries->begin(), entries->end(), [&](const FolderEntry& e) { return e.Name == name; });
}

// On a case-insensitive file system (a FAT stick) the target of a rename that
// only changes letter case resolves to the source itself. Only then may the
// plain rename run: the target name is then no entry of its own.
bool IsSameFileUnderOtherCase(int dir_fd, CStringRef from, CStringRef to) {
  struct stat a {
  }, b{};
  if (::fstatat(dir_fd, from.c_str(), &a, AT_SYMLINK_NOFOLLOW) != 0 ||
      ::fstatat(dir_fd, to.c_str(), &b, AT_SYMLINK_NOFOLLOW) != 0) {
    return false;
  }
  if (a.st_dev != b.st_dev || a.st_ino != b.st_ino) return false;
  if (ExtractFileDir(from.c_str()) != ExtractFileDir(to.c_str())) return false;
  return !FolderHasExactEntry(dir_fd, ExtractFileDir(to.c_str()), ExtractFileName(to.c_str()));
}

bool RenameAt(int dir_fd, CStringRef from, CStringRef to, unsigned flags) {
  return ::renameat2(dir_fd, from.c_str(), dir_fd, to.c_str(), flags) == 0;
}

// Moves `from` to `to` through a free temporary name beside it, never
// replacing anything; on failure of the second step the file goes back. When
// it cannot go back, `stranded` learns the name it is left under.
std::error_code RenameThroughTemporaryName(int dir_fd, CStringRef from, CStringRef to, std::string* stranded) {
  std::string folder = ExtractFileDir(to.c_str());
  std::string prefix = (folder.empty() ? "" : folder + "/") + ".vask-rename-" + std::to_string(::getpid()) + "-";
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string temp = prefix + std::to_string(attempt);
    if (!RenameAt(dir_fd, from, temp, RENAME_NOREPLACE)) {
      if (errno == EEXIST) continue;
      return LastError();
    }
    if (RenameAt(dir_fd, temp, to, RENAME_NOREPLACE)) return {};
    std::error_code error = LastError();
    if (!RenameAt(dir_fd, temp, from, RENAME_NOREPLACE) && stranded) *stranded = temp;
    return error;
  }
  return std::make_error_code(std::errc::file_exists);
}

// Changes only the letter case of a name on a case-insensitive file system.
// Some kernels take rename() of a name onto the same file for a no-op that
// succeeds; the folder is read back, and the name goes through a temporary
// one when the new case did not take.
std::error_code RenameLetterCase(int dir_fd, CStringRef from, CStringRef to, std::string* stranded) {
  if (!RenameAt(dir_fd, from, to, 0)) return LastError();
  if (FolderHasExactEntry(dir_fd, ExtractFileDir(to.c_str()), ExtractFileName(to.c_str()))) return {};
  return RenameThroughTemporaryName(dir_fd, from, to, stranded);
}

// For file systems without RENAME_NOREPLACE: link() fails when the target
// exists, so no file is ever replaced.
std::error_code LinkThenUnlink(int dir_fd, CStringRef from, CStringRef to) {
  if (::linkat(dir_fd, from.c_str(), dir_fd, to.c_str(), 0) != 0) return LastError();
  if (::unlinkat(dir_fd, from.c_str(), 0) != 0) {
    std::error_code error = LastError();
    ::unlinkat(dir_fd, to.c_str(), 0);
    return error;
  }
  return {};
}

// The rename of RenameNoReplace, without the test seam.
std::error_code MoveWithoutReplacing(int dir_fd, CStringRef from, CStringRef to, std::string* stranded) {
  if (RenameAt(dir_fd, from, to, RENAME_NOREPLACE)) return {};
  int code = errno;
  if (code == EINVAL || code == ENOSYS || code == ENOTSUP) return LinkThenUnlink(dir_fd, from, to);
  if (code == EEXIST && IsSameFileUnderOtherCase(dir_fd, from, to)) return RenameLetterCase(dir_fd, from, to, stranded);
  return {code, std::system_category()};
}

std::error_code RenameWithSeam(int dir_fd, CStringRef from, CStringRef to, std::string* stranded) {
  std::error_code error;
  if (ConsumeFault(FaultOp::Rename, error)) return error;
  error = MoveWithoutReplacing(dir_fd, from, to, stranded);
  KillIfArmed(FaultOp::Rename);
  return error;
}

// Gives a replacement the owner and the mode of the file it replaces. Only
// root may give a file to another owner; where that fails, no set-user or
// set-group bit is passed on.
void KeepOwnerAndMode(int fd, const struct stat& st) {
  const bool owner_kept = ::fchown(fd, st.st_uid, st.st_gid) == 0;
  ::fchmod(fd, st.st_mode & (owner_kept ? 07777 : 01777));
}

// Closes a descriptor when it goes out of scope.
struct ClosingFd {
  int fd;
  ~ClosingFd() { ::close(fd); }
};

// Reads from `fd` until `max_bytes` are read or the file ends.
bool ReadUpTo(int fd, std::size_t max_bytes, std::string& bytes, const std::stop_token& stop) {
  std::array<char, 65536> buffer{};
  for (std::size_t reads = 0; bytes.size() < max_bytes; ++reads) {
    // Every 16 reads, a megabyte, looks at whether to stop.
    if (reads % 16 == 15 && stop.stop_requested()) return false;
    std::size_t want = std::min(buffer.size(), max_bytes - bytes.size());
    ssize_t got = ::read(fd, buffer.data(), want);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;
    bytes.append(buffer.data(), static_cast<std::size_t>(got));
  }
  return true;
}

// True when one more byte can be read from `fd`.
bool MoreToRead(int fd) {
  char byte = 0;
  ssize_t got;
  do got = ::read(fd, &byte, 1);
  while (got < 0 && errno == EINTR);
  return got > 0;
}

// The status of a path that could not be opened for reading.
FileStatus OpenFailure(const std::string& path) {
  if (errno == ENOENT) return FileStatus::Missing;
  struct stat st {};
  return StatPath(path, st) && !S_ISREG(st.st_mode) ? FileStatus::NotRegular : FileStatus::Failed;
}

// Writes all of `bytes` to `fd`; false when the file system refused any.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t done = ::write(fd, bytes.data(), bytes.size());
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(done));
  }
  return true;
}

// WriteAll through the test seam of FaultOp::Write.
bool WriteWithSeam(int fd, std::string_view bytes) {
  std::error_code error;
  if (fd < 0 || ConsumeFault(FaultOp::Write, error)) return false;
  const bool written = WriteAll(fd, bytes);
  KillIfArmed(FaultOp::Write);
  return written;
}

}  // namespace

FolderHandle FolderHandle::Open(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A folder one may enter but not list still takes renames.
  if (fd < 0 && errno == EACCES) fd = ::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  FolderHandle handle;
  if (fd >= 0) {
    handle.fd_ = std::shared_ptr<const int>(new int(fd), [](const int* owned) {
      ::close(*owned);
      delete owned;
    });
  }
  return handle;
}

std::optional<FileIdentity> IdentityOf(const std::string& path) {
  struct stat st {};
  if (!StatPath(path, st)) return std::nullopt;
  return IdentityFrom(st);
}

std::optional<FileStamp> StampOf(const std::string& path) {
  struct stat st {};
  if (!StatPath(path, st)) return std::nullopt;
  return FileStamp{.File = IdentityFrom(st),
                   .Size = static_cast<std::uint64_t>(st.st_size),
                   .ChangedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec,
                   .Regular = S_ISREG(st.st_mode)};
}

std::optional<FileIdentity> IdentityOfEntry(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
  return IdentityFrom(st);
}

std::optional<std::string> LinkTarget(const std::string& path) {
  std::array<char, PATH_MAX> buffer{};
  const ssize_t length = ::readlink(path.c_str(), buffer.data(), buffer.size() - 1);
  if (length <= 0) return std::nullopt;
  std::string target(buffer.data(), static_cast<std::size_t>(length));
  if (target.starts_with('/')) return target;
  const std::string folder = ExtractFileDir(path);
  if (folder.empty()) return target;
  return (folder == "/" ? folder : folder + "/") + target;
}

std::optional<FileIdentity> IdentityOf(const FolderHandle& folder, CStringRef name) {
  struct stat st {};
  if (!folder.IsOpen() || ::fstatat(folder.Descriptor(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    return std::nullopt;
  }
  return IdentityFrom(st);
}

std::optional<FileIdentity> IdentityOf(const FolderHandle& folder) {
  struct stat st {};
  if (!folder.IsOpen() || ::fstat(folder.Descriptor(), &st) != 0) return std::nullopt;
  return IdentityFrom(st);
}

std::optional<FileIdentity> IdentityOfFile(const FolderHandle& folder, CStringRef name) {
  struct stat st {};
  if (!folder.IsOpen() || ::fstatat(folder.Descriptor(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    return std::nullopt;
  }
  if (S_ISDIR(st.st_mode)) return std::nullopt;
  struct stat target {};
  if (S_ISLNK(st.st_mode) && ::fstatat(folder.Descriptor(), name.c_str(), &target, 0) == 0 && S_ISDIR(target.st_mode)) {
    return std::nullopt;
  }
  return IdentityFrom(st);
}

std::optional<std::string> CurrentPath(const FolderHandle& folder) {
  if (!folder.IsOpen()) return std::nullopt;
  std::array<char, PATH_MAX> buffer{};
  const std::string link = "/proc/self/fd/" + std::to_string(folder.Descriptor());
  ssize_t length = ::readlink(link.c_str(), buffer.data(), buffer.size() - 1);
  if (length <= 0 || buffer[0] != '/') return std::nullopt;
  std::string path(buffer.data(), static_cast<std::size_t>(length));
  auto identity = IdentityOf(path);
  if (!identity || identity != IdentityOf(folder)) return std::nullopt;
  return path;
}

std::optional<std::vector<FolderEntry>> ListFolder(const std::string& folder) {
  return ListFolder(FolderHandle::Open(folder));
}

std::optional<std::vector<FolderEntry>> ListFolder(const FolderHandle& folder) {
  if (!folder.IsOpen()) return std::nullopt;
  return ListFolderAt(folder.Descriptor(), "");
}

std::optional<PackedListing> ListFolderPacked(const FolderHandle& folder, const std::stop_token& stop,
                                              InodeWatch* watch) {
  if (!folder.IsOpen()) return std::nullopt;
  PackedListing listing;
  const bool read = ReadEntries(folder.Descriptor(), "", stop, [&](const dirent& entry, int fd) {
    const bool is_folder = IsFolderEntry(fd, entry);
    listing.Add(entry.d_name, is_folder);
    if (watch && !is_folder && watch->MayBeWatched(entry.d_ino, entry.d_type)) watch->Names.emplace(entry.d_name);
    return true;
  });
  if (!read) return std::nullopt;
  return listing;
}

bool ListFileInodes(const FolderHandle& folder, const std::function<bool(std::string_view, std::uint64_t)>& each) {
  if (!folder.IsOpen()) return false;
  return ReadEntries(folder.Descriptor(), "", {}, [&](const dirent& entry, int) {
    return entry.d_type == DT_DIR || each(entry.d_name, entry.d_ino);
  });
}

bool InodeWatch::MayBeWatched(std::uint64_t inode, unsigned char type) const {
  if (type == DT_LNK || type == DT_UNKNOWN) return true;
  return std::find(Inodes.begin(), Inodes.end(), inode) != Inodes.end();
}

bool ListsTrueInodes(const FolderHandle& folder) {
  struct statfs fs {};
  if (!folder.IsOpen() || ::fstatfs(folder.Descriptor(), &fs) != 0) return false;
  switch (static_cast<unsigned long>(fs.f_type)) {
    case EXT4_SUPER_MAGIC:  // ext2, ext3 and ext4 alike
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case F2FS_SUPER_MAGIC: return true;
    default: return false;  // overlay, FUSE, network file systems and the rest: a stat tells
  }
}

bool ListsBefore(std::string_view a, std::string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  std::size_t i = 0;
  for (; i + 8 <= common; i += 8) {
    const std::uint64_t x = FoldAsciiLetters(LoadInReadingOrder(a.data() + i));
    const std::uint64_t y = FoldAsciiLetters(LoadInReadingOrder(b.data() + i));
    if (x != y) return x < y;
  }
  for (; i < common; ++i) {
    const unsigned char x = FoldAscii(static_cast<unsigned char>(a[i]));
    const unsigned char y = FoldAscii(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

std::uint64_t ListingPrefix(std::string_view name) {
  char bytes[8] = {};              // a shorter name is followed by NULs, which no name holds
  name.copy(bytes, sizeof bytes);  // unlike memcpy, safe on an empty name whose data is null
  return FoldAsciiLetters(LoadInReadingOrder(bytes));
}

std::error_code RenameNoReplace(const FolderHandle& folder, CStringRef from, CStringRef to, std::string* stranded) {
  if (!folder.IsOpen()) return std::make_error_code(std::errc::bad_file_descriptor);
  return RenameWithSeam(folder.Descriptor(), from, to, stranded);
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return StatPath(path, st) && !S_ISDIR(st.st_mode);
}

bool FileExists(const FolderHandle& folder, CStringRef name) { return IdentityOfFile(folder, name).has_value(); }

bool DirectoryExists(const std::string& path) {
  struct stat st {};
  return StatPath(path, st) && S_ISDIR(st.st_mode);
}

bool IsReadOnly(const std::string& path) {
  struct stat st {};
  return StatPath(path, st) && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

std::string ExtractFileDir(std::string_view path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {};
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

std::string ExtractFileName(std::string_view path) {
  std::size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

bool FitsInPath(std::string_view path) { return path.size() < PATH_MAX; }

std::string AbsolutePath(const std::string& path) {
  if (path.starts_with('/')) return path;
  char* working = ::getcwd(nullptr, 0);
  if (working == nullptr) return path;
  std::string absolute = std::string(working) + (path.empty() || path == "." ? "" : "/" + path);
  std::free(working);
  return absolute;
}

bool SetWorkingFolder(const std::string& folder) { return ::chdir(folder.c_str()) == 0; }

std::string ExecutablePath() {
  std::array<char, PATH_MAX> buffer{};
  ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (length <= 0) return {};
  return std::string(buffer.data(), static_cast<std::size_t>(length));
}

bool CreateEmptyFileIfMissing(const std::string& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd >= 0) ::close(fd);
  return FileExists(path);
}

namespace {

enum class ReadPart { Start, End };

// Up to `max_bytes` bytes of the regular file at `path`, from its start or
// those before its end, as ReadFileStart and ReadFileEnd tell.
FileRead ReadRegularFile(const std::string& path, std::size_t max_bytes, ReadPart part, const std::stop_token& stop) {
  FileRead read;
  std::error_code fault;
  if (ConsumeFault(FaultOp::Read, fault)) return read;
  // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    read.Status = OpenFailure(path);
    return read;
  }
  ClosingFd closing{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) return read;
  if (!S_ISREG(st.st_mode)) {
    read.Status = FileStatus::NotRegular;
    return read;
  }
  read.Size = static_cast<std::uint64_t>(st.st_size);
  const std::uint64_t skipped = part == ReadPart::End && read.Size > max_bytes ? read.Size - max_bytes : 0;
  if (skipped > 0 && ::lseek(fd, static_cast<off_t>(skipped), SEEK_SET) < 0) return read;
  // Room for the whole file at once: growing by doubling would hold up to
  // three times its size while the bytes move.
  read.Bytes.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(read.Size, max_bytes)));
  if (!ReadUpTo(fd, max_bytes, read.Bytes, stop)) {
    read.Bytes.clear();
    return read;
  }
  read.Cut = part == ReadPart::End ? skipped > 0 : read.Bytes.size() == max_bytes && MoreToRead(fd);
  read.Status = FileStatus::Done;
  return read;
}

}  // namespace

FileRead ReadFileStart(const std::string& path, std::size_t max_bytes, const std::stop_token& stop) {
  return ReadRegularFile(path, max_bytes, ReadPart::Start, stop);
}

FileRead ReadFileEnd(const std::string& path, std::size_t max_bytes) {
  return ReadRegularFile(path, max_bytes, ReadPart::End, {});
}

FileRead ReadSmallFile(const std::string& path, std::size_t max_bytes, const std::stop_token& stop) {
  FileRead read = ReadFileStart(path, max_bytes, stop);
  if (read.Cut) {
    read.Status = FileStatus::TooLarge;
    read.Bytes.clear();
  }
  return read;
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
  FileRead read = ReadFileStart(path, std::numeric_limits<std::size_t>::max());
  if (read.Status != FileStatus::Done) return std::nullopt;
  return std::move(read.Bytes);
}

std::optional<OutputFile> OutputFile::CreateNew(const std::string& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return std::nullopt;
  return OutputFile(fd);
}

OutputFile::OutputFile(OutputFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

OutputFile::~OutputFile() { Close(); }

bool OutputFile::Write(std::string_view bytes) { return WriteWithSeam(fd_, bytes); }

bool OutputFile::Sync() { return fd_ >= 0 && ::fsync(fd_) == 0; }

bool OutputFile::Close() {
  if (fd_ < 0) return true;
  int fd = std::exchange(fd_, -1);
  return ::close(fd) == 0;
}

std::optional<ScratchFile> ScratchFile::Create() {
  const char* folder = std::getenv("TMPDIR");
  const int fd = ::open(folder && *folder ? folder : "/tmp", O_RDWR | O_TMPFILE | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return std::nullopt;
  return ScratchFile(fd);
}

ScratchFile::ScratchFile(ScratchFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

ScratchFile& ScratchFile::operator=(ScratchFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

ScratchFile::~ScratchFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool ScratchFile::Write(std::string_view bytes) { return fd_ >= 0 && WriteAll(fd_, bytes); }

std::optional<std::string> ScratchFile::ReadAll() const {
  struct stat st {};
  if (::fstat(fd_, &st) != 0) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t got = ::pread(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return std::nullopt;
    done += static_cast<std::size_t>(got);
  }
  return bytes;
}

std::optional<ReplacingFile> ReplacingFile::Start(const std::string& path, Links links, FileStatus* status) {
  auto refuse = [status](FileStatus why) {
    if (status) *status = why;
    return std::nullopt;
  };
  std::string target = path;
  if (links == Links::Follow) {
    if (char* resolved = ::realpath(path.c_str(), nullptr)) {
      target = resolved;
      ::free(resolved);
    }
  }
  struct stat st {};
  const bool exists = ::lstat(target.c_str(), &st) == 0;
  if (!exists && errno != ENOENT) return refuse(FileStatus::Failed);
  if (exists && !S_ISREG(st.st_mode)) return refuse(FileStatus::NotRegular);
  std::string folder = ExtractFileDir(target);
  std::string temp = (folder.empty() ? std::string() : (folder == "/" ? folder : folder + "/")) + "." +
                     ExtractFileName(target) + ".XXXXXX";
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return refuse(FileStatus::Failed);
  if (exists) {
    KeepOwnerAndMode(fd, st);
  } else {
    ::fchmod(fd, 0644);
  }
  if (status) *status = FileStatus::Done;
  return ReplacingFile(std::move(target), std::move(temp), fd);
}

ReplacingFile::ReplacingFile(ReplacingFile&& other) noexcept
    : target_(std::move(other.target_)),
      temp_(std::exchange(other.temp_, {})),
      fd_(std::exchange(other.fd_, -1)),
      committed_(other.committed_) {}

ReplacingFile& ReplacingFile::operator=(ReplacingFile&& other) noexcept {
  if (this != &other) {
    Close();
    target_ = std::move(other.target_);
    temp_ = std::exchange(other.temp_, {});
    fd_ = std::exchange(other.fd_, -1);
    committed_ = other.committed_;
  }
  return *this;
}

ReplacingFile::~ReplacingFile() { Close(); }

// Closes the file; one never committed is removed.
void ReplacingFile::Close() {
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  if (!temp_.empty()) ::unlink(std::exchange(temp_, {}).c_str());
}

bool ReplacingFile::Write(std::string_view bytes) { return WriteWithSeam(fd_, bytes); }

bool ReplacingFile::WriteAndCommit(std::string_view bytes) {
  std::error_code error;
  const bool committed =
      fd_ >= 0 && !committed_ && !ConsumeFault(FaultOp::Write, error) && WriteAll(fd_, bytes) && Commit();
  if (!committed) {
    Close();
    return false;
  }
  KillIfArmed(FaultOp::Write);
  return true;
}

bool ReplacingFile::Commit() {
  if (::fsync(fd_) != 0 || ::rename(temp_.c_str(), target_.c_str()) != 0) return false;
  temp_.clear();
  committed_ = true;
  SyncFolder(ExtractFileDir(target_));
  return true;
}

bool ReplacingFile::Sync() { return fd_ >= 0 && ::fsync(fd_) == 0; }

bool MakeFolder(const std::string& path) {
  if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) return false;
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsFileOrNothing(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
  return S_ISREG(st.st_mode);
}

void SyncFolder(const std::string& folder) {
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

bool RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool ReplaceByLink(const std::string& existing, const std::string& target) {
  const std::string folder = ExtractFileDir(target);
  const std::string prefix =
      (folder.empty() ? std::string() : (folder == "/" ? folder : folder + "/")) + "." + ExtractFileName(target) + ".";
  // A free temporary name of the same pattern as a ReplacingFile's.
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "%06x", static_cast<unsigned>(::random()) & 0xFFFFFFu);
    const std::string temp = prefix + suffix;
    if (::link(existing.c_str(), temp.c_str()) != 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
      ::unlink(temp.c_str());
      return false;
    }
    SyncFolder(folder);
    return true;
  }
  return false;
}

void RemoveStaleReplacements(const std::string& path) {
  const std::string folder = ExtractFileDir(path);
  const std::string prefix = "." + ExtractFileName(path) + ".";
  const auto entries = ListFolder(folder.empty() ? std::string(".") : folder);
  if (!entries) return;
  for (const FolderEntry& entry : *entries) {
    if (entry.IsFolder || entry.Name.size() != prefix.size() + 6 || !entry.Name.starts_with(prefix)) continue;
    const std::string stale = (folder.empty() ? std::string() : (folder == "/" ? folder : folder + "/")) + entry.Name;
    struct stat st {};
    if (::lstat(stale.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(stale.c_str());
  }
}

bool ReplaceFileAtomically(const std::string& path, std::string_view bytes) {
  auto file = ReplacingFile::Start(path, ReplacingFile::Links::Follow);
  return file && file->WriteAndCommit(bytes);
}

void InjectFault(FaultOp op, int nth, std::errc error) {
  faults[static_cast<std::size_t>(op)] = {std::max(nth, 0), error};
}

void InjectKill(FaultOp op, int nth) { kills[static_cast<std::size_t>(op)] = std::max(nth, 0); }

void ClearFaults() {
  faults = {};
  kills = {};
}

}  // namespace vask::files
