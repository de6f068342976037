// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's command line: --help, --version, the scan options, and one optional folder or
// file whose folder becomes current at start, so that a file manager's
// "open with" works. Qt's own options (-stylesheet FILE, -reverse, -platform
// NAME...) are left to the application object, which takes them out first.

#include <optional>
#include <string>

#include "core/platform/interaction.h"
#include "core/workflow/scan_options.h"

namespace vask {

class Renamer;

// Answers --help or --version (with the licence) on standard output and
// ends the process; returns when neither is asked. Needs no application
// object, so both work without a display.
void AnswerHelpAndVersion(int argc, char** argv);

// The folder or file argument of what the application left of `argv`, made
// absolute against the working folder, its bytes kept as given; nullopt when
// there is none. An unknown option or a second path ends the process with a
// message on standard error.
std::optional<std::string> StartPathArgument(int argc, char** argv);

// `options` with those the command line turns on: --name-only.
ScanOptions WithStartOptions(int argc, char** argv, ScanOptions options);

// Makes the folder of `path` current, as a drop of it on the window does; a
// path that does not exist is reported in an error box and nothing changes.
void OpenStartPath(Renamer& renamer, Interaction& ui, const std::string& path);

}  // namespace vask
