// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/platform/file_writes.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "core/platform/fault_points.h"
#include "core/platform/file_paths.h"
#include "core/platform/folder_listing.h"

namespace vask::files {
namespace {

// Gives a replacement the owner and the mode of the file it replaces. Only
// root may give a file to another owner; where that fails, no set-user or
// set-group bit is passed on.
void KeepOwnerAndMode(int fd, const struct stat& st) {
  // The owner goes first, since changing it can clear the set-user and set-group bits. When that
  // fails, a mode of 04755 becomes 0755.
  const bool owner_kept = ::fchown(fd, st.st_uid, st.st_gid) == 0;
  ::fchmod(fd, st.st_mode & (owner_kept ? 07777 : 01777));
}

// Writes all of `bytes` to `fd`; false when the file system refused any.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // A write may take only part: when 4 of 10 bytes are taken, the next round offers the other 6.
    ssize_t done = ::write(fd, bytes.data(), bytes.size());
    if (done < 0 && errno == EINTR) continue;
    // Zero counts as a refusal too, or the loop might never end.
    if (done <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(done));
  }
  return true;
}

// WriteAll through the test seam of FaultOp::Write.
bool WriteWithSeam(int fd, std::string_view bytes) {
  std::error_code error;
  // The descriptor is tested first, so a closed file uses up no armed fault.
  if (fd < 0 || ConsumeFault(FaultOp::Write, error)) return false;
  const bool written = WriteAll(fd, bytes);
  KillIfArmed(FaultOp::Write);
  return written;
}

}  // namespace

bool CreateEmptyFileIfMissing(const std::string& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd >= 0) ::close(fd);
  // The open's own failure is not looked at: a file already there counts as success, a folder does
  // not.
  return FileExists(path);
}

std::optional<OutputFile> OutputFile::CreateNew(const std::string& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return std::nullopt;
  return OutputFile(fd);
}

std::optional<OutputFile> OutputFile::AppendTo(const std::string& path, std::uint64_t keep) {
  // O_NOFOLLOW refuses a link as the last part of the path, and O_NONBLOCK keeps a FIFO without a
  // reader from holding up the open.
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  // Owns the descriptor before the checks, so the early return closes it.
  OutputFile file(fd);
  struct stat st {};
  // The type is tested before anything is cut. `keep` should not exceed the file's size: ftruncate
  // lengthens a shorter file with zero bytes.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::ftruncate(fd, static_cast<off_t>(keep)) != 0) {
    return std::nullopt;
  }
  return file;
}

// The -1 left behind marks the other object as closed, so its destructor closes nothing.
OutputFile::OutputFile(OutputFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
  if (this != &other) {
    (void)Close();  // no one is left to tell; a caller who cares closes first
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

OutputFile::~OutputFile() {
  (void)Close();  // no one is left to tell; a caller who cares closes first
}

bool OutputFile::Write(std::string_view bytes) { return WriteWithSeam(fd_, bytes); }

bool OutputFile::Sync() { return fd_ >= 0 && ::fsync(fd_) == 0; }

bool OutputFile::Close() {
  if (fd_ < 0) return true;
  // Forgotten before the close, so a close that reports an error is never repeated: Linux has
  // freed the number by then, and another open may hold it.
  int fd = std::exchange(fd_, -1);
  return ::close(fd) == 0;
}

std::optional<ScratchFile> ScratchFile::Create() {
  const char* folder = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset. With O_TMPFILE, O_EXCL means the file can never be linked to
  // a name later.
  const int fd = ::open(folder && *folder ? folder : "/tmp", O_RDWR | O_TMPFILE | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return std::nullopt;
  return ScratchFile(fd);
}

// Calls WriteAll directly, so armed write faults and kills do not count these writes.
bool ScratchFile::Write(std::string_view bytes) { return fd_.Get() >= 0 && WriteAll(fd_.Get(), bytes); }

std::optional<std::string> ScratchFile::ReadAll() const {
  struct stat st {};
  if (::fstat(fd_.Get(), &st) != 0) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
  for (std::size_t done = 0; done < bytes.size();) {
    // pread leaves the file offset alone, so a later Write still appends after the last one.
    const ssize_t got = ::pread(fd_.Get(), bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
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
    // realpath fails for a missing file and for a link to nothing; the path then stays as given,
    // and lstat below tells the two apart: Missing files go on, the link is NotRegular.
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
  // Beside the target, because rename cannot cross file systems. "a/b.txt" gives
  // "a/.b.txt.XXXXXX", and RemoveStaleReplacements relies on this pattern.
  std::string temp = (folder.empty() ? std::string() : (folder == "/" ? folder : folder + "/")) + "." +
                     ExtractFileName(target) + ".XXXXXX";
  // Fills in the six X in place, so `temp` then holds the real name.
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return refuse(FileStatus::Failed);
  // mkostemp makes the file with mode 0600, so the mode is set in both cases; fchmod ignores the
  // umask.
  if (exists) {
    KeepOwnerAndMode(fd, st);
  } else {
    ::fchmod(fd, 0644);
  }
  if (status) *status = FileStatus::Done;
  return ReplacingFile(std::move(target), std::move(temp), fd);
}

// temp_ is emptied explicitly: a name left in the other object would make its destructor unlink
// the file this one now owns.
ReplacingFile::ReplacingFile(ReplacingFile&& other) noexcept
    : target_(std::move(other.target_)),
      temp_(std::exchange(other.temp_, {})),
      fd_(std::exchange(other.fd_, -1)),
      committed_(other.committed_) {}

ReplacingFile& ReplacingFile::operator=(ReplacingFile&& other) noexcept {
  if (this != &other) {
    // Gives up this object's own uncommitted replacement while its temporary name is still known.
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
  // Both fields are reset as they are used, so closing again, as the destructor does after a
  // failed commit, does nothing.
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  if (!temp_.empty()) ::unlink(std::exchange(temp_, {}).c_str());
}

bool ReplacingFile::Write(std::string_view bytes) { return WriteWithSeam(fd_, bytes); }

bool ReplacingFile::WriteAndCommit(std::string_view bytes) {
  std::error_code error;
  // Earlier Write calls come before `bytes` in the file. A second call after a commit fails and
  // closes the descriptor, but the committed file stays, as temp_ is empty.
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
  // The data must reach the disk before the rename, or a crash could leave the target's name on
  // incomplete content.
  if (::fsync(fd_) != 0 || ::rename(temp_.c_str(), target_.c_str()) != 0) return false;
  // The temporary name is gone, so Close must not unlink it. fd_ stays open and now writes to the
  // file at target_.
  temp_.clear();
  committed_ = true;
  SyncFolder(ExtractFileDir(target_));
  return true;
}

bool ReplacingFile::Sync() { return fd_ >= 0 && ::fsync(fd_) == 0; }

bool MakeFolder(const std::string& path) {
  // EEXIST goes on to lstat, which tells a folder from a file or link of that name.
  if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) return false;
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsFileOrNothing(const std::string& path) {
  struct stat st {};
  // Other errors, such as a folder that may not be searched, do not prove that nothing is there.
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
  return S_ISREG(st.st_mode);
}

void SyncFolder(const std::string& folder) {
  // ExtractFileDir gives "" for a bare name, which means the working folder.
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
    // Always six digits, 255 giving "0000ff", the length RemoveStaleReplacements looks for.
    std::snprintf(suffix, sizeof suffix, "%06x", static_cast<unsigned>(::random()) & 0xFFFFFFu);
    const std::string temp = prefix + suffix;
    // link never replaces an existing name, so the link is made under a temporary one and then
    // renamed over the target.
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

// Must not run while a ReplacingFile of `path` is uncommitted: its temporary file matches too, and
// its commit would then fail.
void RemoveStaleReplacements(const std::string& path) {
  const std::string folder = ExtractFileDir(path);
  // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "." + a string.
  std::string prefix = ".";
  prefix += ExtractFileName(path);
  prefix += '.';
  const auto entries = ListFolder(folder.empty() ? std::string(".") : folder);
  if (!entries) return;
  for (const FolderEntry& entry : *entries) {
    // For "a.txt" the prefix ".a.txt." has 7 characters, so only names of 13 pass;
    // ".a.txt.bak.XXXXXX", which belongs to "a.txt.bak", is too long.
    if (entry.IsFolder || entry.Name.size() != prefix.size() + 6 || !entry.Name.starts_with(prefix)) continue;
    const std::string stale = (folder.empty() ? std::string() : (folder == "/" ? folder : folder + "/")) + entry.Name;
    struct stat st {};
    if (::lstat(stale.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(stale.c_str());
  }
}

bool ReplaceFileAtomically(const std::string& path, std::string_view bytes) {
  auto file = ReplacingFile::Start(path, ReplacingFile::Links::Follow);
  // When Start refuses, nothing is written; when the commit fails, it has already removed the
  // temporary file.
  return file && file->WriteAndCommit(bytes);
}

}  // namespace vask::files
