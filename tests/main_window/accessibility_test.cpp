// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader and a keyboard user learn of the windows: a name for
// every control in the program's language, each row's tick, and why a row is
// expected to fail, without the mouse's tooltip.

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "support/accessibility.h"
#include "support/qtest_interaction.h"
#include "support/started_program.h"
#include "ui/favorites/fav_dialog.h"
#include "ui/main_window/application.h"
#include "ui/table_editor/add_table.h"

namespace vask {

using testing::AccessibleName;
using testing::QTestInteraction;
using testing::StartedProgram;

class AccessibilityTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QTestInteraction> ui_;
  std::unique_ptr<StartedProgram> program_;

  TForm1& Start() {
    program_ = std::make_unique<StartedProgram>(*ui_);
    return *program_->form;
  }
  QTableView* List() const { return program_->form->findChild<QTableView*>("ListView1"); }

 private Q_SLOTS:
  void init() { ui_ = std::make_unique<QTestInteraction>(QTestInteraction::Where::current()); }
  void cleanup() {
    program_.reset();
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
