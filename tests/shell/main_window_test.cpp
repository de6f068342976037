// The main window driven as a person uses it: menus, shortcuts, drops, keys
// and clicks on the candidate list.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QScreen>
#include <QSignalSpy>
#include <QTimer>
#include <QUrl>

#include <memory>

#include "favorites/fav_dialog.h"
#include "platform/files.h"
#include "platform/qt/qt_interaction.h"
#include "platform/text_format.h"
#include "shell/candidate_model.h"
#include "shell/candidate_view.h"
#include "shell/main_window.h"
#include "support/folder_snapshot.h"
#include "support/qtest_interaction.h"
#include "support/table_file_bytes.h"
#include "support/temp_dir.h"
#include "table_editor/add_table.h"

namespace vask {

using testing::QTestInteraction;
using testing::TempDir;

// Drives a real TForm1 with synthesized Qt mouse, key and drop events, then checks the list model,
// the status text, drawn pixels and the files on disk. Dialogs and shell actions go through the
// scripted ui_, so an expected box and its answer are queued before the action that raises it.
// Tests put files into exe_ and data_ first, then call Start to build the window over them; only
// the stored geometry test builds it by itself. Scan and ExpectRename carry the usual flow from
// file names to rows to renamed files, and init and cleanup give every run fresh folders and a
// fresh window.
class MainWindowTest : public QObject {
  Q_OBJECT

 private:
  // Holds the program's own files: rule table, ini, rename log and favourites.
  std::unique_ptr<TempDir> exe_;
  // Holds the files to be scanned and renamed. It is separate from exe_, so tests can check that
  // one changes while the other does not.
  std::unique_ptr<TempDir> data_;
  // The window goes on using this object after construction, so expectations queued after Start
  // still reach it, and it has to outlive form_.
  std::unique_ptr<QTestInteraction> ui_;
  std::unique_ptr<TForm1> form_;

  // Starts the program with `rules` in its table and the data folder current.
  void Start(const std::vector<std::pair<std::u16string, std::u16string>>& rules = {{u"a", u"b"}}) {
    // Both files must exist before the window is constructed, because the window takes its rules
    // and current folder from them. Any other file the program reads at start, such as
    // vaskfav.dat, must likewise be created before the call to Start.
    exe_->CreateFile("vasksetting.vsk", testing::TableFileBytes(rules));
    exe_->CreateFile("vaskrenamer.ini", "[SETTINGS]\nSCANDIR=" + data_->Path() + "\n");
    form_ = std::make_unique<TForm1>(FilesBesideProgram(exe_->Path()), *ui_);
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    // Shortcuts and QApplication::focusWidget() depend on an active window. The tests find the
    // in-place editor through the focus widget, so activation and list focus are settled here
    // once.
    form_->activateWindow();
    form_->ListView1->setFocus();
  }

  QWidget* List() const { return form_->ListView1; }
  QAbstractItemModel* Model() const { return form_->ListView1->model(); }
  // Column 0 is the name after the rename, column 1 the name before it and column 2 the result
  // text.
  QString Cell(int row, int column) const { return Model()->index(row, column).data().toString(); }
  // The check mark that decides whether a row joins the rename belongs to column 0.
  bool Checked(int row) const { return Model()->index(row, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked; }

  // Queues the box that ends a scan. Zero matches have a sentence of their own instead of a count
  // of 0.
  void ExpectScanResult(int count) {
    ui_->ExpectMessageBox(count == 0 ? u"マッチするファイルはありませんでした。"
                                     : FormatCounts(u"マッチするファイルが%d個ありました。", {count}),
                          u"結果", Buttons::Ok, Icon::Information, Answer::Ok);
  }
  // Queues two boxes in the order they appear: the confirmation, answered with OK, and then the
  // counts. Unchecked and already completed rows appear in neither number.
  void ExpectRename(int succeeded, int failed) {
    ui_->ExpectMessageBox(u"リネームを行います。", u"確認", Buttons::OkCancel, Icon::Information, Answer::Ok);
    ui_->ExpectMessageBox(FormatCounts(u"%d個のリネームを行いました。\n(%d個のリネームに失敗しました。)",
                                       {succeeded, failed}),
                          u"結果", Buttons::Ok, Icon::Information, Answer::Ok);
  }
  // Files a.txt, b.txt ... scanned with the rule a -> b style rules of the test.
  void Scan(int expected_rows) {
    // The box comes up while F1 is being handled, so it is queued first. The number counts files
    // whose name a rule changes, not files in the folder: a1.txt, a2.txt and b2.txt under a -> b
    // give 2.
    ExpectScanResult(expected_rows);
    QTest::keyClick(List(), Qt::Key_F1);
    QCOMPARE(Model()->rowCount(), expected_rows);
  }

  // The point is in viewport coordinates, so mouse events that use it must be sent to the viewport
  // and not to the view itself.
  QPoint RowPoint(int row, int column = CandidateModel::OldNameColumn) const {
    return form_->ListView1->visualRect(Model()->index(row, column)).center();
  }
  // Follows the usual list conventions: no modifier selects this row alone, Ctrl toggles it and
  // Shift extends the selection up to it.
  void ClickRow(int row, Qt::KeyboardModifiers modifiers = {}) {
    QTest::mouseClick(form_->ListView1->viewport(), Qt::LeftButton, modifiers, RowPoint(row));
  }
  std::vector<std::size_t> Selected() const { return form_->SelectedRows(); }

  // Picks an item of the menu bar, and of its submenu when given.
  void ChooseMenu(QAction* top, QAction* item = nullptr) {
    // Without an item, this click either runs a command that sits directly on the bar, such as O1,
    // or leaves a submenu open for the caller. With an item, the submenu must be visible before
    // its item geometry is used, and that geometry is relative to the menu, not the window.
    QMenuBar* bar = form_->menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top).center());
    if (!item) return;
    QMenu* menu = top->menu();
    QTRY_VERIFY(menu->isVisible());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
  }

  // Drops `paths` from a file manager on `target` (the main window by default).
  void Drop(const std::vector<std::string>& paths, QWidget* target = nullptr) {
    // A default argument cannot name a non-static member, so null stands for the main window.
    if (!target) target = form_.get();
    // The events hold only a pointer to this object. Sending them synchronously keeps it alive for
    // as long as they need it.
    QMimeData mime;
    QList<QUrl> urls;
    for (const auto& path : paths) urls << QUrl::fromLocalFile(QString::fromStdString(path));
    mime.setUrls(urls);
    QPoint at = target->rect().center();
    // No real drag session runs here, so the enter event is sent by hand and must be accepted
    // before the drop follows. Acceptance does not depend on the path existing, since a drop of a
    // missing folder passes this check too.
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(target, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(target, &drop);
  }

  // The pattern is appended without looking at the folder's last character, which is why the root
  // folder shows as two slashes before the stars.
  QString StatusFor(const std::string& folder) const {
    return QStringLiteral("現在のフォルダ: ") + QString::fromStdString(folder) + QStringLiteral("/*.*");
  }

  // Types a rule into the table editor and adds it.
  static void AddRule(TAddTable& editor, const QString& before, const QString& after) {
    editor.Edit1->setText(before);
    editor.Edit2->setText(after);
    QTest::mouseClick(editor.Button1, Qt::LeftButton);
  }

  // Presses and releases A while Ctrl stays held (QTest's key functions would
  // press Ctrl anew with every key).
  void PressAWithCtrlHeld() {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, QStringLiteral("a"));
    QApplication::sendEvent(List(), &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::ControlModifier, QStringLiteral("a"));
    QApplication::sendEvent(List(), &release);
  }

  // The favourite entries of the "お気に入り" submenu as it opens, " (off)" marking disabled ones.
  QStringList FavouriteEntries() {
    // Opens the submenu, reads the entries while it is visible and closes it again. The QTRY
    // macros return without a value and cannot be used here, so a menu that stays shut is reported
    // as a one-element list that makes the caller's comparison fail.
    QTest::mouseClick(form_->menuBar(), Qt::LeftButton, {}, form_->menuBar()->actionGeometry(form_->F1->menuAction()).center());
    if (!QTest::qWaitFor([&] { return form_->F1->isVisible(); })) return {"the menu did not open"};
    QStringList entries;
    // The first four actions are the three fixed commands and the separator N3; favourites start
    // at index 4.
    for (QAction* action : form_->F1->actions().mid(4)) entries << action->text() + (action->isEnabled() ? "" : " (off)");
    // An open popup would take the next click meant for the menu bar.
    form_->F1->close();
    return entries;
  }

 private slots:
  // Qt Test runs this before each test function, and again for each row of a data-driven one, so
  // no files or expectations carry over.
  void init() {
    exe_ = std::make_unique<TempDir>();
    data_ = std::make_unique<TempDir>();
    ui_ = std::make_unique<QTestInteraction>();
  }

  void cleanup() {
    // The window goes first, because it uses ui_ and the files in both folders. Reversing the
    // order would leave it with a destroyed interaction object.
    form_.reset();
    ui_.reset();
    data_.reset();
    exe_.reset();
  }

  void menuHasItsItemsInOrder() {
    Start();
    QStringList captions;
    for (QAction* action : form_->menuBar()->actions()) {
      // The shortcut is appended to the caption, so one comparison covers order, text and key, as
      // in "スキャン(&T) F1".
      captions << action->text() + (action->shortcut().isEmpty() ? QString() : " " + action->shortcut().toString());
    }
    QCOMPARE(captions, QStringList({"開く(&O)", "スキャン(&T) F1", "テーブル編集(&E)", "リネーム(&R) F3",
                                    "お気に入り(&F)", "選択(&S)", "完了リスト消去(&C) F4", "元に戻す(&M) Ctrl+Z"}));
    QStringList favourites;
    for (QAction* action : form_->F1->actions()) favourites << action->text();
    QCOMPARE(favourites.mid(0, 4),
             QStringList({"お気に入りの追加(&A)", "現在のフォルダを追加(&N)", "お気に入りの整理(&E)", ""}));
    QVERIFY(form_->N3->isSeparator());
    QCOMPARE(form_->S2->actions().size(), 2);
    QCOMPARE(form_->A1->text(), QStringLiteral("全選択(&A)"));
    QCOMPARE(form_->N1->text(), QStringLiteral("全解除(&N)"));
    QCOMPARE(form_->windowTitle(), QStringLiteral("ヴァスク"));
    QCOMPARE(form_->ListView1->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("変更後"));
    QCOMPARE(form_->ListView1->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("変更前"));
    QCOMPARE(form_->ListView1->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("結果"));
    // The ini written by Start holds only SCANDIR, so these are the widths used when none are
    // stored.
    QCOMPARE(form_->ListView1->columnWidth(0), 380);
    QCOMPARE(form_->ListView1->columnWidth(1), 300);
    QCOMPARE(form_->ListView1->columnWidth(2), 50);
  }

  void shortcutsRunTheirCommands() {
    // The names are chosen for one success and one failure under a -> b: a1.txt becomes b1.txt,
    // while a2.txt would become b2.txt, which already exists.
    data_->CreateFile("a1.txt");
    data_->CreateFile("a2.txt");
    data_->CreateFile("b2.txt");
    Start();
    Scan(2);  // F1
    ExpectRename(1, 1);
    QTest::keyClick(List(), Qt::Key_F3);
    QCOMPARE(Cell(0, 2), QStringLiteral("成功"));
    QCOMPARE(Cell(1, 2), QStringLiteral("ファイル名重複"));
    // F4 drops the completed row and keeps the failed one, leaving one row.
    QTest::keyClick(List(), Qt::Key_F4);
    QCOMPARE(Model()->rowCount(), 1);
    ui_->ExpectMessageBox(u"最後のリネームをリストアップします。\n問題が無ければリネームをクリックしてください。",
                          u"確認", Buttons::OkCancel, Icon::Information, Answer::Ok);
    QTest::keyClick(List(), Qt::Key_Z, Qt::ControlModifier);
    // Only the rename that succeeded can be taken back, so the list now holds the reverse pair,
    // b1.txt to a1.txt, in place of the failed a2.txt row.
    QCOMPARE(Model()->rowCount(), 1);
    QCOMPARE(Cell(0, 0), QStringLiteral("a1.txt"));
    QCOMPARE(Cell(0, 1), QStringLiteral("b1.txt"));
  }

  void openScansTheFolderOfTheChosenFile() {
    TempDir other;
    other.CreateFile("abc.txt");
    Start();
    // The file dialog comes first and the scan result second, since choosing a file starts a scan
    // of its folder at once.
    ui_->ExpectFileDialog(other / "abc.txt");
    ExpectScanResult(1);
    ChooseMenu(form_->O1);
    QCOMPARE(form_->CurrentFolder, other.Path());
    QCOMPARE(form_->StatusPanel->text(), StatusFor(other.Path()));
    QCOMPARE(Cell(0, 0), QStringLiteral("bbc.txt"));
  }

  void statusTextFollowsStartAndDrops() {
    std::string sub = data_->CreateDir("sub");
    std::string file = data_->CreateFile("sub/x.txt");
    TempDir other;
    Start();
    QCOMPARE(form_->StatusPanel->text(), StatusFor(data_->Path()));
    // A dropped folder becomes the current one, a dropped file selects the folder that contains
    // it, and a path that does not exist leaves the current folder as it was.
    Drop({other.Path()});
    QCOMPARE(form_->StatusPanel->text(), StatusFor(other.Path()));
    Drop({file});
    QCOMPARE(form_->StatusPanel->text(), StatusFor(sub));
    Drop({data_->Path(), other.Path()});  // only the first item counts
    QCOMPARE(form_->StatusPanel->text(), StatusFor(data_->Path()));
    Drop({data_->Path() + "/gone"});
    QCOMPARE(form_->CurrentFolder, data_->Path());
    Drop({"/"});
    QCOMPARE(form_->StatusPanel->text(), QStringLiteral("現在のフォルダ: //*.*"));
  }

  void dropNeitherScansNorClearsTheList() {
    data_->CreateFile("a.txt");
    TempDir other;
    Start();
    Scan(1);
    Drop({other.Path()});
    QCOMPARE(Model()->rowCount(), 1);
    // The list remembers the folder it was scanned from, separately from CurrentFolder, which the
    // drop has just changed.
    QCOMPARE(form_->Candidates.ListedFolder(), data_->Path());
  }

  void rowsAreColouredByStatus() {
    data_->CreateFile("a1.txt");
    data_->CreateFile("a2.txt");
    data_->CreateFile("b2.txt");
    data_->CreateFile("a3.txt");
    Start();
    // b2.txt has no a in its name and gets no row, so rows 0 to 2 are a1, a2 and a3.
    Scan(3);
    ClickRow(2);
    QTest::keyClick(List(), Qt::Key_Space);  // a3 stays pending
    ExpectRename(1, 1);
    QTest::keyClick(List(), Qt::Key_F3);
    // Selection and current-row highlighting would be painted over the status colour, so both are
    // removed before the grab.
    form_->ListView1->clearSelection();
    form_->ListView1->setCurrentIndex({});
    QImage image = form_->ListView1->viewport()->grab().toImage();
    auto background = [&](int row) {
      QRect cell = form_->ListView1->visualRect(Model()->index(row, 2));
      // Samples the result column at mid-height, three pixels in from the right edge, to read cell
      // background rather than border.
      return image.pixelColor(cell.right() - 3, cell.center().y());
    };
    // Row 0 succeeded, row 1 failed on the existing b2.txt and row 2 was unchecked and so has no
    // result.
    QCOMPARE(background(0), QColor(204, 255, 238));
    QCOMPARE(background(1), QColor(255, 102, 102));
    QCOMPARE(background(2), QColor(255, 255, 255));
  }

  // The background of a row as drawn, with no row selected.
  QColor DrawnBackground(int row) {
    // The selection stays cleared afterwards, so a test that goes on to press keys has to click a
    // row again.
    form_->ListView1->clearSelection();
    form_->ListView1->setCurrentIndex({});
    QImage image = form_->ListView1->viewport()->grab().toImage();
    QRect cell = form_->ListView1->visualRect(Model()->index(row, 2));
    return image.pixelColor(cell.right() - 3, cell.center().y());
  }
  QString Tip(int row) const { return Model()->index(row, 1).data(Qt::ToolTipRole).toString(); }
  QString PredictionStatus() const { return form_->PredictionPanel->text(); }

  void predictedFailuresAreMarkedAndFollowEachChange() {
    for (auto name : {"a1.txt", "a2.txt", "b2.txt", "a3.txt"}) data_->CreateFile(name);
    Start();
    Scan(3);  // a1 -> b1, a2 -> b2 (taken by the file b2.txt), a3 -> b3
    const QColor white(255, 255, 255), warning(255, 214, 102);
    // Polls while events are processed, because the prediction may arrive after the scan has
    // returned.
    QTRY_COMPARE(PredictionStatus(), QStringLiteral("失敗の見込み: 1個"));
    QCOMPARE(DrawnBackground(0), white);
    QCOMPARE(DrawnBackground(1), warning);
    QCOMPARE(Tip(0), QString());
    QCOMPARE(Tip(1), QStringLiteral("予想される結果: ファイル名重複"));

    // Gives a3 the new name b1.txt, which row 0 already claims. Two failures are then expected: a2
    // against a file on disk and a3 against another row.
    ClickRow(2);
    QTest::keyClick(List(), Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, "b1.txt");
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(PredictionStatus(), QStringLiteral("失敗の見込み: 2個"));
    QCOMPARE(DrawnBackground(2), warning);
    // The tip counts rows from 1, so model row 0 is shown as row 1, together with its old and new
    // names.
    QCOMPARE(Tip(2), QStringLiteral("予想される結果: ファイル名重複\n重なる行: 1行目 a1.txt → b1.txt"));

    ClickRow(0);
    // The spy starts after the click and before the key, so it records the changes caused by
    // unchecking a1.
    QSignalSpy changed(Model(), &QAbstractItemModel::dataChanged);
    QTest::keyClick(List(), Qt::Key_Space);  // a1 stays, so b1.txt is free for a3
    QTRY_COMPARE(PredictionStatus(), QStringLiteral("失敗の見込み: 1個"));
    // The two arguments are the top-left and bottom-right indexes of the changed range; the range
    // has to include row 2 although only row 0 was edited.
    QVERIFY(std::any_of(changed.begin(), changed.end(), [](const QList<QVariant>& signal) {
      return signal[0].toModelIndex().row() <= 2 && signal[1].toModelIndex().row() >= 2;
    }));  // the view is told to draw row 2 again
    QCOMPARE(DrawnBackground(2), white);
    QCOMPARE(Tip(2), QString());
    QCOMPARE(DrawnBackground(1), warning);

    // a1 is unchecked and takes no part, a2 still meets b2.txt, and a3 can now take b1.txt: one
    // success and one failure.
    ExpectRename(1, 1);
    QTest::keyClick(List(), Qt::Key_F3);
    QCOMPARE(Cell(1, 2), QStringLiteral("ファイル名重複"));
    QCOMPARE(Cell(2, 2), QStringLiteral("成功"));
    // b2.txt still exists, yet the count drops to 0: a2 now has a real result and no longer counts
    // as a prediction.
    QTRY_COMPARE(PredictionStatus(), QStringLiteral("失敗の見込み: 0個"));
  }

  void closingWritesTheSettingsAndNothingElse() {
    data_->CreateFile("a.txt", "content");
    Start();
    // Taken after Start, so whatever happens at start-up is not counted as a change made by
    // closing.
    auto exe_before = testing::Snapshot(*exe_);
    auto data_before = testing::Snapshot(*data_);
    form_->close();
    auto exe_after = testing::Snapshot(*exe_);
    QVERIFY(exe_after.count("vaskrenamer.ini"));
    QVERIFY(exe_after["vaskrenamer.ini"].find("SCANDIR=" + data_->Path()) != std::string::npos);
    // The ini may be rewritten with more settings, so it was checked by content above and is left
    // out of the exact comparison.
    exe_after.erase("vaskrenamer.ini");
    exe_before.erase("vaskrenamer.ini");
    QCOMPARE(exe_after["vaskfav.dat"], std::string());
    exe_after.erase("vaskfav.dat");
    QCOMPARE(exe_after, exe_before);
    QCOMPARE(testing::Snapshot(*data_), data_before);
  }

  void keysDoNothingWithoutASelectedRow() {
    data_->CreateFile("a1.txt");
    data_->CreateFile("a2.txt");
    Start();
    Scan(2);
    form_->ListView1->clearSelection();
    QTest::keyPress(List(), Qt::Key_Control);
    // Ctrl+A needs at least one selected row to act; with none it selects nothing.
    QTest::keyClick(List(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyRelease(List(), Qt::Key_Control);
    QVERIFY(Selected().empty());
    // No question is queued for Delete and no shell action for the menu key, since with nothing
    // selected neither is expected to ask.
    QTest::keyClick(List(), Qt::Key_Delete);
    QTest::keyClick(List(), Qt::Key_Menu);
    QTest::keyClick(List(), Qt::Key_F2);
    QVERIFY(!static_cast<CandidateView*>(form_->ListView1)->IsEditing());
    QCOMPARE(Model()->rowCount(), 2);
    QVERIFY(Checked(0) && Checked(1));
  }

  void ctrlWithATwiceSelectsAllOnTheFirstAOnly() {
    for (auto name : {"a1.txt", "a2.txt", "a3.txt"}) data_->CreateFile(name);
    Start();
    Scan(3);
    // One row has to be selected first, because Ctrl+A does nothing on an empty selection.
    ClickRow(0);
    QTest::keyPress(List(), Qt::Key_Control);
    PressAWithCtrlHeld();
    QCOMPARE(Selected(), (std::vector<std::size_t>{0, 1, 2}));
    ClickRow(1, Qt::ControlModifier);  // the person takes one row out again
    QCOMPARE(Selected(), (std::vector<std::size_t>{0, 2}));
    // A second A during the same hold of Ctrl must not select everything again, or row 1 would
    // come back.
    PressAWithCtrlHeld();
    QTest::keyRelease(List(), Qt::Key_Control);
    QCOMPARE(Selected(), (std::vector<std::size_t>{0, 2}));
  }

  void spaceFlipsEachSelectedRowOnce() {
    for (auto name : {"a1.txt", "a2.txt", "a3.txt"}) data_->CreateFile(name);
    Start();
    Scan(3);
    ClickRow(0);
    ClickRow(2, Qt::ControlModifier);
    // One press must flip a selected row exactly once. A second flip of the current row in the
    // same press would leave it checked, and this check would catch it.
    QTest::keyClick(List(), Qt::Key_Space);
    QVERIFY(!Checked(0));
    QVERIFY(Checked(1));
    QVERIFY(!Checked(2));
    QTest::keyClick(List(), Qt::Key_Space);
    QVERIFY(Checked(0) && Checked(2));
  }

  void ctrlDeleteRemovesRowsAndLeavesFilesAndLog() {
    for (auto name : {"a1.txt", "a2.txt", "a3.txt"}) data_->CreateFile(name);
    // The log holds arbitrary text, so any write to it while rows are removed would show in the
    // comparison at the end.
    exe_->CreateFile("vasklog.vbk", "/x\nold\nnew\n");
    Start();
    Scan(3);
    ClickRow(0);
    ClickRow(2, Qt::ControlModifier);
    QTest::keyPress(List(), Qt::Key_Control);
    // With Ctrl held, Delete only takes rows off the list, and no question is queued. Plain Delete
    // is the key that moves files to the trash.
    QTest::keyClick(List(), Qt::Key_Delete, Qt::ControlModifier);
    QTest::keyRelease(List(), Qt::Key_Control);
    QCOMPARE(Model()->rowCount(), 1);
    QCOMPARE(Cell(0, 1), QStringLiteral("a2.txt"));
    QCOMPARE(data_->Names(), (std::vector<std::string>{"a1.txt", "a2.txt", "a3.txt"}));
    QCOMPARE(exe_->Read("vasklog.vbk"), std::string("/x\nold\nnew\n"));
  }

  void f2EditsTheFirstSelectedRowAndTheRenameUsesIt() {
    for (auto name : {"a1.txt", "a2.txt", "a3.txt"}) data_->CreateFile(name);
    Start();
    Scan(3);
    // Row 2 is clicked before row 1, so this tells first in list order from first clicked: the
    // editor has to open on b2.txt.
    ClickRow(2);
    ClickRow(1, Qt::ControlModifier);
    QTest::keyClick(List(), Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    QCOMPARE(editor->text(), QStringLiteral("b2.txt"));
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClick(editor, Qt::Key_Delete);  // goes to the edit, not to the files
    // Delete at the end of the text removed nothing. From the start it removes the b, leaving
    // 2.txt, and the typed text makes it "edited 2.txt".
    QTest::keyClick(editor, Qt::Key_Home);
    QTest::keyClick(editor, Qt::Key_Delete);
    QTest::keyClicks(editor, "edited ");
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(Cell(1, 0), QStringLiteral("edited 2.txt"));
    ExpectRename(3, 0);
    QTest::keyClick(List(), Qt::Key_F3);
    QCOMPARE(data_->Names(), (std::vector<std::string>{"b1.txt", "b3.txt", "edited 2.txt"}));
  }

  void anEmptyEditedNameFailsAtTheRename() {
    data_->CreateFile("a1.txt");
    Start();
    Scan(1);
    ClickRow(0);
    QTest::keyClick(List(), Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClick(editor, Qt::Key_Return);
    // The edit itself accepts an empty name; it is refused only when the rename runs, and the file
    // keeps its old name.
    QTRY_COMPARE(Cell(0, 0), QString());
    ExpectRename(0, 1);
    QTest::keyClick(List(), Qt::Key_F3);
    QCOMPARE(Cell(0, 2), QStringLiteral("ファイル名不正"));
    QCOMPARE(data_->Names(), (std::vector<std::string>{"a1.txt"}));
  }

  void clearingCompletedRowsKeepsFailedAndUntouchedRows() {
    for (auto name : {"a1.txt", "a2.txt", "a3.txt", "a4.txt", "a5.txt", "b4.txt"}) data_->CreateFile(name);
    Start();
    // b4.txt gets no row but blocks a4. With a5 unchecked, a1 to a3 succeed and a4 fails, so
    // clearing leaves rows a4 and a5.
    Scan(5);
    ClickRow(4);
    QTest::keyClick(List(), Qt::Key_Space);  // a5 is not part of the batch
    ExpectRename(3, 1);
    QTest::keyClick(List(), Qt::Key_F3);
    ChooseMenu(form_->N2);
    QCOMPARE(Model()->rowCount(), 2);
    QCOMPARE(Cell(0, 1), QStringLiteral("a4.txt"));
    QCOMPARE(Cell(1, 1), QStringLiteral("a5.txt"));
  }

  void selectAllChecksCompletedRowsButTheRenameSkipsThem() {
    data_->CreateFile("a1.txt");
    data_->CreateFile("a2.txt");
    Start();
    Scan(2);
    ExpectRename(2, 0);
    QTest::keyClick(List(), Qt::Key_F3);
    QVERIFY(!Checked(0) && !Checked(1));
    ChooseMenu(form_->S2->menuAction(), form_->A1);
    QVERIFY(Checked(0) && Checked(1));
    // Both rows are checked but already completed, so the batch is empty. The two boxes still
    // appear, with counts of 0 and 0.
    ExpectRename(0, 0);
    QTest::keyClick(List(), Qt::Key_F3);
    QCOMPARE(data_->Names(), (std::vector<std::string>{"b1.txt", "b2.txt"}));
    ChooseMenu(form_->S2->menuAction(), form_->N1);
    QVERIFY(!Checked(0) && !Checked(1));
  }

  void deleteMovesTheSelectedFilesToTheTrash() {
    TempDir home;
    // The trash location is derived from these variables, so they are set before any file is moved
    // and the trash ends up inside the temporary home.
    qputenv("HOME", QByteArray::fromStdString(home.Path()));
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(home / "data"));
    // Each file contains its original name, so it can still be recognised after being renamed and
    // moved.
    for (auto name : {"a1.txt", "a2.txt", "a3.txt", "a4.txt"}) data_->CreateFile(name, name);
    Start();
    // Only the trash is made real here; the questions stay scripted.
    ui_->SetTrash([](const std::vector<std::string>& paths) { return QtInteraction().MoveToTrash(paths); });
    Scan(4);
    ClickRow(1);
    ClickRow(3, Qt::ShiftModifier);
    QTest::keyClick(List(), Qt::Key_Space);  // only the first row is renamed
    ExpectRename(1, 0);
    QTest::keyClick(List(), Qt::Key_F3);
    QCOMPARE(Cell(0, 0), QStringLiteral("b1.txt"));

    // Declined: every row and file stays.
    ClickRow(0);
    // The selection is b1.txt, which was a1.txt until the rename, and a2.txt.
    ClickRow(1, Qt::ControlModifier);
    ui_->ExpectMessageBox(u"これらの2個のファイルをごみ箱に移動しますか？", u"ファイルの削除", Buttons::YesNo,
                          Icon::Warning, Answer::No);
    QTest::keyClick(List(), Qt::Key_Delete);
    QCOMPARE(Model()->rowCount(), 4);
    QCOMPARE(data_->Names().size(), 4u);

    // Accepted: the two files go to the trash with their rows, and so does the
    // row of a file that vanished meanwhile.
    ::remove((*data_ / "a4.txt").c_str());
    ui_->ExpectMessageBox(u"これらの2個のファイルをごみ箱に移動しますか？", u"ファイルの削除", Buttons::YesNo,
                          Icon::Warning, Answer::Yes);
    QTest::keyClick(List(), Qt::Key_Delete);
    // Four rows become one: b1 and a2 go with their files, and the unselected a4 goes because its
    // file is gone.
    QCOMPARE(Model()->rowCount(), 1);
    QCOMPARE(Cell(0, 1), QStringLiteral("a3.txt"));
    QCOMPARE(data_->Names(), (std::vector<std::string>{"a3.txt"}));
    // The content shows that the renamed row was trashed under its current name on disk, b1.txt,
    // and not under the old name a1.txt.
    QCOMPARE(home.Read("data/Trash/files/b1.txt"), std::string("a1.txt"));
    QCOMPARE(home.Read("data/Trash/files/a2.txt"), std::string("a2.txt"));
    QVERIFY(files::FileExists(home / "data/Trash/info/b1.txt.trashinfo"));
  }

  void deleteNeverRemovesAMissingRow() {
    data_->CreateFile("a.txt");
    // The log is a folder line followed by pairs of old and new name. Listed in reverse, row 0
    // takes a.txt back to kept.txt and row 1 takes gone.txt, which does not exist, back to
    // old.txt.
    exe_->CreateFile("vasklog.vbk", data_->Path() + "\nold.txt\ngone.txt\nkept.txt\na.txt\n");  // listed last first
    Start();
    ui_->ExpectMessageBox(u"最後のリネームをリストアップします。\n問題が無ければリネームをクリックしてください。",
                          u"確認", Buttons::OkCancel, Icon::Information, Answer::Ok);
    QTest::keyClick(List(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(Cell(1, 2), QStringLiteral("元ファイルが見つかりません。"));
    ClickRow(0);
    ClickRow(1, Qt::ControlModifier);
    // Two rows are selected, but the missing one is left out, so the question is the one for a
    // single file and gives its name.
    ui_->ExpectMessageBox(u"このファイルをごみ箱に移動しますか？\na.txt", u"ファイルの削除", Buttons::YesNo,
                          Icon::Warning, Answer::Yes);
    QTest::keyClick(List(), Qt::Key_Delete);
    QCOMPARE(ui_->Trashed(), std::vector<std::string>{*data_ / "a.txt"});
    // The scripted trash only records, so a.txt is still there and keeps its row.
    QCOMPARE(Model()->rowCount(), 2);
    ::remove((*data_ / "a.txt").c_str());
    ClickRow(0);
    ClickRow(1, Qt::ControlModifier);
    QTest::keyClick(List(), Qt::Key_Delete);  // nothing of the selection exists: no question
    QCOMPARE(Model()->rowCount(), 2);
  }

  void favouritesAddedFromTheMenuShowInTheSubmenuAndAreSavedAtClose() {
    TempDir other;
    std::string file = other.CreateFile("x.txt");
    Start();
    // The dialog returns a file, and the folder containing it becomes the favourite.
    ui_->ExpectFileDialog(file);
    ChooseMenu(form_->F1->menuAction(), form_->A2);
    ChooseMenu(form_->F1->menuAction(), form_->N4);
    QCOMPARE(FavouriteEntries(), QStringList({QString::fromStdString(other.Path()), QString::fromStdString(data_->Path())}));
    Drop({"/"});
    ChooseMenu(form_->F1->menuAction(), form_->N4);  // a folder of one byte is not added
    QCOMPARE(FavouriteEntries().size(), 2);
    form_->close();
    QCOMPARE(exe_->Read("vaskfav.dat"), other.Path() + "\n" + data_->Path() + "\n");
  }

  void anUnreadableFavouritesFileIsReportedAndNeverWrittenOver() {
    // A socket cannot be opened for reading like a plain file, whatever rights the user running
    // the test has. It has to be in place before Start, which raises the error box.
    testing::MakeSocket(*exe_ / "vaskfav.dat");
    ui_->ExpectMessageBox(u"お気に入りファイルを読み込めなかったため、\nお気に入りは保存されません。", u"エラー",
                          Buttons::Ok, Icon::Error, Answer::Ok);
    Start();
    ChooseMenu(form_->F1->menuAction(), form_->N4);
    // The favourite still works for this session; only saving is given up.
    QCOMPARE(FavouriteEntries(), QStringList({QString::fromStdString(data_->Path())}));
    form_->close();  // no attempt to write, so no second error
    QVERIFY(testing::IsSocket(*exe_ / "vaskfav.dat"));
  }

  void aFavouriteOfAMissingFolderIsDisabled() {
    // The third line is empty. It is kept as an entry with no text and is disabled just like the
    // missing folder.
    exe_->CreateFile("vaskfav.dat", data_->Path() + "\n" + data_->Path() + "/gone\n\n");
    Start();
    QCOMPARE(FavouriteEntries(), QStringList({QString::fromStdString(data_->Path()),
                                              QString::fromStdString(data_->Path() + "/gone (off)"), " (off)"}));
  }

  void choosingAFavouriteEmptiesTheListEvenForTheCurrentFolder() {
    data_->CreateFile("a.txt");
    TempDir other;
    exe_->CreateFile("vaskfav.dat", data_->Path() + "\n" + other.Path() + "\n");
    Start();
    Scan(1);
    ChooseMenu(form_->F1->menuAction());
    QTRY_VERIFY(form_->F1->isVisible());
    // Index 4 is the first favourite after the fixed actions, here the folder that is already
    // current; index 5 below is the other one.
    QAction* current = form_->F1->actions().at(4);
    QTest::mouseClick(form_->F1, Qt::LeftButton, {}, form_->F1->actionGeometry(current).center());
    QCOMPARE(Model()->rowCount(), 0);
    QCOMPARE(form_->StatusPanel->text(), StatusFor(data_->Path()));
    ChooseMenu(form_->F1->menuAction());
    QTRY_VERIFY(form_->F1->isVisible());
    QTest::mouseClick(form_->F1, Qt::LeftButton, {}, form_->F1->actionGeometry(form_->F1->actions().at(5)).center());
    QCOMPARE(form_->CurrentFolder, other.Path());
    QCOMPARE(form_->StatusPanel->text(), StatusFor(other.Path()));
  }

  void favouritesChangedInTheEditorAreWrittenAtTheNextClose() {
    TempDir other;
    exe_->CreateFile("vaskfav.dat", data_->Path() + "\n");
    Start();
    // The menu pick does not return until the dialog closes, so the steps inside the dialog are
    // scheduled beforehand and run from its event loop.
    QTimer::singleShot(0, [&] {
      QVERIFY(form_->FavDialog->isVisible());
      Drop({other.Path()}, form_->FavDialog);
      form_->FavDialog->close();  // the close box keeps every change
    });
    ChooseMenu(form_->F1->menuAction(), form_->E1);
    QVERIFY(!form_->FavDialog->isVisible());
    QCOMPARE(exe_->Read("vaskfav.dat"), data_->Path() + "\n");  // not before the program closes
    form_->close();
    QCOMPARE(exe_->Read("vaskfav.dat"), data_->Path() + "\n" + other.Path() + "\n");
  }

  void rulesEditedInTheTableEditorServeTheNextScan_data() {
    // Each row runs the test once, with its own init and cleanup.
    QTest::addColumn<bool>("by_ok");
    QTest::newRow("close box") << false;
    QTest::newRow("OK") << true;
  }
  // However the table editor closes, the table is saved and compiled.
  void rulesEditedInTheTableEditorServeTheNextScan() {
    QFETCH(bool, by_ok);
    // e1.txt matches no rule and shows that the count of 2 comes from a1.txt and c1.txt alone.
    for (auto name : {"a1.txt", "c1.txt", "e1.txt"}) data_->CreateFile(name);
    Start();
    QTimer::singleShot(0, [&] {
      TAddTable* editor = form_->AddTable;
      QVERIFY(editor->isVisible());
      AddRule(*editor, "c", "d");
      // A lone parenthesis is not a valid regular expression. The rule is still saved in the table
      // but not counted as valid, giving 2 valid rules out of 3.
      AddRule(*editor, "(", "x");
      if (by_ok) {
        QTest::mouseClick(editor->OKBtn, Qt::LeftButton);
      } else {
        editor->close();
      }
    });
    ChooseMenu(form_->S1);
    QVERIFY(!form_->AddTable->isVisible());
    QCOMPARE(exe_->Read("vasksetting.vsk"), testing::TableFileBytes({{u"a", u"b"}, {u"c", u"d"}, {u"(", u"x"}}));
    QCOMPARE(form_->Rules.ValidRuleCount, 2);
    // The editor had the activation while it was open. The main window must be active again before
    // F1 can act as a shortcut.
    form_->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), form_.get());
    // This warning comes before the scan result, so it is queued before Scan adds its own box.
    ui_->ExpectMessageBox(u"不正のある1個の正規表現は処理されません。", u"警告", Buttons::OkCancel, Icon::Warning,
                          Answer::Ok);
    Scan(2);
    QCOMPARE(Cell(1, 0), QStringLiteral("d1.txt"));
  }

  void aTableSavedUnderANewNameInTheEditorStaysTheTableFile() {
    Start();
    QTimer::singleShot(0, [&] {
      // Saving under the new name happens before the rule is added. The rule written at close
      // therefore shows which file the editor is using: other.vsk gains c -> d and vasksetting.vsk
      // keeps only a -> b.
      ui_->ExpectFileDialog(*exe_ / "other.vsk");
      QTest::mouseClick(form_->AddTable->Button7, Qt::LeftButton);
      AddRule(*form_->AddTable, "c", "d");
      form_->AddTable->close();
    });
    ChooseMenu(form_->S1);
    QCOMPARE(exe_->Read("other.vsk"), testing::TableFileBytes({{u"a", u"b"}, {u"c", u"d"}}));
    QCOMPARE(exe_->Read("vasksetting.vsk"), testing::TableFileBytes({{u"a", u"b"}}));
    form_->close();
    // The new table name is stored in the ini when the main window closes.
    QVERIFY(exe_->Read("vaskrenamer.ini").find("TABLEFILE=" + *exe_ / "other.vsk") != std::string::npos);
  }

  void storedGeometryOffEveryScreenComesBackOnOne() {
    // Start would write an ini of its own, so the window is built by hand here. Both the position
    // and the size stored below are out of bounds.
    exe_->CreateFile("vasksetting.vsk", testing::TableFileBytes({{u"a", u"b"}}));
    exe_->CreateFile("vaskrenamer.ini",
                     "[SETTINGS]\nSCREENWIDTH=30000\nSCREENHEIGHT=20000\nSCREENLEFT=-9000\nSCREENTOP=12000\n");
    form_ = std::make_unique<TForm1>(FilesBesideProgram(exe_->Path()), *ui_);
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The corner is checked with the window frame included, so the title bar has to be on the
    // screen as well.
    QVERIFY(screen.contains(form_->frameGeometry().topLeft()));
    QVERIFY(form_->width() <= screen.width());
    QVERIFY(form_->height() <= screen.height());
  }

  void doubleClickOpensTheFile() {
    data_->CreateFile("a1.txt");
    Start();
    Scan(1);
    QTest::mouseDClick(form_->ListView1->viewport(), Qt::LeftButton, {}, RowPoint(0));
    QCOMPARE(ui_->Opened(), std::vector<std::string>{*data_ / "a1.txt"});
  }

  void rightClickOffersTheFileActions() {
    data_->CreateFile("a1.txt");
    data_->CreateFile("a2.txt");
    Start();
    Scan(2);
    ClickRow(0);
    // Scripts the choice made in the context menu, which is raised by the right click that
    // follows.
    ui_->ExpectShellAction(ShellAction::CopyPath);
    QTest::mouseClick(form_->ListView1->viewport(), Qt::RightButton, {}, RowPoint(0));
    QCOMPARE(ui_->Copied(), std::vector<std::string>{*data_ / "a1.txt"});
    ::remove((*data_ / "a1.txt").c_str());
    QTest::mouseClick(form_->ListView1->viewport(), Qt::RightButton, {}, RowPoint(0));  // nothing to offer
  }
};

}  // namespace vask

// Creates the QApplication and runs the private slots as tests. The moc output is included below
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(vask::MainWindowTest)
#include "main_window_test.moc"
