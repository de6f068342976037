// The renamer: one main window over a folder, with its table editor and its
// favourites editor beside it.

#include <exception>
#include <optional>
#include <string>

#include "platform/qt/qt_interaction.h"
#include "shell/application.h"
#include "shell/command_line.h"
#include "favorites/fav_dialog.h"
#include "shell/main_window.h"
#include "shell/program_places.h"
#include "table_editor/add_table.h"

int main(int argc, char** argv) {
  vask::SetProgramIdentity();
  vask::AnswerHelpAndVersion(argc, argv);
  vask::VaskApplication app(argc, argv);
  const std::optional<std::string> start_path = vask::StartPathArgument(argc, argv);
  try {
    vask::QtInteraction ui;
    vask::TForm1 form1(vask::DecideProgramFiles(vask::CurrentEnvironment()), ui);
    ui.SetOwnerWindow(vask::Owner::MainWindow, &form1);
    ui.SetOwnerWindow(vask::Owner::TableEditor, form1.AddTable);
    ui.SetOwnerWindow(vask::Owner::FavoritesEditor, form1.FavDialog);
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
