// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The application object: the program's title, its translations, and the
// display of a fatal error. The windows stop what their commands throw
// (ui/kit/error_box.h); nothing is let into Qt's event handling, and an
// exception that still escapes it ends the event loop and the program.

#include <QApplication>
#include <QString>

namespace vask {

// "ヴァスク" in the chosen language: the caption of the main window and of the
// program's plain messages.
QString ProgramTitle();

// Sets the program's name, version and desktop entry, before or after the
// application object exists.
void SetProgramIdentity();

class VaskApplication : public QApplication {
 public:
  // Sets no display name: Qt would append it to the caption of every window
  // and box. The desktop entry, named by the desktop file name, carries the
  // program's name to the desktop instead. Installs the translations of the
  // user's language.
  VaskApplication(int& argc, char** argv);
};

// Shows the text of an exception that ended start-up or the event loop.
void ShowException(const char* what);

}  // namespace vask
