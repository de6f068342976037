// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader and a keyboard user learn of the windows: a name for
// every control in the program's language, each row's tick, why a row is
// expected to fail, without the mouse's tooltip, and the list's keys as a
// person presses them after a real box gave the focus back.

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "support/accessibility.h"
#include "support/qtest_interaction.h"
#include "support/started_program.h"
#include "support/when_shown.h"
#include "ui/favorites/fav_dialog.h"
#include "ui/kit/qt_interaction.h"
#include "ui/main_window/application.h"
#include "ui/main_window/candidate_model.h"
#include "ui/table_editor/add_table.h"

namespace vask {

using testing::AccessibleName;
using testing::QTestInteraction;
using testing::StartedProgram;

class AccessibilityTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QTestInteraction> ui_;
  std::unique_ptr<QtInteraction> real_ui_;  // the program's own boxes, for the list's keys
  std::unique_ptr<StartedProgram> program_;

  TForm1& Start() {
    program_ = std::make_unique<StartedProgram>(*ui_);
    return *program_->form;
  }
  QTableView* List() const { return program_->form->findChild<QTableView*>("ListView1"); }
  QAbstractItemModel* Model() const { return List()->model(); }
  QStringList OldNames() const {
    QStringList names;
    for (int row = 0; row < Model()->rowCount(); ++row)
      names << Model()->index(row, CandidateModel::OldNameColumn).data().toString();
    return names;
  }
  bool Checked(int row) const { return Model()->index(row, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked; }

  // Starts with a1.txt, a2.txt and a3.txt and scans them, the result box
  // answered with its OK button.
  void StartAndScan() {
    real_ui_ = std::make_unique<QtInteraction>(ProgramTitle());
    program_ = std::make_unique<StartedProgram>(*real_ui_);
    for (const char* name : {"a1.txt", "a2.txt", "a3.txt"}) program_->data.CreateFile(name);
    testing::WhenShown<QMessageBox>([](QMessageBox* box) { box->buttons().first()->click(); });
    QTest::keyClick(List(), Qt::Key_F1);
    QCOMPARE(Model()->rowCount(), 3);
    // The desktop activates the window again as the box closes, and the list
    // takes back the focus (making its first row current, unselected); the
    // offscreen platform leaves that activation to the test.
    program_->form->activateWindow();
    QTRY_VERIFY(List()->hasFocus());
  }

  void CtrlDelete() {
    QTest::keyPress(List(), Qt::Key_Control);
    QTest::keyClick(List(), Qt::Key_Delete, Qt::ControlModifier);
    QTest::keyRelease(List(), Qt::Key_Control);
  }

 private Q_SLOTS:
  void init() { ui_ = std::make_unique<QTestInteraction>(QTestInteraction::Where::current()); }
  void cleanup() {
    program_.reset();
    real_ui_.reset();
    ui_.reset();
  }

  void everyControlHasAName() {
    TForm1& form = Start();
    auto* table = form.findChild<TAddTable*>("AddTable");
    auto* favorites = form.findChild<TFavDialog*>("FavDialog");
    QCOMPARE(testing::UnnamedControls({&form, table, favorites}), QStringList());
    QCOMPARE(testing::AccessibleNames(*table, {"Button3", "Button4", "Edit1", "Edit2", "Edit3", "Edit4", "ListView1"}),
             QStringList(
                 {"上へ移動", "下へ移動", "置換前", "置換後", "テストするファイル名", "テストの結果", "置換テーブル"}));
    QCOMPARE(testing::AccessibleNames(*favorites, {"Button4", "ListBox1"}), QStringList({"上へ移動", "お気に入り"}));
    QCOMPARE(AccessibleName(List()), QStringLiteral("リネームするファイル"));
  }

  // a1 -> b1 unticked; a2 -> b2, whose name the file b2.txt keeps.
  void rowsTellTheirTickAndTheirExpectedFailure() {
    TForm1& form = Start();
    for (const char* name : {"a1.txt", "a2.txt", "b2.txt"}) program_->data.CreateFile(name);
    ui_->ExpectMessageBox(u"マッチするファイルが2個ありました。", u"結果", Buttons::Ok, Icon::Information, Answer::Ok,
                          Owner::MainWindow);
    QTest::keyClick(List(), Qt::Key_F1);
    QTest::keyClick(List(), Qt::Key_Home);
    QTest::keyClick(List(), Qt::Key_Space);

    QAccessibleInterface* first = testing::AccessibleCell(List(), 0, 0);
    QAccessibleInterface* second = testing::AccessibleCell(List(), 1, 0);
    QVERIFY(first && second);
    QVERIFY(first->state().checkable && !first->state().checked);
    QVERIFY(second->state().checkable && second->state().checked);
    QCOMPARE(first->text(QAccessible::Description), QString());
    QCOMPARE(testing::AccessibleCell(List(), 1, 1)->text(QAccessible::Description),
             QStringLiteral("予想される結果: ファイル名重複"));

    // The keyboard reaches the reason: the status bar tells it for the current row.
    auto* tip = form.findChild<QLabel*>("RowTipPanel");
    QTest::keyClick(List(), Qt::Key_Down);
    QTRY_COMPARE(tip->text(), QStringLiteral("予想される結果: ファイル名重複"));
    QVERIFY(tip->isVisible());
    QTest::keyClick(List(), Qt::Key_Up);
    QVERIFY(!tip->isVisible());
  }

  // Home selects the first row, which Space unticks; Down selects the second,
  // and Ctrl+Delete takes only that one out of the list.
  void homeSpaceDownThenCtrlDeleteRemovesTheSecondRow() {
    StartAndScan();
    QTest::keyClick(List(), Qt::Key_Home);
    QTest::keyClick(List(), Qt::Key_Space);
    QTest::keyClick(List(), Qt::Key_Down);
    CtrlDelete();
    QCOMPARE(OldNames(), QStringList({"a1.txt", "a3.txt"}));
    QVERIFY(!Checked(0));
    QVERIFY(Checked(1));
  }

  // Home and End reach the first and the last row from a clicked one, in
  // whichever column it was clicked.
  void homeAndEndMoveBetweenRows() {
    StartAndScan();
    for (int column : {CandidateModel::NewNameColumn, CandidateModel::OldNameColumn}) {
      QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, List()->visualRect(Model()->index(1, column)).center());
      QTest::keyClick(List(), Qt::Key_End);
      QCOMPARE(List()->selectionModel()->selectedRows().value(0).row(), 2);
      QTest::keyClick(List(), Qt::Key_Home);
      QCOMPARE(List()->selectionModel()->selectedRows().size(), 1);
      QCOMPARE(List()->selectionModel()->selectedRows().value(0).row(), 0);
    }
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, {},
                      List()->visualRect(Model()->index(2, CandidateModel::OldNameColumn)).center());
    QTest::keyClick(List(), Qt::Key_Home);
    CtrlDelete();
    QCOMPARE(OldNames(), QStringList({"a2.txt", "a3.txt"}));
  }

  // PageDown and PageUp move the selection to the ends of a short list.
  void pageKeysMoveTheSelection() {
    StartAndScan();
    QTest::keyClick(List(), Qt::Key_PageDown);
    QCOMPARE(List()->selectionModel()->selectedRows().value(0).row(), 2);
    QTest::keyClick(List(), Qt::Key_PageUp);
    QCOMPARE(List()->selectionModel()->selectedRows().value(0).row(), 0);
  }
  // Qt's own buttons follow the program's language.
  void qtsOwnTextsAreJapanese() {
    QDialogButtonBox box(QDialogButtonBox::Cancel);
    QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("キャンセル"));
  }
};

}  // namespace vask

int main(int argc, char** argv) {
  vask::VaskApplication app(argc, argv);
  app.setAttribute(Qt::AA_Use96Dpi, true);
  vask::AccessibilityTest test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}
#include "accessibility_test.moc"
