// The renamer: the program's state, then one main window over it, with its
// table editor and its favourites editor beside it.

#include <exception>
#include <optional>
#include <string>

#include "app/renamer.h"
#include "platform/qt/qt_interaction.h"
#include "shell/application.h"
#include "shell/command_line.h"
#include "shell/main_window.h"
#include "shell/program_places.h"

int main(int argc, char** argv) {
  vask::SetProgramIdentity();
  vask::AnswerHelpAndVersion(argc, argv);
  vask::VaskApplication app(argc, argv);
  const std::optional<std::string> start_path = vask::StartPathArgument(argc, argv);
  try {
    vask::QtInteraction ui(vask::ProgramTitle());
    vask::Renamer renamer(vask::DecideProgramFiles(vask::CurrentEnvironment()), ui);
    vask::TForm1 form1(renamer, ui);
    form1.ShowAsSaved();
    if (start_path) vask::OpenStartPath(form1, ui, *start_path);
    app.exec();
  } catch (const std::exception& error) {
    vask::ShowException(error.what());
  } catch (...) {
    vask::ShowException("");
  }
  return 0;
}
