#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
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

bool IsDotOrDotDot(const char* name) { return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0; }

bool IsFolderEntry(int dirFd, const dirent& entry) {
  if (entry.d_type == DT_DIR) return true;
  if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) return false;
  struct stat st {};
  return ::fstatat(dirFd, entry.d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
}

// Eight bytes at once with every ASCII lower-case letter made upper case.
// Each byte is tested on its low seven bits, and a byte with the high bit set
// (part of a longer character) is never a letter; no sum carries into the
// next byte.
std::uint64_t FoldAsciiLetters(std::uint64_t bytes) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHighBits = 0x80 * kOnes;
  const std::uint64_t low = bytes & (0x7F * kOnes);
  const std::uint64_t atLeastA = low + (0x80 - 'a') * kOnes;
  const std::uint64_t pastZ = low + (0x80 - 'z' - 1) * kOnes;
  const std::uint64_t lower = atLeastA & ~pastZ & ~bytes & kHighBits;
  return bytes - (lower >> 2);  // 0x80 >> 2 is the 0x20 between the cases
}

// The eight bytes at `p` as a number that orders like the bytes themselves.
std::uint64_t LoadInReadingOrder(const char* p) {
  std::uint64_t bytes;
  std::memcpy(&bytes, p, sizeof bytes);
  if constexpr (std::endian::native == std::endian::little) bytes = __builtin_bswap64(bytes);
  return bytes;
}

unsigned char FoldAscii(unsigned char c) { return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c; }

bool ListingOrder(const FolderEntry& a, const FolderEntry& b) { return ListsBefore(a.Name, b.Name); }

bool FolderHasExactEntry(const std::string& folder, const std::string& name) {
  auto entries = ListFolder(folder.empty() ? "." : folder);
  return entries && std::any_of(entries->begin(), entries->end(),
                                [&](const FolderEntry& e) { return e.Name == name; });
}

// On a case-insensitive file system (a FAT stick) the target of a rename that
// only changes letter case resolves to the source itself. Only then may the
// plain rename run: the target name is then no entry of its own.
bool IsSameFileUnderOtherCase(const std::string& from, const std::string& to) {
  struct stat a {}, b {};
  if (!StatPath(from, a) || !StatPath(to, b)) return false;
  if (a.st_dev != b.st_dev || a.st_ino != b.st_ino) return false;
  if (ExtractFileDir(from) != ExtractFileDir(to)) return false;
  return !FolderHasExactEntry(ExtractFileDir(to), ExtractFileName(to));
}

// Moves `from` to `to` through a free temporary name beside it, never
// replacing anything; on failure of the second step the file goes back.
std::error_code RenameThroughTemporaryName(const std::string& from, const std::string& to) {
  std::string folder = ExtractFileDir(to);
  std::string prefix = (folder.empty() ? "" : folder + "/") + ".vask-rename-" + std::to_string(::getpid()) + "-";
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string temp = prefix + std::to_string(attempt);
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, temp.c_str(), RENAME_NOREPLACE) != 0) {
      if (errno == EEXIST) continue;
      return LastError();
    }
    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
    std::error_code error = LastError();
    ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, from.c_str(), RENAME_NOREPLACE);
    return error;
  }
  return std::make_error_code(std::errc::file_exists);
}

// Changes only the letter case of a name on a case-insensitive file system.
// Some kernels take rename() of a name onto the same file for a no-op that
// succeeds; the folder is read back, and the name goes through a temporary
// one when the new case did not take.
std::error_code RenameLetterCase(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return LastError();
  if (FolderHasExactEntry(ExtractFileDir(to), ExtractFileName(to))) return {};
  return RenameThroughTemporaryName(from, to);
}

// For file systems without RENAME_NOREPLACE: link() fails when the target
// exists, so no file is ever replaced.
std::error_code LinkThenUnlink(const std::string& from, const std::string& to) {
  if (::link(from.c_str(), to.c_str()) != 0) return LastError();
  if (::unlink(from.c_str()) != 0) {
    std::error_code error = LastError();
    ::unlink(to.c_str());
    return error;
  }
  return {};
}

// The rename of RenameNoReplace, without the test seam.
std::error_code MoveWithoutReplacing(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
  int code = errno;
  if (code == EINVAL || code == ENOSYS || code == ENOTSUP) return LinkThenUnlink(from, to);
  if (code == EEXIST && IsSameFileUnderOtherCase(from, to)) return RenameLetterCase(from, to);
  return {code, std::system_category()};
}

// Calls `visit(name, isFolder)` for every entry of `folder` but "." and "..",
// in the order the file system gives them. False when the folder cannot be
// opened, when a read error cuts the listing short (it is then no listing of
// the folder) and when `stop` is requested before the end.
template <class Visit>
bool ReadEntries(const std::string& folder, const std::stop_token& stop, Visit visit) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), &::closedir);
  if (!dir) return false;
  const int fd = ::dirfd(dir.get());
  for (std::size_t count = 1;; ++count) {
    if (count % 4096 == 0 && stop.stop_requested()) return false;
    errno = 0;
    const dirent* entry = ::readdir(dir.get());
    if (!entry) return errno == 0;
    if (IsDotOrDotDot(entry->d_name)) continue;
    visit(entry->d_name, IsFolderEntry(fd, *entry));
  }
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

}  // namespace

std::optional<std::vector<FolderEntry>> ListFolder(const std::string& folder) {
  std::vector<FolderEntry> entries;
  const bool read = ReadEntries(folder, {}, [&](const char* name, bool isFolder) {
    entries.push_back({name, isFolder});
  });
  if (!read) return std::nullopt;
  std::sort(entries.begin(), entries.end(), ListingOrder);
  return entries;
}

std::optional<FileNames> ListFileNames(const std::string& folder, const std::stop_token& stop) {
  FileNames names;
  const bool read = ReadEntries(folder, stop, [&](const char* name, bool isFolder) {
    if (!isFolder) names.Add(name);
  });
  if (!read) return std::nullopt;
  return names;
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
  char bytes[8] = {};  // a shorter name is followed by NULs, which no name holds
  std::memcpy(bytes, name.data(), std::min(name.size(), sizeof bytes));
  return FoldAsciiLetters(LoadInReadingOrder(bytes));
}

std::error_code RenameNoReplace(const std::string& from, const std::string& to) {
  std::error_code error;
  if (ConsumeFault(FaultOp::Rename, error)) return error;
  error = MoveWithoutReplacing(from, to);
  KillIfArmed(FaultOp::Rename);
  return error;
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return StatPath(path, st) && !S_ISDIR(st.st_mode);
}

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

std::string AbsolutePath(const std::string& path) {
  if (path.starts_with('/')) return path;
  char* working = ::getcwd(nullptr, 0);
  if (working == nullptr) return path;
  std::string absolute = std::string(working) + (path.empty() ? "" : "/" + path);
  std::free(working);
  return absolute;
}

bool SetWorkingFolder(const std::string& folder) { return ::chdir(folder.c_str()) == 0; }

std::string ExecutableFolder() {
  std::array<char, PATH_MAX> buffer{};
  ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (length <= 0) return {};
  return ExtractFileDir(std::string_view(buffer.data(), static_cast<std::size_t>(length)));
}

bool CreateEmptyFileIfMissing(const std::string& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd >= 0) ::close(fd);
  return FileExists(path);
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
  std::error_code fault;
  if (ConsumeFault(FaultOp::Read, fault)) return std::nullopt;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string content;
  std::array<char, 65536> buffer{};
  for (;;) {
    ssize_t got = ::read(fd, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (got == 0) break;
    content.append(buffer.data(), static_cast<std::size_t>(got));
  }
  ::close(fd);
  return content;
}

std::optional<OutputFile> OutputFile::Create(const std::string& path, std::error_code* error) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (error) *error = LastError();
    return std::nullopt;
  }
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

bool OutputFile::Write(std::string_view bytes) {
  std::error_code error;
  if (fd_ < 0 || ConsumeFault(FaultOp::Write, error)) return false;
  const bool written = WriteAll(fd_, bytes);
  KillIfArmed(FaultOp::Write);
  return written;
}

bool OutputFile::Sync() { return fd_ >= 0 && ::fsync(fd_) == 0; }

bool OutputFile::Close() {
  if (fd_ < 0) return true;
  int fd = std::exchange(fd_, -1);
  return ::close(fd) == 0;
}

bool ReplaceFileAtomically(const std::string& path, std::string_view bytes) {
  // A link is followed, so the file it names is replaced and the link stays.
  std::string target = path;
  if (char* resolved = ::realpath(path.c_str(), nullptr)) {
    target = resolved;
    ::free(resolved);
  }
  std::string folder = ExtractFileDir(target);
  std::string temp = (folder.empty() ? std::string() : (folder == "/" ? folder : folder + "/")) + "." +
                     ExtractFileName(target) + ".XXXXXX";
  int fd = ::mkstemp(temp.data());
  if (fd < 0) return false;
  struct stat st {};
  ::fchmod(fd, StatPath(target, st) ? (st.st_mode & 07777) : 0644);
  OutputFile file(fd);
  bool written = file.Write(bytes) && file.Sync() && file.Close();
  if (!written || ::rename(temp.c_str(), target.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  return true;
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
