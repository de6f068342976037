// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings file "vaskrenamer.ini": window
// geometry, column widths, the table file and the current folder, carried from
// one run to the next. The file is read once at start and written once at
// close, every key in one replacement over the file as it is then: keys the
// program does not know, and whatever another program wrote there meanwhile
// but the program's own keys, stay as they are.

#include <string>

#include "core/app/program_files.h"
#include "core/platform/file_status.h"
#include "core/platform/interaction.h"
#include "core/workflow/scan_options.h"

namespace vask {

// The window values the settings file keeps; the defaults are the design values.
struct WindowSettings {
  int ClientWidth = 754;
  int ClientHeight = 627;
  int Column0Width = 380;
  int Column1Width = 300;
  int Column2Width = 50;
  int WindowState = 0;  // the stored number of a ShowState
  int Top = 0;
  int Left = 0;
};

// The table editor's preview: whether it shows, and its height in the
// screen's pixels.
struct PreviewSettings {
  bool Shown = true;
  int Height = 200;
  friend bool operator==(const PreviewSettings&, const PreviewSettings&) = default;
};

// How the window was shown, as WINDOWSTATE stores it.
enum class ShowState { Normal = 0, Minimized = 1, Maximized = 2 };
// The state a stored number names; any other number is Normal.
ShowState ShowStateOf(int stored);

// The values LoadSettings gives the main window.
struct LoadedSettings {
  WindowSettings Window;
  std::string TableFilePath;
  std::string CurrentFolder;
  ScanOptions Options;  // off where the file has no key for one
  PreviewSettings Preview;
  // How the settings file was read: Done or Missing, or why it could not be
  // (the defaults are then in use, and the file is never written over).
  files::FileStatus File = files::FileStatus::Done;
};

// Reads the settings; a missing file or key keeps the value of `current`.
// A table file that does not exist falls back to the default one (created
// empty when missing); a folder that does not exist falls back to the start
// folder. Paths are read whole, up to the system's path length.
LoadedSettings LoadSettings(const ProgramFiles& program, const WindowSettings& current);

// Writes the keys in their order, the client size only when not maximised,
// in one atomic replacement of the file. Done when written; otherwise the
// file is as it was, and the status says why (see profile::WriteStrings).
// An option's key is written when it is on in `options` or was on as
// `read`, so a file that never held it stays without it; so are the
// preview's keys, when `preview` or `read_preview` is not the default.
files::FileStatus SaveSettings(const ProgramFiles& program, const WindowSettings& window,
                               const std::string& table_file_path, const std::string& current_folder,
                               const ScanOptions& options = {}, const ScanOptions& read = {},
                               const PreviewSettings& preview = {}, const PreviewSettings& read_preview = {});

// True when `read` (the File of LoadedSettings) lets the settings be saved
// at close: the file was read, or there was none.
bool SettingsMayBeSaved(files::FileStatus read);

// Tells the user, in a box of the main window, that the settings file at
// `path` could not be read and will not be written over, when `read` (the
// File of LoadedSettings) says so.
void ReportSettingsRead(Interaction& ui, const std::string& path, files::FileStatus read);

// Tells the user, in a box of the main window, that the settings could not
// be saved, when `saved` (what SaveSettings returned) says so. A file that
// could not be read was told of when it was read.
void ReportSettingsSaved(Interaction& ui, const std::string& path, files::FileStatus saved);

}  // namespace vask
