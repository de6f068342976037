#pragma once
// The application object: the program's title, its translations, and the
// standard display of an error that escapes an event handler.

#include <QApplication>

namespace vask {

// Sets the program's name, version and desktop entry, before or after the
// application object exists.
void SetProgramIdentity();

class VaskApplication : public QApplication {
 public:
  VaskApplication(int& argc, char** argv);

  // Delivers the event; an exception that escapes its handler is shown in an
  // error box and the program goes on, as a desktop program's default does.
  bool notify(QObject* receiver, QEvent* event) override;
};

// Shows the text of an exception that reached the application.
void ShowException(const char* what);

}  // namespace vask
