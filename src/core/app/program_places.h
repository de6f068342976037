// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the program keeps its own files. A copy whose folder the user may
// write (a build folder, a folder unpacked by hand) keeps them beside itself;
// an installed copy keeps them in the user's XDG folders. Decided once at
// start-up; the rest of the program takes the resulting paths as they are.

#include <string>

#include "core/app/program_files.h"

namespace vask {

// What the decision looks at. Gathered from the process at start-up; tests
// fill it in themselves.
struct ProgramEnvironment {
  std::string Executable;  // the running program's path
  std::string Home;        // the user's home folder
  std::string ConfigHome;  // $XDG_CONFIG_HOME as set; empty when unset
  std::string StateHome;   // $XDG_STATE_HOME as set; empty when unset
};

// The environment of this process: /proc/self/exe, $HOME (or the home folder
// of the password file when $HOME is unset) and the XDG variables.
ProgramEnvironment CurrentEnvironment();

// True when the process may write into `folder` by its mode bits and owner:
// the owner's write bit for the owner, the group's for a member of its group,
// the others' for everyone else. Root is judged like any user.
bool IsWritableByUser(const std::string& folder);

// The program's files for `env`. Beside the program when its folder is
// writable by the user and holds no installed copy (one with its desktop entry
// in the installed data folder); else settings, default table and favourites
// in $XDG_CONFIG_HOME/vaskrenamer, the rename log in $XDG_STATE_HOME/vaskrenamer
// (~/.config and ~/.local/state when unset or not absolute), both folders
// created when missing, and the home folder as the start folder.
ProgramFiles DecideProgramFiles(const ProgramEnvironment& env);

}  // namespace vask
