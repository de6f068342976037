// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command line for scripts: --list, --rename and --undo with their
// options, read from the program's arguments as bytes, so that a path that
// is not UTF-8 stays the path it was.

#include <QString>

#include <optional>
#include <string>
#include <vector>

#include "core/workflow/scan_options.h"

class QCommandLineParser;

namespace vask {

// What a run for scripts does.
enum class ScriptMode {
  List,        // --list: the rows a scan lists, touching nothing
  Rename,      // --rename: the scan's rows renamed
  ListUndo,    // --undo: the rows of the undo of the last batch
  RenameUndo,  // --undo --rename: those rows renamed
};

struct ScriptOptions {
  ScriptMode Mode = ScriptMode::List;
  bool Json = false;                     // one JSON object a row
  bool Yes = false;                      // go on where the window would ask whether to
  std::optional<std::string> TableFile;  // --table, as given
  ScanOptions Scan;                      // the options the command line turns on
  std::vector<std::string> Paths;        // the folders or files, as given
};

// The options, or the usage error that stops the run.
struct ParsedScript {
  std::optional<ScriptOptions> Options;
  QString Error;
};

// True when the arguments ask for a run for scripts: one of its own options
// (not one the window takes too, such as --name-only) stands before any
// "--". Such a run opens no window.
bool IsScriptRun(int argc, char** argv);

// Reads the arguments of a run for scripts. Options take one dash or two
// ("-list", "--list"), a value after "=" or as the next argument; "--" ends
// the options. Needs the translations installed for its error texts.
ParsedScript ParseScriptOptions(int argc, char** argv);

// The forms of a run for scripts and its exit statuses, for --help.
QString ScriptUsage();

// Adds the options for scripts to `parser`, for --help.
void DescribeScriptOptions(QCommandLineParser& parser);

}  // namespace vask
