// The renamer: one main window over a folder, with its table editor and its
// favourites editor beside it.

#include <exception>

#include "app/program_files.h"
#include "platform/files.h"
#include "platform/qt/qt_interaction.h"
#include "shell/application.h"
#include "favorites/fav_dialog.h"
#include "shell/main_window.h"
#include "table_editor/add_table.h"

int main(int argc, char** argv) {
  vask::VaskApplication app(argc, argv);
  try {
    vask::QtInteraction ui(vask::ProgramTitle());
    vask::TForm1 form1(vask::FilesBesideProgram(vask::files::ExecutableFolder()), ui);
    ui.SetOwnerWindow(vask::Owner::MainWindow, &form1);
    ui.SetOwnerWindow(vask::Owner::TableEditor, form1.AddTable);
    ui.SetOwnerWindow(vask::Owner::FavoritesEditor, form1.FavDialog);
    form1.ShowAsSaved();
    app.exec();
  } catch (const std::exception& error) {
    vask::ShowException(error.what());
  } catch (...) {
    vask::ShowException("");
  }
  return 0;
}
