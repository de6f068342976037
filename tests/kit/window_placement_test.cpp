// SPDX-License-Identifier: GPL-3.0-or-later
// Where windows land: the title bar of a stored place is moved onto a screen.

#include <QGuiApplication>
#include <QScreen>
#include <QtTest>

#include "ui/kit/window_placement.h"

// Checks that vask::TitleBarOnScreen returns the top left corner at which a frame's title bar, 25
// pixels high here, lies on a screen, with rows computed from the primary screen's available area.
class WindowPlacementTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void titleBarOnScreen_data() {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QPoint>("corner");
    QTest::newRow("on the screen stays") << QRect(40, 30, 300, 200) << QPoint(40, 30);
    QTest::newRow("above the screen") << QRect(40, -50, 300, 200) << QPoint(40, screen.top());
    QTest::newRow("left of the screen") << QRect(-100, 30, 300, 200) << QPoint(screen.left(), 30);
    // QRect::right() is the last column inside, hence the + 1: with columns 0 to 1919 the corner
    // is 1620, and 300 columns end at 1919.
    QTest::newRow("partly off the right edge")
        << QRect(screen.right() - 100, 30, 300, 200) << QPoint(screen.right() + 1 - 300, 30);
    // Only the title bar has to fit, not all 200 rows: with a last row of 1079 the corner is at
    // 1055.
    QTest::newRow("below every screen") << QRect(40, screen.bottom() + 500, 300, 200)
                                        << QPoint(40, screen.bottom() + 1 - 25);
    QTest::newRow("wider than the screen keeps its left edge on it")
        << QRect(-50, 30, screen.width() + 400, 200) << QPoint(screen.left(), 30);
    QTest::newRow("no width at all") << QRect(-20, -20, 0, 0) << QPoint(screen.left(), screen.top());
  }

  void titleBarOnScreen() {
    QFETCH(QRect, frame);
    QFETCH(QPoint, corner);
    QCOMPARE(vask::TitleBarOnScreen(frame, 25), corner);
  }
};

QTEST_MAIN(WindowPlacementTest)
#include "window_placement_test.moc"
