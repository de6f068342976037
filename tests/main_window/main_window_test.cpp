// SPDX-License-Identifier: GPL-3.0-or-later
// The main window driven as a person uses it: menus, shortcuts, drops, keys
// and clicks on the candidate list.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>

#include "core/app/build_info.h"
#include "core/platform/codepage.h"
#include "core/platform/file_faults.h"
#include "core/platform/file_identity.h"
#include "core/platform/profile.h"
#include "core/platform/text_format.h"
#include "support/dark_palette.h"
#include "support/folder_snapshot.h"
#include "support/held_work.h"
#include "support/music_file.h"
#include "support/named_child.h"
#include "support/profile_files.h"
#include "support/qtest_interaction.h"
#include "support/renamer_access.h"
#include "support/scoped_env.h"
#include "support/table_file_bytes.h"
#include "support/temp_dir.h"
#include "support/when_shown.h"
#include "ui/favorites/fav_dialog.h"
#include "ui/history/history_dialog.h"
#include "ui/kit/qt_interaction.h"
#include "ui/kit/work_runner.h"
#include "ui/main_window/application.h"
#include "ui/main_window/candidate_model.h"
#include "ui/main_window/candidate_view.h"
#include "ui/main_window/main_window.h"
#include "ui/rows/row_appearance.h"
#include "ui/table_editor/add_table.h"

namespace vask {

using testing::HeldWork;
using testing::QTestInteraction;
using testing::TempDir;

// How the user stops a running work.
enum class StopBy { Esc, Button, Closing };

class MainWindowTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<TempDir> exe_;
  std::unique_ptr<TempDir> data_;
  std::unique_ptr<QTestInteraction> ui_;
  std::unique_ptr<Renamer> renamer_;
  std::unique_ptr<TForm1> form_;

  // The program as main() makes it: its state, then the window over it.
  void MakeForm() {
    form_.reset();
    renamer_ = std::make_unique<Renamer>(FilesBesideProgram(exe_->Path()), *ui_);
    form_ = std::make_unique<TForm1>(*renamer_, *ui_);
  }

  // Starts the program with `rules` in its table and the data folder current.
  void Start(const std::vector<std::pair<std::u16string, std::u16string>>& rules = {{u"a", u"b"}}) {
    exe_->CreateFile("vasksetting.vsk", testing::TableFileBytes(rules));
    exe_->CreateFile("vaskrenamer.ini", "[SETTINGS]\nSCANDIR=" + data_->Path() + "\n");
    MakeForm();
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    form_->activateWindow();
    List()->setFocus();
  }

  // The window's child of type T named `name`.
  template <typename T>
  T* Child(const char* name) const {
    return testing::NamedChild<T>(*form_, name);
  }
  QAction* Action(const char* name) const { return Child<QAction>(name); }
  QMenu* Menu(const char* name) const { return Child<QMenu>(name); }
  QTableView* List() const { return Child<QTableView>("ListView1"); }
  TAddTable* TableEditor() const { return Child<TAddTable>("AddTable"); }
  QAbstractItemModel* Model() const { return List()->model(); }
  QString Cell(int row, int column) const { return Model()->index(row, column).data().toString(); }
  bool Checked(int row) const { return Model()->index(row, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked; }

  using Where = QTestInteraction::Where;

  void ExpectScanResult(int count, Where where = Where::current()) {
    ui_->ExpectMessageBox(count == 0 ? u"マッチするファイルはありませんでした。"
                                     : FormatCounts(u"マッチするファイルが%d個ありました。", {count}),
                          u"結果", Buttons::Ok, Icon::Information, Answer::Ok, Owner::MainWindow, where);
  }
  void ExpectRename(int succeeded, int failed, Where where = Where::current()) {
    ui_->ExpectMessageBox(u"リネームを行います。", u"確認", Buttons::OkCancel, Icon::Information, Answer::Ok,
                          Owner::MainWindow, where);
    ui_->ExpectMessageBox(
        FormatCounts(u"%d個のリネームを行いました。\n(%d個のリネームに失敗しました。)", {succeeded, failed}), u"結果",
        Buttons::Ok, Icon::Information, Answer::Ok, Owner::MainWindow, where);
  }
  // Expects the rename question and the result box of a batch that is to be
  // stopped: its count is known only then, and is read off the disk, as the
  // files of `original` gone, into `renamed` as the box comes.
  void ExpectRenameCountedOffTheDisk(const std::vector<std::string>& original, int& renamed) {
    ui_->ExpectMessageBox(u"リネームを行います。", u"確認", Buttons::OkCancel, Icon::Information, Answer::Ok);
    ui_->WhenAsked([this, &original, &renamed] {
      if (!ui_->Done() || renamed >= 0) return;
      renamed = static_cast<int>(std::count_if(original.begin(), original.end(), [&](const std::string& name) {
        return !files::FileExists(*data_ / name);
      }));
      ui_->ExpectMessageBox(
          FormatCounts(u"%d個のリネームを行いました。\n(%d個のリネームに失敗しました。)", {renamed, 0}), u"結果",
          Buttons::Ok, Icon::Information, Answer::Ok);
    });
  }
  // Files a.txt, b.txt ... scanned with the rule a -> b style rules of the test.
  void Scan(int expected_rows, Where where = Where::current()) {
    ExpectScanResult(expected_rows, where);
    QTest::keyClick(List(), Qt::Key_F1);
    QCOMPARE(Model()->rowCount(), expected_rows);
  }

  QPoint RowPoint(int row, int column = CandidateModel::OldNameColumn) const {
    return List()->visualRect(Model()->index(row, column)).center();
  }
  void ClickRow(int row, Qt::KeyboardModifiers modifiers = {}) {
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, modifiers, RowPoint(row));
  }
  // The selected rows, in list order.
  std::vector<std::size_t> Selected() const {
    std::vector<std::size_t> rows;
    for (const QModelIndex& index : List()->selectionModel()->selectedRows())
      rows.push_back(static_cast<std::size_t>(index.row()));
    std::sort(rows.begin(), rows.end());
    return rows;
  }

  // Picks an item of the menu bar, and of its submenu when given.
  void ChooseMenu(QAction* top, QAction* item = nullptr) {
    QMenuBar* bar = form_->menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top).center());
    if (!item) return;
    QMenu* menu = top->menu();
    QTRY_VERIFY(menu->isVisible());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
  }

  // Drops `paths` from a file manager on `target` (the main window by default).
  void Drop(const std::vector<std::string>& paths, QWidget* target = nullptr) {
    if (!target) target = form_.get();
    QMimeData mime;
    QList<QUrl> urls;
    for (const auto& path : paths) urls << QUrl::fromLocalFile(QString::fromStdString(path));
    mime.setUrls(urls);
    QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(target, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(target, &drop);
  }

  QString StatusFor(const std::string& folder) const {
    return QStringLiteral("現在のフォルダ: ") + QString::fromStdString(folder) + QStringLiteral("/*.*");
  }

  // Types a rule into the table editor and adds it.
  static void AddRule(TAddTable& editor, const QString& before, const QString& after) {
    testing::NamedChild<QLineEdit>(editor, "Edit1")->setText(before);
    testing::NamedChild<QLineEdit>(editor, "Edit2")->setText(after);
    QTest::mouseClick(testing::NamedChild<QPushButton>(editor, "Button1"), Qt::LeftButton);
  }

  // Presses and releases `key` while Ctrl stays held (QTest's key functions
  // would press Ctrl anew with every key).
  void PressWithCtrlHeld(Qt::Key key, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier, text);
    QApplication::sendEvent(List(), &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::ControlModifier, text);
    QApplication::sendEvent(List(), &release);
  }

  // Reads a numeric key of the settings file the window wrote.
  int StoredSetting(const char* key) const {
    return profile::ParseInt(profile::ReadString(*exe_ / "vaskrenamer.ini", "SETTINGS", key, "missing"));
  }

  // The favourite entries of the "お気に入り" submenu as it opens, " (off)" marking disabled ones.
  QStringList FavouriteEntries() {
    QTest::mouseClick(form_->menuBar(), Qt::LeftButton, {},
                      form_->menuBar()->actionGeometry(Menu("F1")->menuAction()).center());
    if (!QTest::qWaitFor([&] { return Menu("F1")->isVisible(); })) return {"the menu did not open"};
    QStringList entries;
    for (QAction* action : Menu("F1")->actions().mid(4))
      entries << action->text() + (action->isEnabled() ? "" : " (off)");
    Menu("F1")->close();
    return entries;
  }

  // Ctrl+Z as the user presses it, the question answered OK.
  void PressUndo() {
    ui_->ExpectMessageBox(u"最後のリネームをリストアップします。\n問題が無ければリネームをクリックしてください。",
                          u"確認", Buttons::OkCancel, Icon::Information, Answer::Ok);
    QTest::keyClick(List(), Qt::Key_Z, Qt::ControlModifier);
  }

 private Q_SLOTS:
  void init() {
    exe_ = std::make_unique<TempDir>();
    data_ = std::make_unique<TempDir>();
    ui_ = std::make_unique<QTestInteraction>(QTestInteraction::Where::current());
  }

  void cleanup() {
    form_.reset();
    renamer_.reset();
    ui_.reset();
    data_.reset();
    exe_.reset();
  }

  // A command of the menu or of the list that throws shows the exception's
  // text in an error box of the window, and the window goes on.
  void aCommandThatThrowsShowsAnErrorBoxAndTheWindowGoesOn() {
    struct DialogsThatThrow : QTestInteraction {
      std::optional<std::string> ChooseFile(Owner, FilePurpose, const std::string&) override {
        throw std::runtime_error("no file dialog");
      }
      ShellAction ChooseShellAction(Owner, const std::vector<std::string>&) override {
        throw std::runtime_error("no file actions");
      }
    };
    ui_ = std::make_unique<DialogsThatThrow>();
    data_->CreateFile("a.txt");
    Start();
    ui_->ExpectMessageBox(u"no file dialog", u"エラー", Buttons::Ok, Icon::Error, Answer::Ok, Owner::MainWindow);
    ChooseMenu(Action("O1"));
    Scan(1);
    ClickRow(0);
    ui_->ExpectMessageBox(u"no file actions", u"エラー", Buttons::Ok, Icon::Error, Answer::Ok, Owner::MainWindow);
    QTest::keyClick(List(), Qt::Key_Menu);
    QVERIFY(form_->isVisible());
    QCOMPARE(Model()->rowCount(), 1);
  }

  void menuHasItsItemsInOrder() {
    Start();
    QStringList captions;
    for (QAction* action : form_->menuBar()->actions()) {
      captions << action->text() + (action->shortcut().isEmpty() ? QString() : " " + action->shortcut().toString());
    }
    QCOMPARE(captions, QStringList({"開く(&O)", "スキャン(&T) F1", "テーブル編集(&E)", "リネーム(&R) F3",
                                    "お気に入り(&F)", "選択(&S)", "完了リスト消去(&C) F4", "元に戻す(&M) Ctrl+Z",
                                    "履歴(&H) Ctrl+H", "オプション(&P)"}));
    QStringList favourites;
    for (QAction* action : Menu("F1")->actions()) favourites << action->text();
    QCOMPARE(favourites.mid(0, 4),
             QStringList({"お気に入りの追加(&A)", "現在のフォルダを追加(&N)", "お気に入りの整理(&E)", ""}));
    QVERIFY(Action("N3")->isSeparator());
    QCOMPARE(Menu("S2")->actions().size(), 2);
    QCOMPARE(Action("A1")->text(), QStringLiteral("全選択(&A)"));
    QCOMPARE(Action("N1")->text(), QStringLiteral("全解除(&N)"));
    QCOMPARE(form_->windowTitle(), QStringLiteral("ヴァスク"));
    QCOMPARE(List()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("変更後"));
    QCOMPARE(List()->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("変更前"));
    QCOMPARE(List()->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("結果"));
    QCOMPARE(List()->columnWidth(0), 380);
    QCOMPARE(List()->columnWidth(1), 300);
    QCOMPARE(List()->columnWidth(2), 50);
  }

  void shortcutsRunTheirCommands() {
    data_->CreateFile("a1.txt");
    data_->CreateFile("a2.txt");
    data_->CreateFile("b2.txt");
    Start();
    Scan(2);  // F1
    ExpectRename(1, 1);
    QTest::keyClick(List(), Qt::Key_F3);
    QCOMPARE(Cell(0, 2), QStringLiteral("成功"));
    QCOMPARE(Cell(1, 2), QStringLiteral("ファイル名重複"));
    QTest::keyClick(List(), Qt::Key_F4);
    QCOMPARE(Model()->rowCount(), 1);
    ui_->ExpectMessageBox(u"最後のリネームをリストアップします。\n問題が無ければリネームをクリックしてください。",
                          u"確認", Buttons::OkCancel, Icon::Information, Answer::Ok);
    QTest::keyClick(List(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(Model()->rowCount(), 1);
    QCOMPARE(Cell(0, 0), QStringLiteral("a1.txt"));
    QCOMPARE(Cell(0, 1), QStringLiteral("b1.txt"));
  }

  void openScansTheFolderOfTheChosenFile() {
    TempDir other;
    other.CreateFile("abc.txt");
    Start();
    ui_->ExpectFileDialog(other / "abc.txt");
    ExpectScanResult(1);
    ChooseMenu(Action("O1"));
    QCOMPARE(renamer_->CurrentFolder(), other.Path());
    QCOMPARE(Child<QLabel>("StatusPanel")->text(), StatusFor(other.Path()));
    QCOMPARE(Cell(0, 0), QStringLiteral("bbc.txt"));
  }

  void statusTextFollowsStartAndDrops() {
    std::string sub = data_->CreateDir("sub");
    std::string file = data_->CreateFile("sub/x.txt");
    TempDir other;
    Start();
    QCOMPARE(Child<QLabel>("StatusPanel")->text(), StatusFor(data_->Path()));
    Drop({other.Path()});
    QCOMPARE(Child<QLabel>("StatusPanel")->text(), StatusFor(other.Path()));
    Drop({file});
    QCOMPARE(Child<QLabel>("StatusPanel")->text(), StatusFor(sub));
    Drop({data_->Path(), other.Path()});  // only the first item counts
    QCOMPARE(Child<QLabel>("StatusPanel")->text(), StatusFor(data_->Path()));
    Drop({data_->Path() + "/gone"});
    QCOMPARE(renamer_->CurrentFolder(), data_->Path());
    Drop({"/"});
    QCOMPARE(Child<QLabel>("StatusPanel")->text(), QStringLiteral("現在のフォルダ: //*.*"));
  }

  void dropNeitherScansNorClearsTheList() {
    data_->CreateFile("a.txt");
    TempDir other;
    Start();
    Scan(1);
    Drop({other.Path()});
    QCOMPARE(Model()->rowCount(), 1);
    QCOMPARE(renamer_->Candidates().ListedFolder(), data_->Path());
  }

  void rowsAreColouredByStatus() {
    data_->CreateFile("a1.txt");
    data_->CreateFile("a2.txt");
    data_->CreateFile("b2.txt");
    data_->CreateFile("a3.txt");
    Start();
    Scan(3);
    ClickRow(2);
    QTest::keyClick(List(), Qt::Key_Space);  // a3 stays pending
    ExpectRename(1, 1);
    QTest::keyClick(List(), Qt::Key_F3);
    List()->clearSelection();
    List()->setCurrentIndex({});
    QImage image = List()->viewport()->grab().toImage();
    auto background = [&](int row) {
      QRect cell = List()->visualRect(Model()->index(row, 2));
      return image.pixelColor(cell.right() - 3, cell.center().y());
    };
    QCOMPARE(background(0), QColor(204, 255, 238));
    QCOMPARE(background(1), QColor(255, 102, 102));
    QCOMPARE(background(2), QColor(255, 255, 255));
  }

  // The background of a row as drawn, with no row selected.
  QColor DrawnBackground(int row) {
    List()->clearSelection();
    List()->setCurrentIndex({});
    QImage image = List()->viewport()->grab().toImage();
    QRect cell = List()->visualRect(Model()->index(row, 2));
    return image.pixelColor(cell.right() - 3, cell.center().y());
  }
  QString Tip(int row) const { return Model()->index(row, 1).data(Qt::ToolTipRole).toString(); }
  QString PredictionStatus() const { return Child<QLabel>("PredictionPanel")->text(); }

  // A photo without a date and a song without the tag: each row tells why,
  // before the rename and after it.
  void rowsTellOfTokensWithoutAValue() {
    data_->CreateFile("a.jpg", "no picture");
    data_->CreateFile("b.mp3", testing::Mp3({}));
    Start({{u"\\.jpg$", u"_${exif:%Y}.jpg"}, {u"^b\\.mp3$", u"${tag:title}.mp3"}});
    Scan(2);
    QCOMPARE(Tip(0), QStringLiteral("写真に撮影日時がないため、更新日時を使いました"));
    QCOMPARE(Tip(1), QStringLiteral("予想される結果: タグがありません"));
    ExpectRename(1, 1);
    QTest::keyClick(List(), Qt::Key_F3);
    QCOMPARE(Model()->index(1, CandidateModel::ResultColumn).data(Qt::ToolTipRole).toString(),
             QStringLiteral("ファイル名不正\nタグがありません"));
    QVERIFY(files::FileExists(*data_ / "b.mp3"));
  }

  void predictedFailuresAreMarkedAndFollowEachChange() {
    for (auto name : {"a1.txt", "a2.txt", "b2.txt", "a3.txt"}) data_->CreateFile(name);
    Start();
    Scan(3);  // a1 -> b1, a2 -> b2 (taken by the file b2.txt), a3 -> b3
    const QColor white(255, 255, 255), warning(255, 214, 102);
    QTRY_COMPARE(PredictionStatus(), QStringLiteral("失敗の見込み: 1個"));
    QCOMPARE(DrawnBackground(0), white);
    QCOMPARE(DrawnBackground(1), warning);
    QCOMPARE(Tip(0), QString());
    QCOMPARE(Tip(1), QStringLiteral("予想される結果: ファイル名重複"));

    ClickRow(2);
    QTest::keyClick(List(), Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, "b1.txt");
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(PredictionStatus(), QStringLiteral("失敗の見込み: 2個"));
    QCOMPARE(DrawnBackground(2), warning);
    QCOMPARE(Tip(2), QStringLiteral("予想される結果: ファイル名重複\n重なる行: 1行目 a1.txt → b1.txt"));

    ClickRow(0);
    QSignalSpy changed(Model(), &QAbstractItemModel::dataChanged);
    QTest::keyClick(List(), Qt::Key_Space);  // a1 stays, so b1.txt is free for a3
    QTRY_COMPARE(PredictionStatus(), QStringLiteral("失敗の見込み: 1個"));
    QVERIFY(std::any_of(changed.begin(), changed.end(), [](const QList<QVariant>& signal) {
      return signal[0].toModelIndex().row() <= 2 && signal[1].toModelIndex().row() >= 2;
    }));  // the view is told to draw row 2 again
    QCOMPARE(DrawnBackground(2), white);
    QCOMPARE(Tip(2), QString());
    QCOMPARE(DrawnBackground(1), warning);

    ExpectRename(1, 1);
    QTest::keyClick(List(), Qt::Key_F3);
    QCOMPARE(Cell(1, 2), QStringLiteral("ファイル名重複"));
    QCOMPARE(Cell(2, 2), QStringLiteral("成功"));
    QTRY_COMPARE(PredictionStatus(), QStringLiteral("失敗の見込み: 0個"));
  }

  // Settings another program changed while the window was open keep that
  // program's keys, and get the window's own written over them, as key by
  // key writes would; nothing is said.
  void settingsChangedWhileOpenAreMergedAtClose() {
    Start();
    exe_->CreateFile("vaskrenamer.ini", "; theirs\n[SETTINGS]\nSCREENWIDTH=1\nTHEIRKEY=kept\n[THEIRS]\nA=b\n");
    const int width = form_->width();
    form_->close();
    const std::string ini = *exe_ / "vaskrenamer.ini";
    QCOMPARE(profile::ReadString(ini, "SETTINGS", "THEIRKEY", ""), std::string("kept"));
    QCOMPARE(profile::ReadString(ini, "THEIRS", "A", ""), std::string("b"));
    QVERIFY(exe_->Read("vaskrenamer.ini").starts_with("; theirs\n"));
    QCOMPARE(StoredSetting("SCREENWIDTH"), width);
    QCOMPARE(profile::ReadString(ini, "SETTINGS", "SCANDIR", ""), data_->Path());
  }

  void closingWritesTheSettingsAndTheFavoritesOnly() {
    data_->CreateFile("a.txt", "content");
    Start();
    auto exe_before = testing::Snapshot(*exe_);
    auto data_before = testing::Snapshot(*data_);
    form_->close();
    auto exe_after = testing::Snapshot(*exe_);
    QVERIFY(exe_after.count("vaskrenamer.ini"));
    QVERIFY(exe_after["vaskrenamer.ini"].find("SCANDIR=" + data_->Path()) != std::string::npos);
    exe_after.erase("vaskrenamer.ini");
    exe_before.erase("vaskrenamer.ini");
    QVERIFY(exe_after.count("vaskfav.dat"));  // written empty: there are no favourites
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
    List()->clearSelection();
    QTest::keyPress(List(), Qt::Key_Control);
    QTest::keyClick(List(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyRelease(List(), Qt::Key_Control);
    QVERIFY(Selected().empty());
    QTest::keyClick(List(), Qt::Key_Delete);
    QTest::keyClick(List(), Qt::Key_Menu);
    QTest::keyClick(List(), Qt::Key_F2);
    QVERIFY(!static_cast<CandidateView*>(List())->IsEditing());
    QCOMPARE(Model()->rowCount(), 2);
    QVERIFY(Checked(0) && Checked(1));
  }

  // Ctrl+A selects every row each time A is pressed with Ctrl held, also
  // after the key-up of the first A has cleared the Ctrl flag.
  void ctrlWithASelectsAllEachTime() {
    for (auto name : {"a1.txt", "a2.txt", "a3.txt"}) data_->CreateFile(name);
    Start();
    Scan(3);
    ClickRow(0);
    QTest::keyPress(List(), Qt::Key_Control);
    PressWithCtrlHeld(Qt::Key_A, QStringLiteral("a"));
    QCOMPARE(Selected(), (std::vector<std::size_t>{0, 1, 2}));
    ClickRow(1, Qt::ControlModifier);  // the person takes one row out again
    QCOMPARE(Selected(), (std::vector<std::size_t>{0, 2}));
    PressWithCtrlHeld(Qt::Key_A, QStringLiteral("a"));
    QTest::keyRelease(List(), Qt::Key_Control);
    QCOMPARE(Selected(), (std::vector<std::size_t>{0, 1, 2}));
  }

  // The window system repeats no modifier key: Ctrl pressed before any row
  // was chosen, then Ctrl-clicks, then Delete removes the rows from the list
  // and asks nothing about the trash.
  void ctrlHeldBeforeTheClicksStillRemovesTheRows() {
    for (auto name : {"a1.txt", "a2.txt", "a3.txt"}) data_->CreateFile(name);
    Start();
    Scan(3);
    List()->clearSelection();
    QTest::keyPress(List(), Qt::Key_Control);  // no row selected: the Ctrl flag stays clear
    ClickRow(0, Qt::ControlModifier);
    ClickRow(2, Qt::ControlModifier);
    // A Delete the window system reports without Ctrl asks about the trash:
    // the list took no Ctrl as held.
    ui_->ExpectMessageBox(u"これらの2個のファイルをごみ箱に移動しますか？", u"ファイルの削除", Buttons::YesNo,
                          Icon::Warning, Answer::No);
    QTest::keyClick(List(), Qt::Key_Delete);
    QCOMPARE(Model()->rowCount(), 3);
    PressWithCtrlHeld(Qt::Key_Delete);
    QCOMPARE(Model()->rowCount(), 1);
    QCOMPARE(Cell(0, 1), QStringLiteral("a2.txt"));
    QCOMPARE(data_->Names(), (std::vector<std::string>{"a1.txt", "a2.txt", "a3.txt"}));
    QTest::keyRelease(List(), Qt::Key_Control);
  }

  void spaceFlipsEachSelectedRowOnce() {
    for (auto name : {"a1.txt", "a2.txt", "a3.txt"}) data_->CreateFile(name);
    Start();
    Scan(3);
    ClickRow(0);
    ClickRow(2, Qt::ControlModifier);
    QTest::keyClick(List(), Qt::Key_Space);
    QVERIFY(!Checked(0));
    QVERIFY(Checked(1));
    QVERIFY(!Checked(2));
    QTest::keyClick(List(), Qt::Key_Space);
    QVERIFY(Checked(0) && Checked(2));
  }

  void ctrlDeleteRemovesRowsAndLeavesFilesAndLog() {
    for (auto name : {"a1.txt", "a2.txt", "a3.txt"}) data_->CreateFile(name);
    exe_->CreateFile("vasklog.vbk", "/x\nold\nnew\n");
    Start();
    Scan(3);
    ClickRow(0);
    ClickRow(2, Qt::ControlModifier);
    QTest::keyPress(List(), Qt::Key_Control);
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
    ClickRow(2);
    ClickRow(1, Qt::ControlModifier);
    QTest::keyClick(List(), Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    QCOMPARE(editor->text(), QStringLiteral("b2.txt"));
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClick(editor, Qt::Key_Delete);  // goes to the edit, not to the files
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
    QTRY_COMPARE(Cell(0, 0), QString());
    ExpectRename(0, 1);
    QTest::keyClick(List(), Qt::Key_F3);
    QCOMPARE(Cell(0, 2), QStringLiteral("ファイル名不正"));
    QCOMPARE(data_->Names(), (std::vector<std::string>{"a1.txt"}));
  }

  void clearingCompletedRowsKeepsFailedAndUntouchedRows() {
    for (auto name : {"a1.txt", "a2.txt", "a3.txt", "a4.txt", "a5.txt", "b4.txt"}) data_->CreateFile(name);
    Start();
    Scan(5);
    ClickRow(4);
    QTest::keyClick(List(), Qt::Key_Space);  // a5 is not part of the batch
    ExpectRename(3, 1);
    QTest::keyClick(List(), Qt::Key_F3);
    ChooseMenu(Action("N2"));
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
    ChooseMenu(Menu("S2")->menuAction(), Action("A1"));
    QVERIFY(Checked(0) && Checked(1));
    ExpectRename(0, 0);
    QTest::keyClick(List(), Qt::Key_F3);
    QCOMPARE(data_->Names(), (std::vector<std::string>{"b1.txt", "b2.txt"}));
    ChooseMenu(Menu("S2")->menuAction(), Action("N1"));
    QVERIFY(!Checked(0) && !Checked(1));
  }

  void deleteMovesTheSelectedFilesToTheTrash() {
    TempDir home;
    testing::ScopedEnv homeEnv("HOME", home.Path());
    testing::ScopedEnv dataEnv("XDG_DATA_HOME", home / "data");
    for (auto name : {"a1.txt", "a2.txt", "a3.txt", "a4.txt"}) data_->CreateFile(name, name);
    Start();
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
    QCOMPARE(Model()->rowCount(), 1);
    QCOMPARE(Cell(0, 1), QStringLiteral("a3.txt"));
    QCOMPARE(data_->Names(), (std::vector<std::string>{"a3.txt"}));
    QCOMPARE(home.Read("data/Trash/files/b1.txt"), std::string("a1.txt"));
    QCOMPARE(home.Read("data/Trash/files/a2.txt"), std::string("a2.txt"));
    QVERIFY(files::FileExists(home / "data/Trash/info/b1.txt.trashinfo"));
  }

  void deleteNeverRemovesAMissingRow() {
    data_->CreateFile("a.txt");
    exe_->CreateFile("vasklog.vbk", data_->Path() + "\nold.txt\ngone.txt\nkept.txt\na.txt\n");  // listed last first
    Start();
    ui_->ExpectMessageBox(u"最後のリネームをリストアップします。\n問題が無ければリネームをクリックしてください。",
                          u"確認", Buttons::OkCancel, Icon::Information, Answer::Ok);
    QTest::keyClick(List(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(Cell(1, 2), QStringLiteral("元ファイルが見つかりません。"));
    ClickRow(0);
    ClickRow(1, Qt::ControlModifier);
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
    ui_->ExpectFileDialog(file);
    ChooseMenu(Menu("F1")->menuAction(), Action("A2"));
    ChooseMenu(Menu("F1")->menuAction(), Action("N4"));
    QCOMPARE(FavouriteEntries(),
             QStringList({QString::fromStdString(other.Path()), QString::fromStdString(data_->Path())}));
    Drop({"/"});
    ChooseMenu(Menu("F1")->menuAction(), Action("N4"));  // the root folder like any other
    QCOMPARE(FavouriteEntries().size(), 3);
    form_->close();
    QCOMPARE(exe_->Read("vaskfav.dat"), other.Path() + "\n" + data_->Path() + "\n/\n");
  }

  void anUnreadableFavouritesFileIsReportedAndNeverWrittenOver() {
    testing::MakeSocket(*exe_ / "vaskfav.dat");
    ui_->ExpectMessageBox(u"お気に入りファイルを読み込めなかったため、\nお気に入りは保存されません。\n" +
                              codepage::ToWide(*exe_ / "vaskfav.dat"),
                          u"エラー", Buttons::Ok, Icon::Error, Answer::Ok);
    Start();
    ChooseMenu(Menu("F1")->menuAction(), Action("N4"));
    QCOMPARE(FavouriteEntries(), QStringList({QString::fromStdString(data_->Path())}));
    form_->close();  // no attempt to write, so no second error
    QVERIFY(testing::IsSocket(*exe_ / "vaskfav.dat"));
  }

  void aFavouriteOfAMissingFolderIsDisabled() {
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
    ChooseMenu(Menu("F1")->menuAction());
    QTRY_VERIFY(Menu("F1")->isVisible());
    QAction* current = Menu("F1")->actions().at(4);
    QTest::mouseClick(Menu("F1"), Qt::LeftButton, {}, Menu("F1")->actionGeometry(current).center());
    QCOMPARE(Model()->rowCount(), 0);
    QCOMPARE(Child<QLabel>("StatusPanel")->text(), StatusFor(data_->Path()));
    ChooseMenu(Menu("F1")->menuAction());
    QTRY_VERIFY(Menu("F1")->isVisible());
    QTest::mouseClick(Menu("F1"), Qt::LeftButton, {}, Menu("F1")->actionGeometry(Menu("F1")->actions().at(5)).center());
    QCOMPARE(renamer_->CurrentFolder(), other.Path());
    QCOMPARE(Child<QLabel>("StatusPanel")->text(), StatusFor(other.Path()));
  }

  void favouritesChangedInTheEditorAreWrittenAtTheNextClose() {
    TempDir other;
    exe_->CreateFile("vaskfav.dat", data_->Path() + "\n");
    Start();
    QTimer::singleShot(0, [&] {
      QVERIFY(Child<TFavDialog>("FavDialog")->isVisible());
      Drop({other.Path()}, Child<TFavDialog>("FavDialog"));
      Child<TFavDialog>("FavDialog")->close();  // the close box keeps every change
    });
    ChooseMenu(Menu("F1")->menuAction(), Action("E1"));
    QVERIFY(!Child<TFavDialog>("FavDialog")->isVisible());
    QCOMPARE(exe_->Read("vaskfav.dat"), data_->Path() + "\n");  // not before the program closes
    form_->close();
    QCOMPARE(exe_->Read("vaskfav.dat"), data_->Path() + "\n" + other.Path() + "\n");
  }

  void rulesEditedInTheTableEditorServeTheNextScan_data() {
    QTest::addColumn<bool>("by_ok");
    QTest::newRow("close box") << false;
    QTest::newRow("OK") << true;
  }
  // However the table editor closes, the table is saved and compiled.
  void rulesEditedInTheTableEditorServeTheNextScan() {
    QFETCH(bool, by_ok);
    for (auto name : {"a1.txt", "c1.txt", "e1.txt"}) data_->CreateFile(name);
    Start();
    QTimer::singleShot(0, [&] {
      TAddTable* editor = TableEditor();
      QVERIFY(editor->isVisible());
      AddRule(*editor, "c", "d");
      AddRule(*editor, "(", "x");
      if (by_ok) {
        QTest::mouseClick(testing::NamedChild<QPushButton>(*editor, "OKBtn"), Qt::LeftButton);
      } else {
        editor->close();
      }
    });
    ChooseMenu(Action("S1"));
    QVERIFY(!TableEditor()->isVisible());
    QCOMPARE(exe_->Read("vasksetting.vsk"), testing::TableFileBytes({{u"a", u"b"}, {u"c", u"d"}, {u"(", u"x"}}));
    QCOMPARE(renamer_->Rules().ValidRuleCount(), 2);
    form_->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), form_.get());
    ui_->ExpectMessageBox(u"不正のある1個の正規表現は処理されません。", u"警告", Buttons::OkCancel, Icon::Warning,
                          Answer::Ok);
    Scan(2);
    QCOMPARE(Cell(1, 0), QStringLiteral("d1.txt"));
  }

  // A counter numbers the scanned files in natural order of their names;
  // the list shows the numbered names in the order of the folder.
  void aCounterRuleNumbersTheScannedFiles() {
    for (auto name : {"scan10.png", "scan9.png", "scan1.png", "readme.txt"}) data_->CreateFile(name);
    Start({{u"^scan\\d+\\.png$", u"page_${#:3}.png"}});
    Scan(3);
    QCOMPARE(Cell(0, 0), QStringLiteral("page_001.png"));
    QCOMPARE(Cell(0, 1), QStringLiteral("scan1.png"));
    QCOMPARE(Cell(1, 0), QStringLiteral("page_003.png"));
    QCOMPARE(Cell(1, 1), QStringLiteral("scan10.png"));
    QCOMPARE(Cell(2, 0), QStringLiteral("page_002.png"));
    QCOMPARE(Cell(2, 1), QStringLiteral("scan9.png"));
  }

  void aTableSavedUnderANewNameInTheEditorStaysTheTableFile() {
    Start();
    QTimer::singleShot(0, [&] {
      ui_->ExpectFileDialog(*exe_ / "other.vsk");
      QTest::mouseClick(testing::NamedChild<QPushButton>(*TableEditor(), "Button7"), Qt::LeftButton);
      AddRule(*TableEditor(), "c", "d");
      TableEditor()->close();
    });
    ChooseMenu(Action("S1"));
    QCOMPARE(exe_->Read("other.vsk"), testing::TableFileBytes({{u"a", u"b"}, {u"c", u"d"}}));
    QCOMPARE(exe_->Read("vasksetting.vsk"), testing::TableFileBytes({{u"a", u"b"}}));
    form_->close();
    QVERIFY(exe_->Read("vaskrenamer.ini").find("TABLEFILE=" + *exe_ / "other.vsk") != std::string::npos);
  }

  void storedGeometryOffEveryScreenComesBackOnOne() {
    exe_->CreateFile("vasksetting.vsk", testing::TableFileBytes({{u"a", u"b"}}));
    exe_->CreateFile("vaskrenamer.ini",
                     "[SETTINGS]\nSCREENWIDTH=30000\nSCREENHEIGHT=20000\nSCREENLEFT=-9000\nSCREENTOP=12000\n");
    MakeForm();
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY(screen.contains(form_->frameGeometry().topLeft()));
    QVERIFY(form_->width() <= screen.width());
    QVERIFY(form_->height() <= screen.height());
  }

  void doubleClickOpensTheFile() {
    data_->CreateFile("a1.txt");
    Start();
    Scan(1);
    QTest::mouseDClick(List()->viewport(), Qt::LeftButton, {}, RowPoint(0));
    QCOMPARE(ui_->Opened(), std::vector<std::string>{*data_ / "a1.txt"});
  }

  void rightClickOffersTheFileActions() {
    data_->CreateFile("a1.txt");
    data_->CreateFile("a2.txt");
    Start();
    Scan(2);
    ClickRow(0);
    ui_->ExpectShellAction(ShellAction::CopyPath);
    QTest::mouseClick(List()->viewport(), Qt::RightButton, {}, RowPoint(0));
    QCOMPARE(ui_->Copied(), std::vector<std::string>{*data_ / "a1.txt"});
    ::remove((*data_ / "a1.txt").c_str());
    QTest::mouseClick(List()->viewport(), Qt::RightButton, {}, RowPoint(0));  // nothing to offer
  }

  // Qt appends an application's display name to every caption on some
  // platforms. The program sets none, so each window and box carries exactly
  // its own caption; the desktop entry names the program.
  void captionsAreExactlyTheirOwnTexts() {
    const QString name = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QStringLiteral("probe"));
    const bool display_name_set = QGuiApplication::applicationDisplayName() != QStringLiteral("probe");
    QCoreApplication::setApplicationName(name);
    QVERIFY(!display_name_set);
    SetProgramIdentity();
    QCOMPARE(QGuiApplication::desktopFileName(), QString::fromLatin1(build_info::kAppId));
    QCOMPARE(ProgramTitle(), QStringLiteral("ヴァスク"));
    Start();
    QCOMPARE(form_->windowTitle(), QStringLiteral("ヴァスク"));
    QCOMPARE(TableEditor()->windowTitle(), QStringLiteral("置換前 -> 置換後 テーブル"));
    QCOMPARE(Child<TFavDialog>("FavDialog")->windowTitle(), QStringLiteral("お気に入りの編集"));
  }

  // The commands' tips tell their shortcuts; hovering one leaves the status
  // bar's folder on show.
  void menuBarCommandsShowTheirShortcuts() {
    Start();
    QStringList tips;
    for (QAction* command : {Action("T1"), Action("R1"), Action("N2"), Action("M1")}) tips << command->toolTip();
    QCOMPARE(tips, QStringList({"スキャン (F1)", "リネーム (F3)", "完了リスト消去 (F4)", "元に戻す (Ctrl+Z)"}));
    QMenuBar* bar = form_->menuBar();
    const QPoint over = bar->actionGeometry(Action("R1")).center();
    QMouseEvent hover(QEvent::MouseMove, over, bar->mapToGlobal(over), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &hover);
    QCOMPARE(form_->statusBar()->currentMessage(), QString());
    auto* folder = testing::NamedChild<QLabel>(*form_, "StatusPanel");
    QVERIFY(folder->isVisible());
    QCOMPARE(folder->text(), StatusFor(data_->Path()));
  }

  // A carriage return, a tab or DEL in a name shows as its symbol; the row
  // keeps the name's bytes, which an edit in place starts from.
  void controlCharactersInNamesAreShown() {
    data_->CreateFile("a\rz\t\x7f");
    Start();
    Scan(1);
    auto* view = testing::NamedChild<CandidateView>(*form_, "ListView1");
    const QModelIndex old_name = view->model()->index(0, CandidateModel::OldNameColumn);
    const QModelIndex new_name = view->model()->index(0, CandidateModel::NewNameColumn);
    QCOMPARE(old_name.data().toString(), QStringLiteral("a\u240dz\u2409\u2421"));
    QCOMPARE(new_name.data().toString(), QStringLiteral("b\u240dz\u2409\u2421"));
    QCOMPARE(old_name.data(Qt::EditRole).toString(), QStringLiteral("a\rz\t\x7f"));
    QCOMPARE(new_name.data(Qt::EditRole).toString(), QStringLiteral("b\rz\t\x7f"));
  }

  // A command run by its access key leaves no item of the menu bar
  // highlighted behind the boxes it opens, nor after them.
  void anAccessKeyLeavesNoMenuItemHighlighted() {
    data_->CreateFile("a.txt");
    Start();
    QList<QAction*> highlighted;
    ui_->WhenAsked([&] { highlighted << form_->menuBar()->activeAction(); });
    ExpectScanResult(1);
    QTest::keyClick(form_.get(), Qt::Key_T, Qt::AltModifier);
    QCOMPARE(Model()->rowCount(), 1);
    QCOMPARE(highlighted, QList<QAction*>{nullptr});
    QVERIFY(!form_->menuBar()->activeAction());
  }

  // The status bar names the folder of a scan before the scan's boxes show,
  // its error included.
  void theStatusBarNamesTheFolderBeforeTheScansBoxes() {
    TempDir other;
    other.CreateFile("a.txt");
    const std::string gone = other.CreateDir("gone");
    Start();
    QStringList shown;
    ui_->WhenAsked([&] { shown << Child<QLabel>("StatusPanel")->text(); });
    ui_->ExpectFileDialog(other / "a.txt");
    ExpectScanResult(1);
    ChooseMenu(Action("O1"));
    QCOMPARE(shown, QStringList{StatusFor(other.Path())});

    Drop({gone});
    ::rmdir(gone.c_str());
    ui_->ExpectMessageBox(u"対象となるフォルダが存在しないかファイルが存在しません。", u"エラー", Buttons::Ok,
                          Icon::Error, Answer::Ok);
    QTest::keyClick(List(), Qt::Key_F1);
    // The rows listed before still belong to the other folder, where a rename would act.
    QCOMPARE(shown.back(),
             StatusFor(gone) + QStringLiteral("　一覧のフォルダ: ") + QString::fromStdString(other.Path()));
  }

  void aScanShowsItsProgressAndStops_data() {
    QTest::addColumn<int>("stop_by");
    QTest::newRow("Esc") << static_cast<int>(StopBy::Esc);
    QTest::newRow("stop button") << static_cast<int>(StopBy::Button);
    QTest::newRow("closing") << static_cast<int>(StopBy::Closing);
  }
  // While a scan runs the window shows its progress and a stop button, and
  // refuses every other command and drops; Esc, the button or closing the
  // window stops it, and the rows of the scan before stay (a closed window
  // closes after the box). A scan left alone shows every file done. The test
  // acts while the scan is held after its first names are done.
  void aScanShowsItsProgressAndStops() {
    QFETCH(int, stop_by);
    for (int i = 0; i < 3000; ++i) data_->CreateFile("a" + std::to_string(i));
    TempDir other;
    Start();
    bool looked = false;
    auto look = [&] {
      looked = true;
      QVERIFY(Child<QProgressBar>("WorkProgress")->isVisible() && Child<QPushButton>("StopButton")->isVisible());
      QVERIFY(!form_->menuBar()->isEnabled() && !Action("T1")->isEnabled() && !List()->isEnabled());
      QTest::keyClick(form_.get(), Qt::Key_F1);  // would ask a box if it ran
      QTest::keyClick(form_.get(), Qt::Key_F3);
      Drop({other.Path()});
      QCOMPARE(renamer_->CurrentFolder(), data_->Path());
      switch (static_cast<StopBy>(stop_by)) {
        case StopBy::Esc: QTest::keyClick(form_.get(), Qt::Key_Escape); break;
        case StopBy::Button: QTest::mouseClick(Child<QPushButton>("StopButton"), Qt::LeftButton); break;
        case StopBy::Closing: QVERIFY(!form_->close()); break;
      }
    };
    Scan(3000);
    {
      const HeldWork held(
          *Child<QtWorkRunner>("Worker"), [](std::size_t done) { return done > 0; }, look);
      ui_->ExpectMessageBox(u"スキャンを中止しました。", u"結果", Buttons::Ok, Icon::Information, Answer::Ok);
      QTest::keyClick(List(), Qt::Key_F1);
      QVERIFY(held.Held());
    }
    QVERIFY(looked);
    QCOMPARE(Model()->rowCount(), 3000);
    QCOMPARE(form_->isVisible(), static_cast<StopBy>(stop_by) != StopBy::Closing);
    if (!form_->isVisible()) return;

    QSignalSpy progress(Child<QtWorkRunner>("Worker"), &QtWorkRunner::Progressed);
    Scan(3000);
    QCOMPARE(progress.last(), (QList<QVariant>{3000ULL, 3000ULL}));
    QCOMPARE(Child<QProgressBar>("WorkProgress")->text(), QStringLiteral("3000 / 3000"));
    QVERIFY(!Child<QProgressBar>("WorkProgress")->isVisible() && !Child<QPushButton>("StopButton")->isVisible());
    QVERIFY(form_->menuBar()->isEnabled() && List()->isEnabled());
  }

  void closingDuringWorkStopsItThenClosesTheWindow_data() {
    QTest::addColumn<QString>("work");
    for (const char* work : {"scan", "scan's last phase", "rename", "undo"}) QTest::newRow(work) << QString(work);
  }
  // A close during a scan, a rename or an undo stops the work; the command
  // shows its result box and then the window closes, writing its settings.
  // The close comes while the work is held after its first items, or, for
  // the scan's last phase, after its last.
  void closingDuringWorkStopsItThenClosesTheWindow() {
    QFETCH(QString, work);
    constexpr int kFiles = 3000;
    for (int i = 0; i < kFiles; ++i) data_->CreateFile("a" + std::to_string(i));
    const auto original = data_->Names();
    Start();
    const bool scan = work.startsWith("scan");
    if (!scan) Scan(kFiles);
    if (work == "undo") {
      ExpectRename(kFiles, 0);
      QTest::keyClick(List(), Qt::Key_F3);
    }
    bool closed_at_once = true;
    const std::size_t hold_at = work == "scan's last phase" ? kFiles : 1;
    const HeldWork held(
        *testing::NamedChild<QtWorkRunner>(*form_, "Worker"), [&](std::size_t done) { return done >= hold_at; },
        [&] { closed_at_once = form_->close(); });
    int renamed = -1;
    if (work == "rename") {
      ExpectRenameCountedOffTheDisk(original, renamed);
      QTest::keyClick(List(), Qt::Key_F3);
      QVERIFY(renamed > 0 && renamed < kFiles);
    } else if (work == "undo") {
      ui_->ExpectMessageBox(u"最後のリネームをリストアップします。\n問題が無ければリネームをクリックしてください。",
                            u"確認", Buttons::OkCancel, Icon::Information, Answer::Ok);
      ui_->ExpectMessageBox(u"リストアップを中止しました。", u"結果", Buttons::Ok, Icon::Information, Answer::Ok);
      QTest::keyClick(List(), Qt::Key_Z, Qt::ControlModifier);
    } else {
      ui_->ExpectMessageBox(u"スキャンを中止しました。", u"結果", Buttons::Ok, Icon::Information, Answer::Ok);
      QTest::keyClick(List(), Qt::Key_F1);
    }
    QVERIFY(held.Held());
    QVERIFY(!closed_at_once);
    QVERIFY(ui_->Done());
    QVERIFY(!form_->isVisible());
    QVERIFY(exe_->Read("vaskrenamer.ini").find("SCANDIR=" + data_->Path()) != std::string::npos);
  }

  // A batch stopped by Esc as its progress shows ends after the rename in
  // flight: the result box counts the renames made, the log holds exactly
  // those, the rows not reached stay checked and pending, and an undo
  // brings every name back. Esc comes while the batch is held after its
  // first renames.
  void aBatchStoppedByEscLogsExactlyItsRenamesAndUndoes() {
    constexpr int kFiles = 1000;
    for (int i = 0; i < kFiles; ++i) data_->CreateFile("a" + std::to_string(i));
    const auto original = data_->Names();
    Start();
    Scan(kFiles);
    auto stopper = std::make_unique<HeldWork>(
        *Child<QtWorkRunner>("Worker"), [](std::size_t done) { return done > 0; },
        [&] {
          if (Child<QPushButton>("StopButton")->isVisible()) QTest::keyClick(form_.get(), Qt::Key_Escape);
        });
    int renamed = -1;
    ExpectRenameCountedOffTheDisk(original, renamed);
    QTest::keyClick(List(), Qt::Key_F3);
    QVERIFY(renamed > 0 && renamed < kFiles);
    std::string log = data_->Path() + "\n";
    for (int row = 0; row < kFiles; ++row) {
      const bool done = row < renamed;
      QCOMPARE(Checked(row), !done);
      const std::string new_name = Cell(row, 0).toStdString();
      if (done) log += "a" + new_name.substr(1) + "\n" + new_name + "\n";
    }
    QCOMPARE(exe_->Read("vasklog.vbk"), log);

    QVERIFY(stopper->Held());
    stopper.reset();
    ui_->WhenAsked({});
    ui_->ExpectMessageBox(u"最後のリネームをリストアップします。\n問題が無ければリネームをクリックしてください。",
                          u"確認", Buttons::OkCancel, Icon::Information, Answer::Ok);
    QTest::keyClick(List(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(Model()->rowCount(), renamed);
    ExpectRename(renamed, 0);
    QTest::keyClick(List(), Qt::Key_F3);
    QCOMPARE(data_->Names(), original);
  }

  // The undo batch is the last batch: a second undo lists the forward rename again.
  void aSecondUndoListsTheForwardRenameAgain() {
    data_->CreateFile("a.txt");
    Start();
    Scan(1);
    ExpectRename(1, 0);
    QTest::keyClick(List(), Qt::Key_F3);
    PressUndo();
    ExpectRename(1, 0);
    QTest::keyClick(List(), Qt::Key_F3);
    QCOMPARE(data_->Names(), std::vector<std::string>{"a.txt"});
    PressUndo();
    QCOMPARE(Model()->rowCount(), 1);
    QCOMPARE(Cell(0, 0), QStringLiteral("b.txt"));
    QCOMPARE(Cell(0, 1), QStringLiteral("a.txt"));
    QVERIFY(Checked(0));
  }

  // After a batch with no success the undo empties the list and says nothing;
  // with its files all gone it lists each as missing; without the log it says so.
  void theUndoListsTheLastBatchAsItsLogHoldsIt() {
    for (auto name : {"a1.txt", "b1.txt", "a2.txt"}) data_->CreateFile(name);
    Start();
    Scan(2);
    ExpectRename(1, 1);
    QTest::keyClick(List(), Qt::Key_F3);
    ::unlink((*data_ / "b2.txt").c_str());
    PressUndo();
    QCOMPARE(Model()->rowCount(), 1);
    QCOMPARE(Cell(0, 1), QStringLiteral("b2.txt"));
    QCOMPARE(Cell(0, 2), QStringLiteral("元ファイルが見つかりません。"));
    QVERIFY(Checked(0));

    ExpectScanResult(1);
    QTest::keyClick(List(), Qt::Key_F1);
    ExpectRename(0, 1);
    QTest::keyClick(List(), Qt::Key_F3);
    PressUndo();
    QCOMPARE(Model()->rowCount(), 0);

    ::unlink((*exe_ / "vasklog.vbk").c_str());
    ui_->ExpectMessageBox(u"リネームのログファイルがありません。", u"エラー", Buttons::Ok, Icon::Error, Answer::Ok);
    QTest::keyClick(List(), Qt::Key_Z, Qt::ControlModifier);
  }

  // Ctrl+H shows the kept batches newest first, the newest selected; Down
  // moves to the older batch, of another folder, whose undo the button lists
  // in that folder for F3 to carry out.
  void theHistoryWindowUndoesAnOlderBatchInItsFolder() {
    TempDir other;
    data_->CreateFile("a.txt", "A");
    other.CreateFile("a1.txt", "A1");
    Start();
    Scan(1);
    ExpectRename(1, 0);
    QTest::keyClick(List(), Qt::Key_F3);
    Drop({other.Path()});
    Scan(1);
    ExpectRename(1, 0);
    QTest::keyClick(List(), Qt::Key_F3);

    // The window opens once the history is read, as long work.
    testing::WhenShown<THistoryDialog>([&](THistoryDialog* dialog) {
      QCOMPARE(dialog->windowTitle(), QStringLiteral("リネームの履歴"));
      auto* batches = testing::NamedChild<QTableView>(*dialog, "ListView1");
      QCOMPARE(batches->accessibleName(), QStringLiteral("リネームの履歴"));
      QCOMPARE(batches->model()->rowCount(), 2);
      auto cell = [&](int row, int column) { return batches->model()->index(row, column).data().toString(); };
      QCOMPARE(cell(0, THistoryDialog::FolderColumn), QString::fromStdString(other.Path()));
      QCOMPARE(cell(1, THistoryDialog::FolderColumn), QString::fromStdString(data_->Path()));
      QCOMPARE(cell(1, THistoryDialog::MadeColumn), QStringLiteral("1"));
      QCOMPARE(cell(1, THistoryDialog::InEffectColumn), QStringLiteral("1"));
      QCOMPARE(cell(1, THistoryDialog::EndColumn), QStringLiteral("完了"));
      QCOMPARE(batches->selectionModel()->selectedRows().value(0).row(), 0);
      QTest::keyClick(batches, Qt::Key_Down);
      QCOMPARE(batches->selectionModel()->selectedRows().value(0).row(), 1);
      ui_->ExpectMessageBox(u"最後のリネームをリストアップします。\n問題が無ければリネームをクリックしてください。",
                            u"確認", Buttons::OkCancel, Icon::Information, Answer::Ok);
      QTest::mouseClick(testing::NamedChild<QPushButton>(*dialog, "UndoButton"), Qt::LeftButton);
    });
    QTest::keyClick(List(), Qt::Key_H, Qt::ControlModifier);
    QCOMPARE(Model()->rowCount(), 1);
    QCOMPARE(Cell(0, 0), QStringLiteral("a.txt"));
    QCOMPARE(Cell(0, 1), QStringLiteral("b.txt"));
    // The window manager gives the focus back once the dialog closed; offscreen, the test does.
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    ExpectRename(1, 0);
    QTest::keyClick(List(), Qt::Key_F3);
    QCOMPARE(data_->Names(), std::vector<std::string>{"a.txt"});
    QCOMPARE(other.Names(), std::vector<std::string>{"b1.txt"});
  }

  // The "結果" column keeps its designed width; its tooltip shows the whole
  // result and, for a failed rename, the system's reason.
  void theResultTooltipShowsTheWholeTextAndTheReason() {
    for (auto name : {"a1.txt", "a2.txt", "b2.txt", "a3.txt"}) data_->CreateFile(name);
    Start();
    Scan(3);
    files::InjectFault(files::FaultOp::Rename, 3, std::errc::permission_denied);
    ExpectRename(1, 2);
    QTest::keyClick(List(), Qt::Key_F3);
    files::ClearFaults();
    auto tip = [&](int row) {
      QWidget* viewport = List()->viewport();
      const QPoint at = RowPoint(row, CandidateModel::ResultColumn);
      QHelpEvent help(QEvent::ToolTip, at, viewport->mapToGlobal(at));
      QApplication::sendEvent(viewport, &help);
      return QToolTip::isVisible() ? QToolTip::text() : QStringLiteral("(none)");
    };
    QCOMPARE(List()->columnWidth(CandidateModel::ResultColumn), 50);
    QCOMPARE(tip(0), QStringLiteral("成功"));
    QCOMPARE(tip(1), QStringLiteral("ファイル名重複\n") + QString::fromLocal8Bit(std::strerror(EEXIST)));
    QCOMPARE(tip(2), QStringLiteral("ファイル名不正\n") + QString::fromLocal8Bit(std::strerror(EACCES)));
  }

  // Under a dark theme, whose text colour is light, the text and the check
  // box of each row keep a readable contrast against its status background,
  // a row with no status takes the theme's own ground, and a selected row
  // shows the theme's selection with its readable text.
  void rowTextStaysReadableUnderADarkTheme() {
    const QPalette light = QApplication::palette();
    QApplication::setPalette(testing::DarkPalette());
    Start();
    std::vector<CandidateRow> rows;
    for (RowStatus status : {RowStatus::Pending, RowStatus::Completed, RowStatus::Failed, RowStatus::Missing}) {
      rows.push_back(CandidateRow{.NewName = "NEW_NAME_WWW.txt", .OldName = "old.txt", .Status = status});
    }
    testing::RenamerAccess::Candidates(*renamer_).Replace(data_->Path(), files::FolderHandle::Open(data_->Path()),
                                                          rows);
    ClickRow(3);
    const QImage image = List()->viewport()->grab().toImage();
    QApplication::setPalette(light);

    constexpr double kMinimumContrast = 4.5;
    auto rgb = [](QColor c) { return Rgb{std::uint8_t(c.red()), std::uint8_t(c.green()), std::uint8_t(c.blue())}; };
    for (int row = 0; row < 4; ++row) {
      const QRect cell = List()->visualRect(Model()->index(row, CandidateModel::OldNameColumn));
      const QColor background = image.pixelColor(cell.right() - 3, cell.center().y());
      const QColor expected = row == 3 ? testing::DarkPalette().color(QPalette::Highlight)
                              : row == 0
                                  ? testing::DarkPalette().color(QPalette::Base)
                                  : QColor(StatusColor(rows[row].Status).Red, StatusColor(rows[row].Status).Green,
                                           StatusColor(rows[row].Status).Blue);
      QVERIFY2(qAbs(background.red() - expected.red()) + qAbs(background.green() - expected.green()) +
                       qAbs(background.blue() - expected.blue()) <=
                   8,
               qPrintable(QStringLiteral("row %1: background %2").arg(row).arg(background.name())));
      double best = 1;
      for (int x = cell.left() + 2; x < cell.right() - 2; ++x) {
        for (int y = cell.top() + 2; y < cell.bottom() - 1; ++y) {
          best = std::max(best, ContrastRatio(rgb(image.pixelColor(x, y)), rgb(background)));
        }
      }
      QVERIFY2(best >= kMinimumContrast, qPrintable(QStringLiteral("row %1: contrast %2").arg(row).arg(best)));

      // The ticked check box shows its mark on its own ground.
      QStyleOptionViewItem option;
      option.initFrom(List());
      option.rect = List()->visualRect(Model()->index(row, CandidateModel::NewNameColumn));
      option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
      const QRect box = List()
                            ->style()
                            ->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, List())
                            .adjusted(3, 3, -3, -3);
      const QColor ground = image.pixelColor(box.topLeft());
      double mark = 1;
      for (int x = box.left(); x <= box.right(); ++x) {
        for (int y = box.top(); y <= box.bottom(); ++y) {
          mark = std::max(mark, ContrastRatio(rgb(image.pixelColor(x, y)), rgb(ground)));
        }
      }
      QVERIFY2(mark >= 3, qPrintable(QStringLiteral("row %1: check mark contrast %2").arg(row).arg(mark)));
    }
  }

  // Stored geometry with an empty width and a place above the screen opens
  // with the whole title bar on the screen, and a window dragged off the
  // screens is stored where the next start shows it whole.
  void storedGeometryKeepsTheTitleBarOnTheScreen() {
    exe_->CreateFile("vasksetting.vsk", testing::TableFileBytes({{u"a", u"b"}}));
    exe_->CreateFile("vaskrenamer.ini", "[SETTINGS]\nSCREENWIDTH=\nSCREENHEIGHT=300\nSCREENLEFT=-40\nSCREENTOP=-50\n");
    MakeForm();
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect frame = form_->frameGeometry();
    const int title_bar =
        std::max(form_->geometry().top() - frame.top(), form_->style()->pixelMetric(QStyle::PM_TitleBarHeight));
    QVERIFY(screen.contains(QRect(frame.topLeft(), QSize(frame.width(), title_bar))));
    QVERIFY(form_->width() >= form_->minimumSizeHint().width());

    form_->move(screen.right() - 10, screen.bottom() + 500);
    form_->close();
    QVERIFY(screen.contains(QRect(StoredSetting("SCREENLEFT"), StoredSetting("SCREENTOP"), frame.width(), title_bar)));
  }
};

}  // namespace vask

// The tests run in the program's own application object, which sets the
// program's names and its translations.
int main(int argc, char** argv) {
  vask::VaskApplication app(argc, argv);
  app.setAttribute(Qt::AA_Use96Dpi, true);
  vask::MainWindowTest test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}
#include "main_window_test.moc"
