// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's command line: --help, --version, the scan options, and a
// folder, which becomes current at start, or files, a file manager's
// selection, which the scans then list alone. Qt's own options (-stylesheet FILE, -reverse, -platform
// NAME...) are left to the application object, which takes them out first.

#include <string>
#include <vector>

#include "core/platform/interaction.h"
#include "core/workflow/scan_options.h"

namespace vask {

class Renamer;

// Answers --help or --version (with the licence) on standard output and
// ends the process; returns when neither is asked. Needs no application
// object, so both work without a display.
void AnswerHelpAndVersion(int argc, char** argv);

// The folder or file arguments of what the application left of `argv`, each
// made absolute against the working folder, its bytes kept as given. An
// unknown option ends the process with a message on standard error.
std::vector<std::string> StartPathArguments(int argc, char** argv);

// `options` with those the command line turns on: --subfolders, --name-only.
ScanOptions WithStartOptions(int argc, char** argv, ScanOptions options);

}  // namespace vask
