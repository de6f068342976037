// SPDX-License-Identifier: GPL-3.0-or-later
// The program under an English locale: its menus, lists, editors, boxes and
// the names a screen reader reads are English, and so are Qt's own.

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTest>

#include "core/app/build_info.h"
#include "support/accessibility.h"
#include "support/started_program.h"
#include "support/when_shown.h"
#include "ui/favorites/fav_dialog.h"
#include "ui/history/history_dialog.h"
#include "ui/kit/qt_interaction.h"
#include "ui/kit/translations.h"
#include "ui/main_window/application.h"
#include "ui/table_editor/add_table.h"

namespace vask {

using testing::AccessibleName;
using testing::StartedProgram;

// Runs the program with its Qt message boxes in place of scripted answers, and compares captions,
// shortcuts and accessible names with literal English strings. Tests that need a window get it
// from Start(), or build the same pair of members themselves when they need other settings;
// cleanup() takes the pair down after each test. A modal box holds up the key press that opens it,
// so AnswerBox() has to be called before that key is sent. No test chooses a locale, so the
// environment of the run must select English.
class EnglishTest : public QObject {
  Q_OBJECT

 private:
  // Declared before the program, which is built over a reference to it, so that it is also
  // destroyed after the program.
  std::unique_ptr<QtInteraction> ui_;
  std::unique_ptr<StartedProgram> program_;

  // Call it at most once in a test: a second call would replace the interaction while the earlier
  // program still refers to it. The form returned lives until cleanup().
  TForm1& Start() {
    ui_ = std::make_unique<QtInteraction>(ProgramTitle());
    program_ = std::make_unique<StartedProgram>(*ui_);
    return *program_->form;
  }

  // Answers the next message box with the button captioned `answer`, after
  // checking its caption, its text and its buttons' captions.
  static void AnswerBox(const QString& caption, const QString& text, const QStringList& buttons,
                        const QString& answer) {
    // The lambda runs after AnswerBox() has returned, so it captures copies of the strings, not
    // references to the caller's temporaries.
    testing::WhenShown<QMessageBox>([=](QMessageBox* box) {
      QCOMPARE(box->windowTitle(), caption);
      QCOMPARE(box->text(), text);
      QStringList shown;
      QAbstractButton* chosen = nullptr;
      // When no caption equals the answer, the pointer stays null and the check below fails before
      // the click.
      for (QAbstractButton* button : box->buttons()) {
        shown << button->text();
        if (button->text() == answer) chosen = button;
      }
      QCOMPARE(shown, buttons);
      QVERIFY(chosen);
      chosen->click();
    });
  }

 private Q_SLOTS:
  // Qt Test calls this after each test function, a failed one too. The program goes first because
  // it uses the interaction; resetting pointers that a test left empty does nothing.
  void cleanup() {
    program_.reset();
    ui_.reset();
  }

  void theUserLocaleChoosesEnglish() {
    QCOMPARE(InstallTranslations(*QCoreApplication::instance()), QStringLiteral("en"));
    QCOMPARE(ProgramTitle(), QStringLiteral("Vask"));
  }

  void menusListAndStatusBarAreEnglish() {
    TForm1& form = Start();
    QStringList captions;
    for (QAction* action : form.menuBar()->actions()) captions << action->text();
    QCOMPARE(captions, QStringList({"&Open", "&Scan", "&Table editor", "&Rename", "&Favorites", "Se&lect",
                                    "&Clear done", "&Undo", "&History", "O&ptions"}));
    QCOMPARE(form.findChild<QAction*>("T1")->toolTip(), QStringLiteral("Scan (F1)"));
    QCOMPARE(form.findChild<QAction*>("M1")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    QCOMPARE(form.findChild<QAction*>("H1")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_H));
    // A local object with the form as parent: it is destroyed at the end of the test, before
    // cleanup() deletes the form, so the form does not delete it again.
    THistoryDialog history({}, &form);
    QCOMPARE(history.windowTitle(), QStringLiteral("Rename history"));
    QCOMPARE(history.findChild<QPushButton*>("UndoButton")->text(), QStringLiteral("&Undo"));
    QCOMPARE(history.findChild<QPushButton*>("CloseButton")->text(), QStringLiteral("Close"));
    QStringList items;
    for (const char* name : {"A2", "N4", "E1", "A1", "N1"}) items << form.findChild<QAction*>(name)->text();
    QCOMPARE(items, QStringList({"&Add favorite...", "Add current &folder", "&Edit favorites...", "Check &all",
                                 "Check &none"}));
    auto* list = form.findChild<QTableView*>("ListView1");
    QStringList headers;
    for (int c = 0; c < 3; ++c) headers << list->model()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(headers, QStringList({"New name", "Old name", "Result"}));
    // Only the start is compared, as the rest depends on the temporary data folder.
    QVERIFY(form.findChild<QLabel*>("StatusPanel")->text().startsWith(QStringLiteral("Current folder: ")));
    QCOMPARE(AccessibleName(list), QStringLiteral("Files to rename"));
  }

  // A scan and a rename: the core's texts, with their counts, and the box buttons.
  void boxesAreEnglish() {
    TForm1& form = Start();
    // Created after the start but before F1, since the scan is what reads the folder; this one
    // file gives the count of 1 in the box.
    program_->data.CreateFile("a1.txt");
    AnswerBox("Result", "Files matched: 1.", {"OK"}, "OK");
    QTest::keyClick(form.findChild<QTableView*>("ListView1"), Qt::Key_F1);
    // Cancel ends the command at the question, so no result box needs an answer and the file keeps
    // its name, as the last line checks.
    AnswerBox("Confirm", "The checked files will be renamed.", {"OK", "Cancel"}, "Cancel");
    QTest::keyClick(form.findChild<QTableView*>("ListView1"), Qt::Key_F3);
    QCOMPARE(program_->data.Names(), std::vector<std::string>{"a1.txt"});
  }

  void editorsAreEnglish() {
    TForm1& form = Start();
    auto* table = form.findChild<TAddTable*>("AddTable");
    QCOMPARE(table->windowTitle(), QStringLiteral("Before -> After Table"));
    QStringList buttons;
    for (const char* name : {"Button6", "Button7", "Button8", "Button1", "Button2", "Button5"})
      buttons << table->findChild<QPushButton*>(name)->text();
    QCOMPARE(buttons, QStringList({"&Load table...", "Sa&ve table...", "&Test", "&Add", "&Delete", "&Edit"}));
    QCOMPARE(
        testing::AccessibleNames(*table, {"Button3", "Button4", "Edit1", "Edit2", "Edit3", "Edit4", "ListView1"}),
        QStringList({"Move up", "Move down", "Before", "After", "Sample name", "Sample after the rules", "Rules"}));

    auto* favorites = form.findChild<TFavDialog*>("FavDialog");
    QCOMPARE(favorites->windowTitle(), QStringLiteral("Edit Favorites"));
    QCOMPARE(testing::AccessibleNames(*favorites, {"Button1", "Button2", "Button3", "Button4", "Button5", "ListBox1"}),
             QStringList({"Add", "Remove", "Edit", "Move up", "Move down", "Favorites"}));
    // An empty list means that no control of the three windows lacks an accessible name; a failure
    // prints the ones that do.
    QCOMPARE(testing::UnnamedControls({&form, table, favorites}), QStringList());
  }

  // On a 1280x1024 screen at 16 points, a stored width of the designed 754
  // grows until the menu bar shows every command, none behind its "»".
  void theMenuBarShowsEveryCommandAtALargeFont() {
    const QFont before = QApplication::font();
    QFont large = before;
    large.setPointSize(16);
    // The font applies to the whole application, so it is set before the window is made and put
    // back at the end for the tests that follow.
    QApplication::setFont(large);
    ui_ = std::make_unique<QtInteraction>(ProgramTitle());
    // Built here and not by Start(), which passes no stored settings.
    program_ = std::make_unique<StartedProgram>(*ui_, "SCREENWIDTH=754\nSCREENHEIGHT=627\n");
    QMenuBar* bar = program_->form->menuBar();
    for (QAction* command : bar->actions()) {
      // A command that does not fit has a geometry outside the bar's rectangle or an empty one,
      // and the message names it.
      QVERIFY2(bar->rect().contains(bar->actionGeometry(command)), qPrintable(command->text()));
    }
    // Qt's own name for the button that opens the commands that do not fit. Having no such button
    // is as good as having a hidden one.
    auto* more = bar->findChild<QWidget*>("qt_menubar_ext_button");
    QVERIFY(!more || !more->isVisible());
    QApplication::setFont(before);
  }

  // Qt's own buttons follow the program's language.
  void qtsOwnTextsAreEnglish() {
    QDialogButtonBox box(QDialogButtonBox::Cancel);
    QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancel"));
  }
};

}  // namespace vask

// Written out in place of QTEST_MAIN, which would create a plain QApplication without the
// program's translations.
int main(int argc, char** argv) {
  vask::VaskApplication app(argc, argv);
  // Fixes the size of a point whatever the screen: at 96 dpi, 16 points are 16 * 96 / 72, about 21
  // pixels, so the width test measures the same text everywhere.
  app.setAttribute(Qt::AA_Use96Dpi, true);
  vask::EnglishTest test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}
#include "english_test.moc"
