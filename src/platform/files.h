#pragma once
// File system services of the program, on byte paths with "/" as separator.
//
// Paths are std::string of bytes in the file system's encoding. A rename here
// never replaces an existing file or folder.

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace vask::files {

struct FolderEntry {
  std::string Name;  // bare name bytes, never "." or ".."
  bool IsFolder;     // a folder, or a link to one
};

// The entries of `folder`, sorted by name the way a person reads a listing
// (ASCII letters without regard to case, then byte order). nullopt when the
// folder cannot be opened.
std::optional<std::vector<FolderEntry>> ListFolder(const std::string& folder);

// The names of the entries of a folder that are not folders (nor links to
// folders), packed one after the other, in the order the file system gives
// them: a folder of a million files costs no allocation a name.
class FileNames {
 public:
  std::size_t Size() const { return ends_.size(); }
  std::string_view Name(std::size_t i) const {
    const std::size_t start = i == 0 ? 0 : ends_[i - 1];
    return std::string_view(bytes_).substr(start, ends_[i] - start);
  }
  void Add(std::string_view name) {
    bytes_.append(name);
    ends_.push_back(bytes_.size());
  }

 private:
  std::string bytes_;
  std::vector<std::size_t> ends_;
};

// The files of `folder`. nullopt when the folder cannot be read, and when
// `stop` is requested before the listing is complete.
std::optional<FileNames> ListFileNames(const std::string& folder, const std::stop_token& stop = {});

// True when the entry named `a` comes before the one named `b` in the order
// of ListFolder.
bool ListsBefore(std::string_view a, std::string_view b);
// The first eight bytes of a name as a number that orders names as
// ListsBefore does: the name of the smaller number comes first; equal numbers
// leave the order to ListsBefore.
std::uint64_t ListingPrefix(std::string_view name);

// Renames `from` to `to` and never replaces an existing target: fails with
// EEXIST when one is there. A rename that only changes the letter case of a
// name on a case-insensitive file system succeeds.
std::error_code RenameNoReplace(const std::string& from, const std::string& to);

// True for an existing path that is not a folder (links followed).
bool FileExists(const std::string& path);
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

// `path` itself when it starts with "/", else the working folder joined with
// it, so the path keeps naming the same place after the working folder moves.
std::string AbsolutePath(const std::string& path);

// Makes `folder` the process working folder; false when that fails.
bool SetWorkingFolder(const std::string& folder);
// The folder of the running executable, without a trailing "/".
std::string ExecutableFolder();

// Creates an empty file at `path` when nothing is there. Never truncates an
// existing file. False when no file could be created.
bool CreateEmptyFileIfMissing(const std::string& path);

// The whole content of a file; nullopt when it cannot be opened or read.
std::optional<std::string> ReadWholeFile(const std::string& path);

// A file opened for writing, emptied or created; written without buffering in
// the process, so every successful Write is in the file when it returns.
class OutputFile {
 public:
  // Opens `path` for writing, creating it or emptying it. nullopt on failure,
  // with the reason in `error` when given.
  static std::optional<OutputFile> Create(const std::string& path, std::error_code* error = nullptr);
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

// Writes `bytes` to `path` through a temporary file in the same folder that
// then replaces it, so a reader sees either the old or the new content.
bool ReplaceFileAtomically(const std::string& path, std::string_view bytes);

// Test seam: makes a file operation fail the way a full disk or a pulled
// drive would. The nth next call (1 = the next one) of `op` fails with
// `error`; the calls before and after it behave normally; 0 disarms it.
// Rename is RenameNoReplace, Write is OutputFile::Write, Read is ReadWholeFile.
enum class FaultOp { Rename, Write, Read };
void InjectFault(FaultOp op, int nth, std::errc error);
// Test seam for a process that dies in the middle of its work: the nth next
// call of `op` does its work and then kills the process with SIGKILL.
void InjectKill(FaultOp op, int nth);
// Disarms every fault and kill.
void ClearFaults();

}  // namespace vask::files
