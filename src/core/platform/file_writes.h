// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writes of the program's own files: new files written through, scratch
// files, atomic replacements, and the folder changes they need.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/platform/file_status.h"
#include "core/platform/owned_descriptor.h"

namespace vask::files {

// Makes the folder `path` when nothing is there; true when a folder (not a
// link) is there afterwards.
[[nodiscard]] bool MakeFolder(const std::string& path);
// True when nothing is at `path` or a regular file (not a link) is.
[[nodiscard]] bool IsFileOrNothing(const std::string& path);
// Puts a folder's entries on the disk; a file system that cannot is no error.
void SyncFolder(const std::string& folder);
// Removes the file or link at `path`; false when nothing was removed.
[[nodiscard]] bool RemoveFile(const std::string& path);
// Puts the file at `existing` in the place of `target` under a second name (a
// hard link renamed over it, the folder then synced), so both names hold one
// file. False, with `target` as it was, when the file system has no such links.
[[nodiscard]] bool ReplaceByLink(const std::string& existing, const std::string& target);

// Creates an empty file at `path` when nothing is there. Never truncates an
// existing file. False when no file could be created.
[[nodiscard]] bool CreateEmptyFileIfMissing(const std::string& path);

// A new file opened for writing; written without buffering in
// the process, so every successful Write is in the file when it returns.
class OutputFile {
 public:
  // Creates a new file at `path`; nullopt when anything is there already.
  [[nodiscard]] static std::optional<OutputFile> CreateNew(const std::string& path);
  // Opens the regular file at `path` (never through a link) to write at its
  // end, first cut to its first `keep` bytes; nullopt when it cannot.
  [[nodiscard]] static std::optional<OutputFile> AppendTo(const std::string& path, std::uint64_t keep);
  // Takes over a descriptor open for writing.
  explicit OutputFile(int fd) : fd_(fd) {}

  OutputFile(OutputFile&& other) noexcept;
  OutputFile& operator=(OutputFile&& other) noexcept;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();

  // Writes all of `bytes`; false when the file system refused any of them.
  [[nodiscard]] bool Write(std::string_view bytes);
  // Asks the file system to put the written bytes on the disk (fsync).
  [[nodiscard]] bool Sync();
  // Closes the file; false when closing reported an error.
  [[nodiscard]] bool Close();

 private:
  int fd_ = -1;
};

// A file without a name in the system's temporary folder ($TMPDIR, else
// /tmp), for the user alone and gone once closed: room outside the process's
// memory for data put aside a while.
class ScratchFile {
 public:
  // nullopt when the temporary folder takes no such file.
  [[nodiscard]] static std::optional<ScratchFile> Create();

  // Appends all of `bytes`; false when the file system refused any of them.
  [[nodiscard]] bool Write(std::string_view bytes);
  // Everything written, from the start; nullopt when it cannot be read.
  [[nodiscard]] std::optional<std::string> ReadAll() const;

 private:
  explicit ScratchFile(int fd) : fd_(fd) {}
  OwnedDescriptor fd_;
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
  [[nodiscard]] static std::optional<ReplacingFile> Start(const std::string& path, Links links,
                                                          FileStatus* status = nullptr);

  ReplacingFile(ReplacingFile&& other) noexcept;
  ReplacingFile& operator=(ReplacingFile&& other) noexcept;
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;
  ~ReplacingFile();

  // Writes all of `bytes`; false when the file system refused any of them.
  [[nodiscard]] bool Write(std::string_view bytes);
  // Writes `bytes`, puts the file on the disk and renames it over the file
  // it replaces. False, with the old file as it was, when any step failed;
  // the replacement is then given up.
  [[nodiscard]] bool WriteAndCommit(std::string_view bytes);
  // Puts what was written since the commit on the disk.
  [[nodiscard]] bool Sync();

 private:
  ReplacingFile(std::string target, std::string temp, int fd)
      : target_(std::move(target)), temp_(std::move(temp)), fd_(fd) {}
  [[nodiscard]] bool Commit();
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
[[nodiscard]] bool ReplaceFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace vask::files
