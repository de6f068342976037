#include "ui/main_window/application.h"

#include <QLibraryInfo>
#include <QMessageBox>
#include <QTranslator>

#include "core/app/build_info.h"

namespace vask {

QString ProgramTitle() { return QStringLiteral("ヴァスク"); }

void SetProgramIdentity() {
  QApplication::setApplicationName(QStringLiteral("vaskrenamer"));
  QApplication::setApplicationVersion(QString::fromLatin1(build_info::kVersion));
  // Lets the desktop match the window to the installed entry and its icon.
  QGuiApplication::setDesktopFileName(QString::fromLatin1(build_info::kAppId));
}

VaskApplication::VaskApplication(int& argc, char** argv) : QApplication(argc, argv) {
  // Qt's own buttons and file dialogs in Japanese, as the rest of the program.
  auto* translator = new QTranslator(this);
  if (translator->load(QLocale(QLocale::Japanese), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    installTranslator(translator);
  }
}

void ShowException(const char* what) { QMessageBox::critical(nullptr, ProgramTitle(), QString::fromUtf8(what)); }

}  // namespace vask
