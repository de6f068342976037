// The table editor shown from the main window: however it is closed, the
// edited table is saved and compiled, and the next scan uses it.

#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

#include "platform/text_format.h"
#include "shell/candidate_view.h"
#include "shell/main_window.h"
#include "support/qtest_interaction.h"
#include "support/table_file_bytes.h"
#include "support/temp_dir.h"
#include "table_editor/add_table.h"

namespace vask {

using testing::QTestInteraction;
using testing::TableFileBytes;
using testing::TempDir;

class TableEditorCloseTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<TempDir> exe_;
  std::unique_ptr<TempDir> data_;
  std::unique_ptr<QTestInteraction> ui_;
  std::unique_ptr<TForm1> form_;

  void Start() {
    exe_->CreateFile("vasksetting.vsk", TableFileBytes({{u"a", u"b"}}));
    exe_->CreateFile("vaskrenamer.ini", "[SETTINGS]\nSCANDIR=" + data_->Path() + "\n");
    form_ = std::make_unique<TForm1>(exe_->Path(), *ui_);
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    form_->activateWindow();
  }

  // Chooses "テーブル編集(&E)" and runs `act` in the editor while it is shown
  // modally; the editor is closed afterwards if `act` left it open.
  void EditTable(std::function<void(TAddTable&)> act) {
    TAddTable* editor = form_->AddTable;
    bool acted = false;
    QTimer::singleShot(0, editor, [&] {
      if (QTest::qWaitForWindowExposed(editor)) act(*editor);
      acted = true;
      if (editor->isVisible()) editor->reject();
    });
    QMenuBar* bar = form_->menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(form_->S1).center());
    QVERIFY(acted);
    QVERIFY(!editor->isVisible());
  }

  static void AddRule(TAddTable& editor, const QString& before, const QString& after) {
    editor.Edit1->setText(before);
    editor.Edit2->setText(after);
    QTest::mouseClick(editor.Button1, Qt::LeftButton);
  }

 private slots:
  void init() {
    exe_ = std::make_unique<TempDir>();
    data_ = std::make_unique<TempDir>();
    ui_ = std::make_unique<QTestInteraction>();
  }

  void cleanup() {
    form_.reset();
    ui_.reset();
    data_.reset();
    exe_.reset();
  }

  void closingSavesAndTheNextScanUsesTheEditedRules_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("close box") << "close box";
    QTest::newRow("OK") << "OK";
  }
  void closingSavesAndTheNextScanUsesTheEditedRules() {
    QFETCH(QString, how);
    for (const char* name : {"a1.txt", "c1.txt", "e1.txt"}) data_->CreateFile(name);
    Start();
    EditTable([&](TAddTable& editor) {
      AddRule(editor, "c", "d");
      AddRule(editor, "(", "x");
      if (how == "OK") {
        QTest::mouseClick(editor.OKBtn, Qt::LeftButton);
      } else {
        QVERIFY(editor.close());
      }
    });
    QCOMPARE(exe_->Read("vasksetting.vsk"), TableFileBytes({{u"a", u"b"}, {u"c", u"d"}, {u"(", u"x"}}));
    QCOMPARE(form_->Rules.ValidRuleCount, 2);

    ui_->ExpectMessageBox(FormatCounts(u"不正のある%d個の正規表現は処理されません。", {1}), u"警告",
                          Buttons::OkCancel, Icon::Warning, Answer::Ok);
    ui_->ExpectMessageBox(FormatCounts(u"マッチするファイルが%d個ありました。", {2}), u"結果", Buttons::Ok,
                          Icon::Information, Answer::Ok);
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    QTest::keyClick(form_->ListView1, Qt::Key_F1);
    QCOMPARE(form_->Candidates.Size(), 2u);
    QCOMPARE(form_->Candidates.Row(1).NewName, std::string("d1.txt"));
  }

  // The file chosen in the editor is the one saved at close and kept in the settings.
  void aTableSavedUnderANewNameStaysTheTableFile() {
    Start();
    EditTable([&](TAddTable& editor) {
      ui_->ExpectFileDialog(*exe_ / "other.vsk");
      QTest::mouseClick(editor.Button7, Qt::LeftButton);
      AddRule(editor, "c", "d");
    });
    QCOMPARE(exe_->Read("other.vsk"), TableFileBytes({{u"a", u"b"}, {u"c", u"d"}}));
    QCOMPARE(exe_->Read("vasksetting.vsk"), TableFileBytes({{u"a", u"b"}}));
    form_->close();
    QVERIFY(exe_->Read("vaskrenamer.ini").find("TABLEFILE=" + *exe_ / "other.vsk") != std::string::npos);
  }
};

}  // namespace vask

QTEST_MAIN(vask::TableEditorCloseTest)
#include "table_editor_close_test.moc"
