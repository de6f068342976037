// SPDX-License-Identifier: GPL-3.0-or-later
// The オプション menu driven as a person uses it: each check item changes
// what the next scan lists, and is kept in the settings.

#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <QTest>

#include <string>

#include "core/platform/text_format.h"
#include "support/named_child.h"
#include "support/profile_files.h"
#include "support/qtest_interaction.h"
#include "support/started_program.h"

namespace vask {

using testing::NamedChild;
using testing::QTestInteraction;
using testing::StartedProgram;

namespace {

QAction* Action(const TForm1& form, const char* name) { return NamedChild<QAction>(form, name); }
QMenu* Options(const TForm1& form) { return NamedChild<QMenu>(form, "P1"); }
QTableView* List(const TForm1& form) { return NamedChild<QTableView>(form, "ListView1"); }

// Opens the オプション menu with a click on the menu bar and clicks `item`.
void ClickOption(TForm1& form, const char* item) {
  QMenuBar* bar = form.menuBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(Options(form)->menuAction()).center());
  QTRY_VERIFY(Options(form)->isVisible());
  QTest::mouseClick(Options(form), Qt::LeftButton, {}, Options(form)->actionGeometry(Action(form, item)).center());
  QTRY_VERIFY(!Options(form)->isVisible());
  form.activateWindow();  // the closed menu leaves the offscreen window without focus
  List(form)->setFocus();
}

// Scans with F1; the new names of the rows, in list order.
QStringList ScannedNewNames(TForm1& form, QTestInteraction& ui, int expected_rows) {
  ui.ExpectMessageBox(FormatCounts(u"マッチするファイルが%d個ありました。", {expected_rows}), u"結果", Buttons::Ok,
                      Icon::Information, Answer::Ok);
  QTest::keyClick(List(form), Qt::Key_F1);
  QStringList names;
  const QAbstractItemModel* rows = List(form)->model();
  for (int row = 0; row < rows->rowCount(); ++row) names << rows->index(row, 0).data().toString();
  return names;
}

// Renames the checked rows with F3, every one of the `renamed` rows succeeding.
void RenameWithF3(TForm1& form, QTestInteraction& ui, int renamed) {
  ui.ExpectMessageBox(u"リネームを行います。", u"確認", Buttons::OkCancel, Icon::Information, Answer::Ok);
  ui.ExpectMessageBox(FormatCounts(u"%d個のリネームを行いました。\n(0個のリネームに失敗しました。)", {renamed}),
                      u"結果", Buttons::Ok, Icon::Information, Answer::Ok);
  QTRY_VERIFY(Action(form, "R1")->isEnabled());  // the scan's work has ended
  QTest::keyClick(List(form), Qt::Key_F3);
}

std::string StoredOption(const StartedProgram& program, const char* key) {
  return profile::ReadString(program.exe / "vaskrenamer.ini", "SETTINGS", key, "missing");
}

}  // namespace

class OptionsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void theOptionsMenuFollowsTheMenuBar() {
    QTestInteraction ui;
    StartedProgram program(ui);
    const TForm1& form = *program.form;
    QCOMPARE(form.menuBar()->actions().last(), Options(form)->menuAction());
    QCOMPARE(Options(form)->title(), QStringLiteral("オプション(&P)"));
    QCOMPARE(Options(form)->actions(), QList<QAction*>({Action(form, "S3"), Action(form, "F2"), Action(form, "X1")}));
    QCOMPARE(Action(form, "S3")->text(), QStringLiteral("サブフォルダも含める(&S)"));
    QCOMPARE(Action(form, "F2")->text(), QStringLiteral("フォルダも含める(&F)"));
    QCOMPARE(Action(form, "X1")->text(), QStringLiteral("拡張子を含めない(&X)"));
    for (const char* item : {"S3", "F2", "X1"}) {
      QVERIFY(Action(form, item)->isCheckable());
      QVERIFY(!Action(form, item)->isChecked());
    }
    program.form->close();
    for (const char* key : {"NAMEONLY", "SUBFOLDERS", "FOLDERS"}) {
      QCOMPARE(StoredOption(program, key), "missing");  // never chosen, never written
    }
  }

  // With subfolders included the list shows each file by its path below the
  // listed folder, and renames it there.
  void includingSubfoldersListsTheirFilesByPath() {
    QTestInteraction ui;
    StartedProgram program(ui);
    for (const char* name : {"a.txt", "sub/a1.txt", "sub/deep/a2.txt"}) program.data.CreateFile(name);
    TForm1& form = *program.form;
    QCOMPARE(ScannedNewNames(form, ui, 1), QStringList({"b.txt"}));
    ClickOption(form, "S3");
    QVERIFY(Action(form, "S3")->isChecked());
    QCOMPARE(ScannedNewNames(form, ui, 3), QStringList({"b.txt", "sub/b1.txt", "sub/deep/b2.txt"}));
    QCOMPARE(List(form)->model()->index(2, 1).data().toString(), QStringLiteral("sub/deep/a2.txt"));
    RenameWithF3(form, ui, 3);
    QVERIFY(QFile::exists(QString::fromStdString(program.data / "sub/deep/b2.txt")));
    form.close();
    QCOMPARE(StoredOption(program, "SUBFOLDERS"), "1");
  }

  // With folders included a folder the rules rename is a row after the
  // files, marked as a folder to the eye and to a screen reader, and is
  // renamed with the files in it.
  void includingFoldersListsThemAsRowsAfterTheFiles() {
    QTestInteraction ui;
    StartedProgram program(ui);
    program.data.CreateFile("a.txt");
    program.data.CreateFile("a_dir/a1.txt");
    TForm1& form = *program.form;
    QCOMPARE(ScannedNewNames(form, ui, 1), QStringList({"b.txt"}));
    ClickOption(form, "F2");
    QVERIFY(Action(form, "F2")->isChecked());
    QCOMPARE(ScannedNewNames(form, ui, 2), QStringList({"b.txt", "b_dir"}));
    const QModelIndex folder = List(form)->model()->index(1, 1);
    QVERIFY(!folder.data(Qt::DecorationRole).isNull());
    QCOMPARE(folder.data(Qt::AccessibleTextRole).toString(), QStringLiteral("フォルダ: a_dir"));
    QVERIFY(List(form)->model()->index(0, 1).data(Qt::DecorationRole).isNull());
    RenameWithF3(form, ui, 2);
    QVERIFY(QFile::exists(QString::fromStdString(program.data / "b_dir/a1.txt")));
    form.close();
    QCOMPARE(StoredOption(program, "FOLDERS"), "1");
  }

  // With extensions left out the rules (a -> b) see each name before its
  // last extension; a dotfile and a name without extension are seen whole.
  // The choice is written at close, and a start with it shows it ticked.
  void leavingExtensionsOutChangesTheScanAndIsKept() {
    QTestInteraction ui;
    StartedProgram program(ui);
    for (const char* name : {"data.a", ".a", "aa", "note.md"}) program.data.CreateFile(name);
    TForm1& form = *program.form;
    QCOMPARE(ScannedNewNames(form, ui, 3), QStringList({".b", "bb", "dbtb.b"}));

    ClickOption(form, "X1");
    QVERIFY(Action(form, "X1")->isChecked());
    QCOMPARE(ScannedNewNames(form, ui, 3), QStringList({".b", "bb", "dbtb.a"}));
    form.close();
    QCOMPARE(StoredOption(program, "NAMEONLY"), "1");

    StartedProgram again(ui, "NAMEONLY=1\n");
    QVERIFY(Action(*again.form, "X1")->isChecked());
    ClickOption(*again.form, "X1");
    again.form->close();
    QCOMPARE(StoredOption(again, "NAMEONLY"), "0");
  }
};

}  // namespace vask

QTEST_MAIN(vask::OptionsTest)
#include "options_test.moc"
