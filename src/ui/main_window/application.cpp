// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main_window/application.h"

#include <QMessageBox>

#include "core/app/build_info.h"
#include "ui/kit/translations.h"

namespace vask {

QString ProgramTitle() { return QCoreApplication::translate("Application", "ヴァスク"); }

void SetProgramIdentity() {
  QApplication::setApplicationName(QStringLiteral("vaskrenamer"));
  QApplication::setApplicationVersion(QString::fromLatin1(build_info::kVersion));
  // Lets the desktop match the window to the installed entry and its icon.
  QGuiApplication::setDesktopFileName(QString::fromLatin1(build_info::kAppId));
}

VaskApplication::VaskApplication(int& argc, char** argv) : QApplication(argc, argv) { InstallTranslations(*this); }

void ShowException(const char* what) { QMessageBox::critical(nullptr, ProgramTitle(), QString::fromUtf8(what)); }

}  // namespace vask
