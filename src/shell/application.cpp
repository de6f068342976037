#include "shell/application.h"

#include <QLibraryInfo>
#include <QMessageBox>
#include <QTranslator>

#include <exception>

namespace vask {

QString ProgramTitle() { return QStringLiteral("ヴァスク"); }

VaskApplication::VaskApplication(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(QStringLiteral("vaskrenamer"));
  setDesktopFileName(QStringLiteral("vaskrenamer"));
  // Qt's own buttons and file dialogs in Japanese, as the rest of the program.
  auto* translator = new QTranslator(this);
  if (translator->load(QLocale(QLocale::Japanese), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    installTranslator(translator);
  }
}

bool VaskApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    ShowException(error.what());
  } catch (...) {
    ShowException("");
  }
  return false;
}

void ShowException(const char* what) {
  QMessageBox::critical(nullptr, ProgramTitle(), QString::fromUtf8(what));
}

}  // namespace vask
