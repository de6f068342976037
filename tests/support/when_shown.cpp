// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/when_shown.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

namespace vask::testing {
namespace {

// The test function and data row that are running, to tell when they ended.
QByteArray RunningTest() {
  const char* function = QTest::currentTestFunction();
  const char* tag = QTest::currentDataTag();
  return QByteArray(function ? function : "") + '/' + (tag ? tag : "");
}

QWidget* ShownDialogOrPopup() {
  QWidget* shown = QApplication::activePopupWidget();
  return shown ? shown : QApplication::activeModalWidget();
}

// Fails the test at `where` for the dialog `what` that never came, and
// closes what is shown instead, as a person would with Escape.
void GiveUp(const char* what, const std::source_location& where) {
  QString message = QStringLiteral("no %1 was shown within %2 ms").arg(QLatin1String(what)).arg(kShowTimeout.count());
  QTest::qFail(qPrintable(message), where.file_name(), static_cast<int>(where.line()));
  QWidget* shown = ShownDialogOrPopup();
  if (auto* dialog = qobject_cast<QDialog*>(shown)) {
    dialog->reject();
  } else if (shown) {
    shown->close();
  }
}

}  // namespace

void WhenAnyShown(const char* what, std::function<bool(QWidget*)> act, std::source_location where) {
  auto* timer = new QTimer(qApp);
  QElapsedTimer waited;
  waited.start();
  QObject::connect(timer, &QTimer::timeout, [timer, waited, test = RunningTest(), what, act = std::move(act), where] {
    const bool ended = RunningTest() != test;
    QWidget* shown = ShownDialogOrPopup();
    const bool acted = !ended && shown && shown->isVisible() && act(shown);
    const bool late = !ended && !acted && waited.hasExpired(kShowTimeout.count());
    if (!ended && !acted && !late) return;
    timer->stop();
    timer->deleteLater();
    if (late) GiveUp(what, where);
  });
  timer->start(10);
}

}  // namespace vask::testing
