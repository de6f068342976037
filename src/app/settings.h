#pragma once
// The settings file "vaskrenamer.ini": window
// geometry, column widths, the table file and the current folder, carried from
// one run to the next. Each key is read and written on its own, so keys the
// program does not know stay as they are.

#include <string>

#include "app/program_files.h"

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

// How the window was shown, as WINDOWSTATE stores it.
enum class ShowState { Normal = 0, Minimized = 1, Maximized = 2 };
// The state a stored number names; any other number is Normal.
ShowState ShowStateOf(int stored);

// The values LoadSettings gives the main window.
struct LoadedSettings {
  WindowSettings Window;
  std::string TableFilePath;
  std::string CurrentFolder;
};

// Reads the settings; a missing file or key keeps the value of `current`.
// A table file that does not exist falls back to the default one (created
// empty when missing); a folder that does not exist falls back to the start folder.
LoadedSettings LoadSettings(const ProgramFiles& program, const WindowSettings& current);

// Writes the keys in their order; the client size only when not maximised.
void SaveSettings(const ProgramFiles& program, const WindowSettings& window, const std::string& table_file_path,
                  const std::string& current_folder);

}  // namespace vask
