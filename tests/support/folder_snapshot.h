// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a folder holds, read straight from the disk, to compare a folder
// before and after a command.

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "support/temp_dir.h"

namespace vask::testing {

// Every entry of a folder by name: a file's content, or kFolderMark for a
// folder.
using FolderSnapshot = std::map<std::string, std::string, std::less<>>;
inline const std::string kFolderMark = "<folder>";

inline FolderSnapshot Snapshot(const TempDir& dir) {
  FolderSnapshot snapshot;
  for (const std::string& name : dir.Names()) {
    snapshot[name] = std::filesystem::is_directory(dir / name) ? kFolderMark : dir.Read(name);
  }
  return snapshot;
}

// Every path below `dir`, links not followed: a file's content, kFolderMark
// for a folder, "-> target" for a link.
inline FolderSnapshot TreeSnapshot(const TempDir& dir) {
  namespace fs = std::filesystem;
  FolderSnapshot tree;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir.Path())) {
    const std::string path = fs::relative(entry.path(), dir.Path()).string();
    tree[path] = entry.is_symlink()     ? "-> " + fs::read_symlink(entry.path()).string()
                 : entry.is_directory() ? kFolderMark
                                        : dir.Read(path);
  }
  return tree;
}

// The files' contents of a tree, sorted: a file lost or replaced is a content gone.
inline std::vector<std::string> TreeContents(const FolderSnapshot& tree) {
  std::vector<std::string> contents;
  for (const auto& [path, content] : tree) {
    if (content != kFolderMark) contents.push_back(content);
  }
  std::sort(contents.begin(), contents.end());
  return contents;
}

// The contents of a folder's entries, sorted: a file lost or replaced is a
// content gone, whatever the names became.
inline std::vector<std::string> Contents(const FolderSnapshot& folder) {
  std::vector<std::string> contents;
  for (const auto& [name, content] : folder) contents.push_back(content);
  std::sort(contents.begin(), contents.end());
  return contents;
}

// A name in quotes with its control bytes, quotes and backslashes as \xNN,
// so a failure message shows where its line breaks are.
inline std::string Printable(std::string_view name) {
  std::string out = "\"";
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7f || c == '"' || c == '\\') {
      static const char* hex = "0123456789abcdef";
      out += std::string("\\x") + hex[c >> 4] + hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

}  // namespace vask::testing
