// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A run for scripts: the window's scan, rename and undo through the same
// program state and files, without a window or a display, one line a row on
// standard output and a summary.

namespace vask {

// Runs the command line of a run for scripts (see IsScriptRun) and returns
// the exit status: 0 every row renamed or nothing to do, 1 some row failed
// or is predicted to fail (and was skipped), 2 a usage error, a table or
// folder that cannot be read, an error or a question answered no, or output
// that could not be written; 128 + the signal when SIGINT or SIGTERM stopped
// it. Makes no QGuiApplication: no display is needed.
int RunScript(int argc, char** argv);

}  // namespace vask
