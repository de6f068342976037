// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The floors the program is measured against: work written here, calling no
// code of the program. A bare one-thread scan (readdir, ICU's UTF-8 decoding,
// Boost.Regex's u32regex_replace of every rule, encoding, a sort in the order
// of a listing), a bare renameat2 loop on a folder handle, the same loop
// making the calls the program promises for its undo records, and the tools a
// person could use instead: one perl `rename` process, and mmv.

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <unicode/utf8.h>
#include <boost/regex/icu.hpp>

extern char** environ;

namespace vask::bench {

// A rule in the words of the program and in Perl's.
struct RuleText {
  std::u16string Before;
  std::u16string After;
  std::string Perl;  // an s///g expression doing the same to the names of the benchmarks
};

// The rules compiled by the engine directly, applied to a name as a bare
// loop does: decode, replace rule by rule, encode.
class BareRules {
 public:
  explicit BareRules(const std::vector<RuleText>& rules) {
    for (const RuleText& rule : rules) {
      rules_.emplace_back(boost::make_u32regex(rule.Before.begin(), rule.Before.end(), boost::regex_constants::normal),
                          std::u32string(rule.After.begin(), rule.After.end()));
    }
  }

  // The new name of `name`; false when the rules leave it as it is or it is
  // no UTF-8.
  bool Transform(std::string_view name, std::string& new_name) const {
    std::u32string original;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(name.data());
    const auto length = static_cast<int32_t>(name.size());
    for (int32_t i = 0; i < length;) {
      UChar32 point;
      U8_NEXT(bytes, i, length, point);
      if (point < 0) return false;
      original.push_back(static_cast<char32_t>(point));
    }
    std::u32string current = original;
    for (const auto& [rule, format] : rules_) {
      std::u32string next;
      boost::u32regex_replace(std::back_inserter(next), current.begin(), current.end(), rule, format.c_str());
      current = std::move(next);
    }
    if (current == original) return false;
    new_name.clear();
    for (char32_t point : current) {
      char buffer[U8_MAX_LENGTH];
      int32_t written = 0;
      U8_APPEND_UNSAFE(buffer, written, static_cast<UChar32>(point));
      new_name.append(buffer, static_cast<std::size_t>(written));
    }
    return true;
  }

 private:
  std::vector<std::pair<boost::u32regex, std::u32string>> rules_;
};

// The order of a listing: ASCII letters without regard to case, then bytes.
inline bool ListedBefore(const std::string& a, const std::string& b) {
  auto fold = [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 'a' && u <= 'z' ? u - 32 : u;
  };
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
    if (fold(a[i]) != fold(b[i])) return fold(a[i]) < fold(b[i]);
  }
  return a.size() != b.size() ? a.size() < b.size() : a < b;
}

// The bare scan: every file of `folder` whose name the rules change, as
// pairs of old and new name in listing order. Returns how many.
inline std::size_t BareScan(const std::string& folder, const BareRules& rules) {
  std::vector<std::pair<std::string, std::string>> rows;
  DIR* dir = ::opendir(folder.c_str());
  std::string new_name;
  while (const dirent* entry = ::readdir(dir)) {
    if (entry->d_type == DT_DIR) continue;
    if (rules.Transform(entry->d_name, new_name)) rows.emplace_back(entry->d_name, new_name);
  }
  ::closedir(dir);
  std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return ListedBefore(a.first, b.first); });
  return rows.size();
}

// The bare rename loop: each name of `from` to the same place in `to`, in
// `folder`, never replacing a file. False when any rename failed.
inline bool BareRenames(const std::string& folder, const std::vector<std::string>& from,
                        const std::vector<std::string>& to) {
  const int dir_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  bool renamed = dir_fd >= 0;
  for (std::size_t i = 0; renamed && i < from.size(); ++i) {
    renamed = ::renameat2(dir_fd, from[i].c_str(), dir_fd, to[i].c_str(), RENAME_NOREPLACE) == 0;
  }
  if (dir_fd >= 0) ::close(dir_fd);
  return renamed;
}

// The bare rename loop with the calls the program promises: the two record
// files made and put on the disk before the first rename; for each chunk of
// 1,024 names a stat of each old name (only files are renamed) and one write
// of their intents (old name, new name, inode) before their renames, then one
// write of the renames made; at the end the log put on the disk, "end"
// written and the records put on the disk. The files go to `records_folder`.
// False when any rename failed.
inline bool BareRenamesWithRecords(const std::string& folder, const std::vector<std::string>& from,
                                   const std::vector<std::string>& to, const std::string& records_folder) {
  constexpr std::size_t kChunk = 1024;
  const int dir_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const int flags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC;
  const int records = ::open((records_folder + "/records").c_str(), flags, 0644);
  const int log = ::open((records_folder + "/log").c_str(), flags, 0644);
  const int records_dir = ::open(records_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  bool renamed = dir_fd >= 0 && records >= 0 && log >= 0 && records_dir >= 0 && ::write(records, "header\n", 7) == 7 &&
                 ::fsync(records) == 0 && ::write(log, "/folder\n", 8) == 8 && ::fsync(log) == 0 &&
                 ::fsync(records_dir) == 0;
  std::string intents;
  std::string renames;
  for (std::size_t start = 0; renamed && start < from.size(); start += kChunk) {
    const std::size_t end = std::min(from.size(), start + kChunk);
    intents.clear();
    renames.clear();
    for (std::size_t i = start; renamed && i < end; ++i) {
      struct stat st;
      renamed = ::fstatat(dir_fd, from[i].c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
      intents.append(from[i]).push_back('\0');
      intents.append(to[i]).push_back('\0');
      intents.append(std::to_string(st.st_ino)).push_back('\n');
    }
    renamed = renamed && ::write(records, intents.data(), intents.size()) == static_cast<ssize_t>(intents.size());
    for (std::size_t i = start; renamed && i < end; ++i) {
      renamed = ::renameat2(dir_fd, from[i].c_str(), dir_fd, to[i].c_str(), RENAME_NOREPLACE) == 0;
      renames.append(from[i]).append("\n").append(to[i]).append("\n");
    }
    renamed = renamed && ::write(log, renames.data(), renames.size()) == static_cast<ssize_t>(renames.size());
  }
  renamed = renamed && ::fsync(log) == 0 && ::write(records, "end\n", 4) == 4 && ::fsync(records) == 0;
  for (const int fd : {dir_fd, records, log, records_dir}) {
    if (fd >= 0) ::close(fd);
  }
  return renamed;
}

// Runs the program `argv` in `folder` with its input read from the file
// `input` and its output thrown away; true when it ran and exited with 0.
inline bool RunTool(const std::vector<std::string>& argv, const std::string& folder, const std::string& input) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t child = 0;
  const bool spawned = ::posix_spawnp(&child, args[0], &actions, nullptr, args.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  return spawned && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// True when the program `name` is on the PATH.
inline bool ToolInstalled(const std::string& name) {
  return RunTool({"sh", "-c", "command -v " + name}, "/", "/dev/null");
}

// The Perl expression of `rules`, in table order.
inline std::string PerlExpression(const std::vector<RuleText>& rules) {
  std::string expression;
  for (const RuleText& rule : rules) expression += rule.Perl + ";";
  return expression;
}

}  // namespace vask::bench
