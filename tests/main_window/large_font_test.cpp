// SPDX-License-Identifier: GPL-3.0-or-later
// The main window at a 16-point font on a 1280x1024 screen, with the width a
// start at the usual font stored: the menu bar shows every command, none
// behind its "»", and each of its menus shows every caption whole.

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <memory>

#include "support/qtest_interaction.h"
#include "support/started_program.h"
#include "ui/main_window/application.h"

namespace vask {

using testing::QTestInteraction;
using testing::StartedProgram;

// The font is enlarged once, before the first window exists, and each test or data row then gets a
// new program whose settings hold the stored size. One test measures the menu bar; the other runs
// once for each menu named in its data, opens it with a real click and compares item widths with
// text widths.
class LargeFontTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QTestInteraction> ui_;
  std::unique_ptr<StartedProgram> program_;

 private Q_SLOTS:
  // QTest runs this once, ahead of the first init(), so every window is laid out with the large
  // font.
  void initTestCase() {
    QFont large = QApplication::font();
    large.setPointSize(16);
    QApplication::setFont(large);
  }
  void init() {
    ui_ = std::make_unique<QTestInteraction>(QTestInteraction::Where::current());
    program_ = std::make_unique<StartedProgram>(*ui_, "SCREENWIDTH=754\nSCREENHEIGHT=627\n");
  }
  void cleanup() {
    // The program goes first, as it was built over ui_.
    program_.reset();
    ui_.reset();
  }

  void theMenuBarShowsEveryCommand() {
    QMenuBar* bar = program_->form->menuBar();
    for (QAction* command : bar->actions())
      QVERIFY2(bar->rect().contains(bar->actionGeometry(command)), qPrintable(command->text()));
    auto* more = bar->findChild<QWidget*>("qt_menubar_ext_button");
    QVERIFY(!more || !more->isVisible());
  }

  // The values are the menus' object names; init() and cleanup() run around each row.
  void eachMenuShowsEveryCaptionWhole_data() {
    QTest::addColumn<QString>("menu");
    QTest::newRow("favourites") << QStringLiteral("F1");
    QTest::newRow("selection") << QStringLiteral("S2");
  }

  void eachMenuShowsEveryCaptionWhole() {
    QFETCH(QString, menu);
    QMenuBar* bar = program_->form->menuBar();
    auto* shown = program_->form->findChild<QMenu*>(menu);
    QVERIFY(shown);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(shown->menuAction()).center());
    // The item geometry is read only once the popup is really on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(shown));
    for (QAction* item : shown->actions()) {
      if (item->isSeparator()) continue;
      // The "&" only marks the access key and takes no room: "&Add" is measured as "Add".
      const int text = shown->fontMetrics().horizontalAdvance(QString(item->text()).remove(u'&'));
      // Strictly wider, since an item as wide as its bare text would leave no margin.
      QVERIFY2(shown->actionGeometry(item).width() > text, qPrintable(item->text()));
    }
    shown->hide();
  }
};

}  // namespace vask

int main(int argc, char** argv) {
  vask::VaskApplication app(argc, argv);
  app.setAttribute(Qt::AA_Use96Dpi, true);
  vask::LargeFontTest test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}
#include "large_font_test.moc"
