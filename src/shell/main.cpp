// The renamer: the program's state, then one main window over it, with its
// table editor and its favourites editor beside it.

#include <exception>

#include "app/program_files.h"
#include "app/renamer.h"
#include "platform/files.h"
#include "platform/qt/qt_interaction.h"
#include "shell/application.h"
#include "shell/main_window.h"

int main(int argc, char** argv) {
  vask::VaskApplication app(argc, argv);
  try {
    vask::QtInteraction ui;
    vask::Renamer renamer(vask::FilesBesideProgram(vask::files::ExecutableFolder()), ui);
    vask::TForm1 form1(renamer, ui);
    form1.ShowAsSaved();
    app.exec();
  } catch (const std::exception& error) {
    vask::ShowException(error.what());
  } catch (...) {
    vask::ShowException("");
  }
  return 0;
}
