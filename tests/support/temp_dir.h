// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A temporary folder for one test, removed with everything in it afterwards.

#include <string>
#include <string_view>
#include <vector>

namespace vask::testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return path_; }
  // The path of `name` inside the folder.
  std::string operator/(std::string_view name) const;

  // Creates (or overwrites) the file `name` with `content`, and the folders
  // of its path that are missing; returns its path.
  std::string CreateFile(std::string_view name, std::string_view content = {}) const;
  // Creates the folder `name` (and its parents); returns its path.
  std::string CreateDir(std::string_view name) const;
  // The content of the file `name`; fails the test when it cannot be read.
  std::string Read(std::string_view name) const;
  // The names in the folder, or in its subfolder `sub` (not recursive),
  // sorted by bytes.
  std::vector<std::string> Names(std::string_view sub = {}) const;

 private:
  std::string path_;
};

// Sets the mode bits of a file (for read-only files: 0444).
void SetMode(const std::string& path, unsigned mode);

// Binds a unix socket at `path`: an entry that exists, yet open() fails on it,
// root included. Throws when it cannot be made.
void MakeSocket(const std::string& path);
// True when `path` is a socket.
bool IsSocket(const std::string& path);

// Makes a FIFO at `path`: opening it to read waits for a writer, unless told
// not to. Throws when it cannot be made.
void MakeFifo(const std::string& path);
// Makes a character device at `path` that reads as zeros without end, as
// /dev/zero does. False when the system does not let the test make one.
bool MakeZeroDevice(const std::string& path);
// True when `path` itself (not what a link names) is a FIFO or a device.
bool IsFifoOrDevice(const std::string& path);

}  // namespace vask::testing
