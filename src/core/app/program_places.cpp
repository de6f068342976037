// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/program_places.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "core/app/build_info.h"
#include "core/platform/file_identity.h"
#include "core/platform/file_paths.h"

namespace vask {
namespace {

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string HomeFromPasswordFile() {
  const passwd* entry = ::getpwuid(::geteuid());
  return entry && entry->pw_dir ? entry->pw_dir : "";
}

bool InOwnGroups(gid_t group) {
  if (group == ::getegid()) return true;
  int count = ::getgroups(0, nullptr);
  if (count <= 0) return false;
  std::vector<gid_t> groups(static_cast<std::size_t>(count));
  count = ::getgroups(count, groups.data());
  return count > 0 && std::find(groups.begin(), groups.begin() + count, group) != groups.begin() + count;
}

bool IsAbsolute(const std::string& path) { return path.starts_with('/'); }

// An XDG folder variable, or the default under home when it is unset or not
// absolute (the XDG rules say a relative value is ignored).
std::string XdgFolder(const std::string& value, const std::string& home, const char* fallback) {
  return IsAbsolute(value) ? value : home + fallback;
}

// Creates `folder` and every missing folder above it, each with mode 0700,
// as the XDG rules ask for the folders they name.
void CreateFolders(const std::string& folder) {
  for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    std::string part = folder.substr(0, slash);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return;
    if (slash == std::string::npos) return;
  }
}

bool IsInstalledCopy(const std::string& program_folder) {
  return files::FileExists(program_folder + "/" + build_info::kDesktopEntryFromProgram);
}

ProgramFiles FilesInXdgFolders(const ProgramEnvironment& env) {
  const std::string config = XdgFolder(env.ConfigHome, env.Home, "/.config") + "/vaskrenamer";
  const std::string state = XdgFolder(env.StateHome, env.Home, "/.local/state") + "/vaskrenamer";
  CreateFolders(config);
  CreateFolders(state);
  return ProgramFiles{.Settings = config + "/vaskrenamer.ini",
                      .DefaultTable = config + "/vasksetting.vsk",
                      .Favorites = config + "/vaskfav.dat",
                      .RenameLog = state + "/vasklog.vbk",
                      .Executable = env.Executable,
                      .StartFolder = env.Home};
}

}  // namespace

ProgramEnvironment CurrentEnvironment() {
  std::string home = Variable("HOME");
  if (home.empty()) home = HomeFromPasswordFile();
  return ProgramEnvironment{.Executable = files::ExecutablePath(),
                            .Home = home,
                            .ConfigHome = Variable("XDG_CONFIG_HOME"),
                            .StateHome = Variable("XDG_STATE_HOME")};
}

bool IsWritableByUser(const std::string& folder) {
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
  if (info.st_uid == ::geteuid()) return (info.st_mode & S_IWUSR) != 0;
  if (InOwnGroups(info.st_gid)) return (info.st_mode & S_IWGRP) != 0;
  return (info.st_mode & S_IWOTH) != 0;
}

ProgramFiles DecideProgramFiles(const ProgramEnvironment& env) {
  const std::string folder = files::ExtractFileDir(env.Executable);
  const bool portable = IsWritableByUser(folder) && !IsInstalledCopy(folder);
  // Without an absolute home there is no XDG place to fall back on.
  if (portable || !IsAbsolute(env.Home)) {
    ProgramFiles beside = FilesBesideProgram(folder);
    beside.Executable = env.Executable;
    return beside;
  }
  return FilesInXdgFolders(env);
}

}  // namespace vask
