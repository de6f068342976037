// SPDX-License-Identifier: GPL-3.0-or-later
// The renamer: the program's state, then one main window over it, with its
// table editor and its favourites editor beside it.

#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "core/app/program_places.h"
#include "core/app/renamer.h"
#include "core/platform/large_pages.h"
#include "ui/cli/given_path.h"
#include "ui/cli/script_options.h"
#include "ui/cli/script_run.h"
#include "ui/kit/qt_interaction.h"
#include "ui/main_window/application.h"
#include "ui/main_window/command_line.h"
#include "ui/main_window/main_window.h"

int main(int argc, char** argv) {
  vask::MapLargeBlocksApart();
  vask::SetProgramIdentity();
  vask::AnswerHelpAndVersion(argc, argv);
  // A run for scripts decides before any display is opened: it needs none.
  if (vask::IsScriptRun(argc, argv)) return vask::RunScript(argc, argv);
  vask::VaskApplication app(argc, argv);
  const std::vector<std::string> start_paths = vask::StartPathArguments(argc, argv);
  try {
    vask::QtInteraction ui(vask::ProgramTitle());
    vask::Renamer renamer(vask::DecideProgramFiles(vask::CurrentEnvironment()), ui);
    vask::TForm1 form1(renamer, ui);
    form1.ShowAsSaved();
    renamer.SetOptions(vask::WithStartOptions(argc, argv, renamer.Options()));
    vask::OpenStartPaths(renamer, ui, start_paths);
    return app.exec();
  } catch (const std::exception& error) {
    vask::ShowException(error.what());
  } catch (...) {
    vask::ShowException("");
  }
  return EXIT_FAILURE;  // start-up failed or an exception ended the event loop
}
