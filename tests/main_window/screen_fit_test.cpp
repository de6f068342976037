// SPDX-License-Identifier: GPL-3.0-or-later
// The windows on a 1280x1024 screen under a scale factor of 2 or a font of
// 192 dpi (the test runs under each): the editors open within the screen with
// every control whole, the progress text fits its bar, the stored window size
// does not shrink a later start and a stored size larger than the screen
// shrinks to it.

#include <QAbstractButton>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "core/platform/profile.h"
#include "support/designed_form.h"
#include "support/profile_files.h"
#include "support/qtest_interaction.h"
#include "support/started_program.h"
#include "support/when_shown.h"
#include "ui/favorites/fav_dialog.h"
#include "ui/kit/qt_interaction.h"
#include "ui/kit/work_runner.h"
#include "ui/main_window/application.h"
#include "ui/table_editor/add_table.h"

namespace vask {

using testing::QTestInteraction;
using testing::StartedProgram;

class ScreenFitTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QTestInteraction> ui_;
  std::unique_ptr<StartedProgram> program_;

  TForm1& Start(const std::string& settings = {}) {
    program_ = std::make_unique<StartedProgram>(*ui_, settings);
    return *program_->form;
  }
  static QRect Screen() { return QGuiApplication::primaryScreen()->availableGeometry(); }
  int Stored(const char* key) const {
    return std::stoi(profile::ReadString(program_->exe / "vaskrenamer.ini", "SETTINGS", key, "0"));
  }

  // The editor opens within the screen, resizable, with every control whole
  // and none covering another.
  static void VerifyFits(EditorDialog& editor) {
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QVERIFY2(Screen().contains(editor.frameGeometry()), qPrintable(QStringLiteral("%1 %2x%3 on %4x%5")
                                                                       .arg(editor.objectName())
                                                                       .arg(editor.frameGeometry().width())
                                                                       .arg(editor.frameGeometry().height())
                                                                       .arg(Screen().width())
                                                                       .arg(Screen().height())));
    QVERIFY(editor.minimumSize() != editor.maximumSize());
    testing::VerifyNothingCutOrCovered(editor);
    for (QPushButton* button : editor.findChildren<QPushButton*>()) {
      if (button->objectName() == "ExampleButton") continue;  // shown on an empty table only
      const QRect place(button->mapTo(&editor, QPoint(0, 0)), button->size());
      QVERIFY2(button->isVisible() && editor.rect().contains(place), qPrintable(button->objectName()));
    }
    editor.close();
  }

 private Q_SLOTS:
  void init() { ui_ = std::make_unique<QTestInteraction>(QTestInteraction::Where::current()); }
  void cleanup() {
    program_.reset();
    ui_.reset();
  }

  void theScreenIsLarge() {
    // 1280x1024 pixels: under the scale factor Qt counts half as many.
    const QSize pixels = Screen().size() * QGuiApplication::primaryScreen()->devicePixelRatio();
    QCOMPARE(pixels, QSize(1280, 1024));
  }

  void editorsFitTheScreen() {
    TForm1& form = Start();
    VerifyFits(*form.findChild<TAddTable*>("AddTable"));
    VerifyFits(*form.findChild<TFavDialog*>("FavDialog"));
  }

  void theProgressTextFitsItsBar() {
    TForm1& form = Start();
    auto* worker = form.findChild<QtWorkRunner*>();
    auto* bar = form.findChild<QProgressBar*>("WorkProgress");
    Q_EMIT worker->Started();
    for (auto [done, total] : {std::pair{12000, 200000}, std::pair{440320, 1000000}}) {
      Q_EMIT worker->Progressed(done, total);
      QApplication::processEvents();
      const int text = bar->fontMetrics().horizontalAdvance(bar->text());
      QVERIFY2(bar->width() >= text, qPrintable(bar->text() + QStringLiteral(": %1 < %2").arg(bar->width()).arg(text)));
    }
    Q_EMIT worker->Finished();
  }

  // The window's size is stored in the screen's pixels: what a start under
  // the scale factor stores opens a later start without it no smaller than
  // the designed width.
  void theStoredSizeDoesNotShrinkALaterStart() {
    const double ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
    TForm1& form = Start();
    const QSize size(form.width(), form.height() - form.menuBar()->sizeHint().height());
    form.close();
    QCOMPARE(Stored("SCREENWIDTH"), qRound(size.width() * ratio));
    QCOMPARE(Stored("SCREENHEIGHT"), qRound(size.height() * ratio));
    QVERIFY(Stored("SCREENWIDTH") >= 754);
  }

  // A size larger than the screen shrinks to it, title bar included.
  void aStoredSizeLargerThanTheScreenIsClamped() {
    TForm1& form = Start("SCREENWIDTH=5000\nSCREENHEIGHT=4000\nSCREENLEFT=0\nSCREENTOP=0\n");
    QVERIFY(form.width() <= Screen().width());
    QVERIFY(form.frameGeometry().height() <= Screen().height());
  }

  // The table editor opened from the menu, over the program's own boxes:
  // the notice of a table file made anew when the file was removed while the
  // program ran leaves the editor at the size of its first opening, within
  // the screen, title bar included.
  void theTableEditorKeepsItsSizeAfterItsNotice() {
    QtInteraction boxes(ProgramTitle());
    program_ = std::make_unique<StartedProgram>(boxes);
    QMenuBar* bar = program_->form->menuBar();
    // The editor's size as it shows, with its title bar on top.
    auto open_editor = [&] {
      QSize shown;
      testing::WhenShown<TAddTable>([&](TAddTable* editor) {
        shown = editor->size() + QSize(0, editor->style()->pixelMetric(QStyle::PM_TitleBarHeight));
        QTest::mouseClick(editor->findChild<QPushButton*>("OKBtn"), Qt::LeftButton);
      });
      QTest::mouseClick(bar, Qt::LeftButton, {},
                        bar->actionGeometry(program_->form->findChild<QAction*>("S1")).center());
      return shown;
    };
    const QSize designed = open_editor();
    QVERIFY2(Screen().size().boundedTo(designed) == designed,
             qPrintable(QStringLiteral("%1x%2").arg(designed.width()).arg(designed.height())));
    program_ = std::make_unique<StartedProgram>(boxes);
    bar = program_->form->menuBar();
    ::remove((program_->exe / "vasksetting.vsk").c_str());
    QString notice;
    testing::WhenShown<QMessageBox>([&](QMessageBox* box) {
      notice = box->text();
      box->buttons().first()->click();
    });
    QCOMPARE(open_editor(), designed);
    QCOMPARE(notice, QStringLiteral("設定ファイルが存在しなかったため、作成しました。"));
    QCOMPARE(open_editor(), designed);
  }
};

}  // namespace vask

int main(int argc, char** argv) {
  vask::VaskApplication app(argc, argv);
  vask::ScreenFitTest test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}
#include "screen_fit_test.moc"
