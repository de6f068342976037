#pragma once
// The application object: the program's title, its translations, and the
// standard display of an error that escapes an event handler.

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

  // Delivers the event; an exception that escapes its handler is shown in an
  // error box and the program goes on, as a desktop program's default does.
  bool notify(QObject* receiver, QEvent* event) override;
};

// Shows the text of an exception that reached the application.
void ShowException(const char* what);

}  // namespace vask
