// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/favorites/fav_dialog.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <QWindow>

#include <memory>
#include <string>
#include <vector>

#include "support/designed_form.h"
#include "support/named_child.h"
#include "support/qtest_interaction.h"
#include "support/temp_dir.h"

namespace vask {
namespace {

using Favorites = std::vector<std::string>;
using testing::NamedChild;

// Drives the favourites editor like a user, with clicks, keys and drops, and compares three
// things: the entries in Renamer, the rows on screen and the enabled state of the buttons. Show
// builds a Renamer and the dialog on it; the test slots act on them, and the answers to file
// dialogs and warnings are queued in QTestInteraction beforehand. Changes go straight into
// Renamer, so Favorites() is compared right after each click, without closing the editor. Before
// each test init makes the folder and the interaction, and cleanup takes everything down again.
const std::u16string kLineBreakText = u"改行を含むフォルダはお気に入りに追加できません。";

// The bytes are taken as UTF-8, so names with Japanese characters come through.
QString Q(const std::string& bytes) { return QString::fromStdString(bytes); }

}  // namespace

// Qt Test runs the private slots as tests, apart from the reserved names such as init and cleanup
// and those ending in _data. The helpers stand in the plain private part, so they are not run by
// themselves.
class FavDialogTest : public QObject {
  Q_OBJECT

 private:
  // Shows a fresh editor on `favorites`.
  TFavDialog& Show(Favorites favorites) {
    // The Renamer comes first because the dialog is built on it. Call Show once in a test: a
    // second call would replace the Renamer under the dialog that is still open.
    renamer_ = std::make_unique<Renamer>(FilesBesideProgram(dir_->Path()), *ui_);
    for (std::string& favorite : favorites) renamer_->AddFavorite(std::move(favorite));
    dialog_ = std::make_unique<TFavDialog>(*renamer_, *ui_);
    dialog_->show();
    dialog_->activateWindow();
    // Keys and focus need an active window, so the tests wait for it here. qFail records the
    // failure but does not leave the function.
    if (!QTest::qWaitForWindowActive(dialog_.get())) QTest::qFail("the editor was not shown", __FILE__, __LINE__);
    return *dialog_;
  }

  void ClickRow(int row, Qt::KeyboardModifiers modifiers = {}) {
    QListWidget* list = NamedChild<QListWidget>(*dialog_, "ListBox1");
    // The rows are drawn in the viewport and visualItemRect is given in its coordinates, so the
    // click goes there and not to the list itself. The row must exist, as item() gives null for
    // others.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, list->visualItemRect(list->item(row)).center());
  }

  // Reads the texts on screen, which the tests compare with Texts() of what Renamer holds, to see
  // that the two have not drifted apart.
  QStringList Rows() const {
    QStringList rows;
    for (int i = 0; i < NamedChild<QListWidget>(*dialog_, "ListBox1")->count(); ++i)
      rows << NamedChild<QListWidget>(*dialog_, "ListBox1")->item(i)->text();
    return rows;
  }

  static QStringList Texts(const Favorites& favorites) {
    QStringList texts;
    for (const std::string& favorite : favorites) texts << Q(favorite);
    return texts;
  }

  // The enabled state of "削除", "編集", "↑" and "↓", as "1" and "0".
  QString ButtonStates() const {
    // With the first of three rows selected the result is "1101": everything but "↑" is enabled.
    QString states;
    for (QPushButton* b : {NamedChild<QPushButton>(*dialog_, "Button2"), NamedChild<QPushButton>(*dialog_, "Button3"),
                           NamedChild<QPushButton>(*dialog_, "Button4"), NamedChild<QPushButton>(*dialog_, "Button5")})
      states += b->isEnabled() ? u'1' : u'0';
    return states;
  }

  // Drops `paths` onto the window at the middle of `on` (the list by
  // default), the way the window system hands over a drop from a file manager.
  void Drop(const std::vector<std::string>& paths, QWidget* on = nullptr) {
    if (!on) on = NamedChild<QListWidget>(*dialog_, "ListBox1");
    // Lives on the stack, which is enough because sendEvent returns only after the event has been
    // handled.
    QMimeData data;
    QList<QUrl> urls;
    for (const std::string& path : paths) urls << QUrl::fromLocalFile(Q(path));
    data.setUrls(urls);
    // The events go to the window and not to the widget, so the point must be in the coordinates
    // of the dialog.
    QPoint at = on->mapTo(dialog_.get(), on->rect().center());
    QWindow* window = dialog_->windowHandle();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    // A drop follows only an accepted enter, as in a real drag. When this check fails it leaves
    // just this helper, without sending the drop; the test that called it runs on.
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &drop);
  }

  // Each of these is built on ones above it, so cleanup must reset them from the bottom up.
  std::unique_ptr<testing::TempDir> dir_;
  std::unique_ptr<testing::QTestInteraction> ui_;
  std::unique_ptr<Renamer> renamer_;
  std::unique_ptr<TFavDialog> dialog_;
  QFont default_font_;

 private Q_SLOTS:
  // Runs once, before any test can change the font of the application.
  void initTestCase() { default_font_ = QApplication::font(); }

  // Runs before each test, and before each data row of a test that has rows.
  void init() {
    dir_ = std::make_unique<testing::TempDir>();
    ui_ = std::make_unique<testing::QTestInteraction>(testing::QTestInteraction::Where::current());
  }

  void cleanup() {
    // The dialog goes first, as it was built on the Renamer and the interaction; the folder goes
    // last.
    dialog_.reset();
    renamer_.reset();
    ui_.reset();  // reports what was expected and never came
    dir_.reset();
    // The font belongs to the whole application, so a large one set by a test would otherwise
    // carry over into the layout of the tests after it.
    QApplication::setFont(default_font_);
  }

  // At the default font the editor has its designed size and places, give or
  // take the few pixels the font needs beyond the designed one.
  void FormIsAsDesigned() {
    TFavDialog& d = Show({});
    QCOMPARE(d.objectName(), QStringLiteral("FavDialog"));
    QCOMPARE(d.windowTitle(), QStringLiteral("お気に入りの編集"));
    QVERIFY(testing::IsResizableAndCentred(d));
    // The numbers are left, top, width and height. They fit together: the list and OKBtn both end
    // at 513 (8 + 505 and 438 + 75), and the list and the lower arrow both end at 287 (8 + 279 and
    // 150 + 137). Moving one control means checking its neighbours.
    testing::VerifyControls(d, {561, 325}, 4,
                            {
                                {NamedChild<QPushButton>(d, "OKBtn"), "OK", {438, 293, 75, 25}},
                                {NamedChild<QListWidget>(d, "ListBox1"), "", {8, 8, 505, 279}},
                                {NamedChild<QPushButton>(d, "Button1"), "追加(&A)", {8, 293, 75, 25}},
                                {NamedChild<QPushButton>(d, "Button2"), "削除(&R)", {89, 293, 75, 25}},
                                {NamedChild<QPushButton>(d, "Button3"), "編集(&E)", {170, 293, 75, 25}},
                                {NamedChild<QPushButton>(d, "Button4"), "↑", {519, 8, 33, 137}},
                                {NamedChild<QPushButton>(d, "Button5"), "↓", {519, 150, 33, 137}},
                            });
    testing::VerifyNothingCutOrCovered(d);
    QVERIFY(NamedChild<QPushButton>(d, "OKBtn")->isDefault());
    // Adding must work on an empty list, where there is nothing to select.
    QVERIFY(NamedChild<QPushButton>(d, "Button1")->isEnabled());
  }

  void ALargeFontCutsAndCoversNothing() {
    QFont large = default_font_;
    large.setPointSize(16);
    // Set before Show, so that the dialog is laid out with the large font from the start.
    QApplication::setFont(large);
    TFavDialog& d = Show({"/a", "/b"});
    // The height has to grow beyond the designed 325, while the width may stay at 561.
    QVERIFY(d.width() >= 561 && d.height() > 325);
    QVERIFY(testing::IsResizableAndCentred(d));
    testing::VerifyNothingCutOrCovered(d);
  }

  // The editor closes by OK or its close box, never by Escape.
  void EscapeClosesNothing() {
    TFavDialog& d = Show({"/a"});
    // An ordinary QDialog closes on Escape, and a key that a control does not use goes on to its
    // parent. The key is therefore tried from the list, the default button and a plain button.
    for (QWidget* focus :
         std::initializer_list<QWidget*>{NamedChild<QListWidget>(d, "ListBox1"), NamedChild<QPushButton>(d, "OKBtn"),
                                         NamedChild<QPushButton>(d, "Button1")}) {
      focus->setFocus();
      QTest::keyClick(focus, Qt::Key_Escape);
      QVERIFY(d.isVisible());
    }
  }

  void TabGoesThroughTheControlsInOrder() {
    TFavDialog& d = Show({"/a", "/b", "/c"});
    // Tab skips disabled buttons, and only a middle row has all four enabled. OKBtn stands at both
    // ends of the expected order, to check that the round closes.
    ClickRow(1);  // every button enabled
    testing::VerifyTabOrder({NamedChild<QPushButton>(d, "OKBtn"), NamedChild<QListWidget>(d, "ListBox1"),
                             NamedChild<QPushButton>(d, "Button1"), NamedChild<QPushButton>(d, "Button2"),
                             NamedChild<QPushButton>(d, "Button3"), NamedChild<QPushButton>(d, "Button4"),
                             NamedChild<QPushButton>(d, "Button5"), NamedChild<QPushButton>(d, "OKBtn")});
  }

  void ShowingListsTheFavoritesWithNothingSelected() {
    // The list holds an empty entry and a repeated one. The rows are compared with what Renamer
    // holds, not with this literal.
    TFavDialog& d = Show({"/b", "", "/a", "/b"});
    QCOMPARE(Rows(), Texts(renamer_->Favorites()));
    QVERIFY(NamedChild<QListWidget>(d, "ListBox1")->selectedItems().isEmpty());
    QCOMPARE(ButtonStates(), QStringLiteral("0000"));

    // Showing again starts afresh from the list as it is now.
    ClickRow(1);
    // The favourite is added behind the hidden dialog, which cannot show it yet. Showing it again
    // must fill the list anew and drop the selection made above.
    d.hide();
    renamer_->AddFavorite("/c");
    d.show();
    QCOMPARE(Rows(), Texts(renamer_->Favorites()));
    QCOMPARE(ButtonStates(), QStringLiteral("0000"));
  }

  // Removing and editing need a selected row, "↑" a row above it and "↓" a row below it. Row 1 of
  // 3 has both neighbours, hence "1111"; the only row of one has neither, hence "1100".
  void SelectionSetsTheButtons_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("states");  // 削除, 編集, ↑, ↓
    QTest::newRow("only entry") << 1 << 0 << "1100";
    QTest::newRow("first of two") << 2 << 0 << "1101";
    QTest::newRow("last of two") << 2 << 1 << "1110";
    QTest::newRow("first of three") << 3 << 0 << "1101";
    QTest::newRow("middle of three") << 3 << 1 << "1111";
    QTest::newRow("last of three") << 3 << 2 << "1110";
  }
  void SelectionSetsTheButtons() {
    QFETCH(int, count);
    QFETCH(int, row);
    QFETCH(QString, states);
    Favorites favorites;
    for (int i = 0; i < count; ++i) favorites.push_back(dir_->CreateDir("f" + std::to_string(i)));
    TFavDialog& d = Show(favorites);
    ClickRow(row);
    QCOMPARE(ButtonStates(), states);
    // The file dialog of 追加 opens in the selected favourite.
    ui_->ExpectFileDialog(std::nullopt);
    QTest::mouseClick(NamedChild<QPushButton>(d, "Button1"), Qt::LeftButton);
    QCOMPARE(ui_->ShownDialogs().back().InitialDir, favorites[static_cast<std::size_t>(row)]);
  }

  void KeysMoveTheSelectionAndTheButtonsFollow() {
    Show({"/a", "/b"});
    ClickRow(0);
    // The selection moves here without a click, so the buttons must follow the selection itself
    // and not the mouse.
    QTest::keyClick(NamedChild<QListWidget>(*dialog_, "ListBox1"), Qt::Key_Down);
    QCOMPARE(NamedChild<QListWidget>(*dialog_, "ListBox1")->currentRow(), 1);
    QCOMPARE(ButtonStates(), QStringLiteral("1110"));
  }

  void TakingTheSelectionAwayDisablesItsButtons() {
    TFavDialog& d = Show({"/a", "/b"});
    ClickRow(0);
    // A click with Ctrl on a selected row takes its selection away and puts no other in its place.
    ClickRow(0, Qt::ControlModifier);
    QVERIFY(NamedChild<QListWidget>(d, "ListBox1")->selectedItems().isEmpty());
    QCOMPARE(ButtonStates(), QStringLiteral("0000"));
  }

  void MovingDownAndUpSwapsAndFollowsTheEntry() {
    TFavDialog& d = Show({"/a", "/b", "/c"});
    ClickRow(0);
    // The selection has to travel with the entry: /a moves to row 1 and, with the next click, to
    // row 2. Had it stayed on row 0, the second click would move /b down and restore the first
    // order.
    QTest::mouseClick(NamedChild<QPushButton>(d, "Button5"), Qt::LeftButton);
    QCOMPARE(renamer_->Favorites(), (Favorites{"/b", "/a", "/c"}));
    QCOMPARE(Rows(), Texts(renamer_->Favorites()));
    QCOMPARE(NamedChild<QListWidget>(d, "ListBox1")->selectedItems(),
             QList<QListWidgetItem*>{NamedChild<QListWidget>(d, "ListBox1")->item(1)});
    QCOMPARE(ButtonStates(), QStringLiteral("1111"));
    QTest::mouseClick(NamedChild<QPushButton>(d, "Button5"), Qt::LeftButton);
    QCOMPARE(renamer_->Favorites(), (Favorites{"/b", "/c", "/a"}));
    QCOMPARE(ButtonStates(), QStringLiteral("1110"));
    // Two steps up bring /a from row 2 back to row 0, where "↑" is disabled again.
    QTest::mouseClick(NamedChild<QPushButton>(d, "Button4"), Qt::LeftButton);
    QTest::mouseClick(NamedChild<QPushButton>(d, "Button4"), Qt::LeftButton);
    QCOMPARE(renamer_->Favorites(), (Favorites{"/a", "/b", "/c"}));
    QCOMPARE(Rows(), Texts(renamer_->Favorites()));
    QCOMPARE(NamedChild<QListWidget>(d, "ListBox1")->selectedItems(),
             QList<QListWidgetItem*>{NamedChild<QListWidget>(d, "ListBox1")->item(0)});
    QCOMPARE(ButtonStates(), QStringLiteral("1101"));
  }

  void RemovingTakesTheEntryOut() {
    TFavDialog& d = Show({"/a", "/b", "/c"});
    ClickRow(1);
    QTest::mouseClick(NamedChild<QPushButton>(d, "Button2"), Qt::LeftButton);
    QCOMPARE(renamer_->Favorites(), (Favorites{"/a", "/c"}));
    QCOMPARE(Rows(), Texts(renamer_->Favorites()));
    // The entry after the removed one moves up to row 1 but is not selected, so a second click on
    // "削除" cannot take it out by accident.
    QVERIFY(NamedChild<QListWidget>(d, "ListBox1")->selectedItems().isEmpty());
    QCOMPARE(ButtonStates(), QStringLiteral("0000"));
  }

  void RemovingTheOnlyEntryLeavesAnEmptyList() {
    TFavDialog& d = Show({"/only"});
    ClickRow(0);
    QTest::keyClick(&d, Qt::Key_R, Qt::AltModifier);  // "削除(&R)", clicked after its animation
    // The shortcut presses the button and the click follows a little later, so the check is
    // repeated until the entry is gone. The lines below rely on that wait.
    QTRY_VERIFY(renamer_->Favorites().empty());
    QCOMPARE(NamedChild<QListWidget>(d, "ListBox1")->count(), 0);
    QCOMPARE(ButtonStates(), QStringLiteral("0000"));
    QVERIFY(NamedChild<QPushButton>(d, "Button1")->isEnabled());
  }

  void AddingAppendsTheFolderOfTheChosenFile() {
    std::string file = dir_->CreateFile("picked.txt");
    TFavDialog& d = Show({"/a", "/b"});
    ClickRow(1);
    // The first dialog returns a file, whose folder is appended; the second is cancelled and must
    // append nothing.
    ui_->ExpectFileDialog(file).ExpectFileDialog(std::nullopt);
    QTest::mouseClick(NamedChild<QPushButton>(d, "Button1"), Qt::LeftButton);
    QTest::mouseClick(NamedChild<QPushButton>(d, "Button1"), Qt::LeftButton);  // cancelled
    QCOMPARE(renamer_->Favorites(), (Favorites{"/a", "/b", dir_->Path()}));
    QCOMPARE(Rows(), Texts(renamer_->Favorites()));
    // The last entry stays selected and "↓" stays as it was.
    QCOMPARE(NamedChild<QListWidget>(d, "ListBox1")->selectedItems(),
             QList<QListWidgetItem*>{NamedChild<QListWidget>(d, "ListBox1")->item(1)});
    // The states date from the click, when row 1 was the last of two. Appending a third entry
    // leaves the selection and these states alone.
    QCOMPARE(ButtonStates(), QStringLiteral("1110"));
    QCOMPARE(ui_->ShownDialogs().front().InitialDir, std::string("/b"));
  }

  void EditingReplacesTheTextInPlace() {
    std::string from = dir_->CreateDir("from");
    std::string file = dir_->CreateFile("to.txt");
    TFavDialog& d = Show({"/a", from, "/c"});
    ClickRow(1);
    // The cancelled edit comes first, so the check after it can still find the old entry in place.
    ui_->ExpectFileDialog(std::nullopt).ExpectFileDialog(file);
    QTest::mouseClick(NamedChild<QPushButton>(d, "Button3"), Qt::LeftButton);  // cancelled
    QCOMPARE(renamer_->Favorites(), (Favorites{"/a", from, "/c"}));
    QTest::mouseClick(NamedChild<QPushButton>(d, "Button3"), Qt::LeftButton);
    QCOMPARE(renamer_->Favorites(), (Favorites{"/a", dir_->Path(), "/c"}));
    QCOMPARE(Rows(), Texts(renamer_->Favorites()));
    QCOMPARE(ButtonStates(), QStringLiteral("1111"));
    // Both dialogs open in the old folder, since the entry is replaced only after the second one
    // has returned. They must also name the favourites editor as their window and ask for a
    // favourite folder.
    for (const auto& shown : ui_->ShownDialogs()) {
      QCOMPARE(shown.InitialDir, from);
      QCOMPARE(shown.Purpose, FilePurpose::FavoriteFolder);
      QCOMPARE(shown.Window, Owner::FavoritesEditor);
    }
  }

  void FoldersWithLineBreaksAreRefused() {
    std::string odd = dir_->CreateDir("two\nlines");
    std::string file = dir_->CreateFile("two\nlines/in.txt");
    TFavDialog& d = Show({"/a"});
    ClickRow(0);
    // The queue follows the three actions below: a dialog and a warning for "追加", the same for
    // "編集", and a single warning for the drop, although two of its three items are refused.
    ui_->ExpectFileDialog(file)
        .ExpectMessageBox(kLineBreakText, u"警告", Buttons::Ok, Icon::Warning, Answer::Ok, Owner::FavoritesEditor)
        .ExpectFileDialog(file)
        .ExpectMessageBox(kLineBreakText, u"警告", Buttons::Ok, Icon::Warning, Answer::Ok, Owner::FavoritesEditor)
        .ExpectMessageBox(kLineBreakText, u"警告", Buttons::Ok, Icon::Warning, Answer::Ok, Owner::FavoritesEditor);
    QTest::mouseClick(NamedChild<QPushButton>(d, "Button1"), Qt::LeftButton);
    QTest::mouseClick(NamedChild<QPushButton>(d, "Button3"), Qt::LeftButton);
    Drop({file, odd, dir_->CreateFile("plain.txt")});  // one warning for the drop
    // The refused folders leave no trace: /a is not replaced by the edit, and the plain file of
    // the mixed drop still adds its folder.
    QCOMPARE(renamer_->Favorites(), (Favorites{"/a", dir_->Path()}));
    QCOMPARE(Rows(), Texts(renamer_->Favorites()));
  }

  void DroppedFilesAddTheirFolderEachTime() {
    std::string folder = dir_->CreateDir("photos");
    std::vector<std::string> files = {dir_->CreateFile("photos/1.jpg"), dir_->CreateFile("photos/2.jpg"),
                                      dir_->CreateFile("photos/3.jpg")};
    TFavDialog& d = Show({"/a"});
    Drop(files);
    // Three files from one folder give three equal entries: repeated favourites are not merged.
    QCOMPARE(renamer_->Favorites(), (Favorites{"/a", folder, folder, folder}));
    QCOMPARE(Rows(), Texts(renamer_->Favorites()));
    // Nothing was selected before the drop, and the new entries are not selected either.
    QCOMPARE(ButtonStates(), QStringLiteral("0000"));
    QVERIFY(d.isVisible());
  }

  void DroppedFolderAddsItselfAndMissingItemsAreSkipped() {
    std::string folder = dir_->CreateDir("music");
    std::string file = dir_->CreateFile("notes.txt");
    TFavDialog& d = Show({});
    // A folder is added as itself and a file as the folder around it. The missing path is skipped
    // without a warning and does not stop the items after it; the root comes through as "/".
    Drop({*dir_ / "gone", folder, file, "/"});
    QCOMPARE(renamer_->Favorites(), (Favorites{folder, dir_->Path(), "/"}));
    QCOMPARE(Rows(), Texts(renamer_->Favorites()));
    // Anywhere on the editor, buttons included.
    Drop({folder}, NamedChild<QPushButton>(d, "Button1"));
    Drop({folder}, NamedChild<QPushButton>(d, "OKBtn"));
    // Three entries from the first drop and one from each of the two drops on buttons make five.
    QCOMPARE(renamer_->Favorites().size(), 5u);
  }

  void ClosingInAnyWayKeepsEveryChange() {
    std::string file = dir_->CreateFile("x.txt");
    TFavDialog& d = Show({"/a", "/b", "/c"});
    ClickRow(0);
    // The steps run like this: removing /a leaves /b, /c; moving /b down gives /c, /b; adding
    // appends the folder of the file. Row 0 has to be clicked again because removing clears the
    // selection.
    QTest::mouseClick(NamedChild<QPushButton>(d, "Button2"), Qt::LeftButton);
    ClickRow(0);
    QTest::mouseClick(NamedChild<QPushButton>(d, "Button5"), Qt::LeftButton);
    ui_->ExpectFileDialog(file);
    QTest::mouseClick(NamedChild<QPushButton>(d, "Button1"), Qt::LeftButton);
    const Favorites changed = {"/c", "/b", dir_->Path()};
    QCOMPARE(renamer_->Favorites(), changed);

    QVERIFY(d.close());  // the close box
    QVERIFY(!d.isVisible());
    // The changes were already in Renamer before the window closed, so closing without OK must not
    // take them back.
    QCOMPARE(renamer_->Favorites(), changed);

    d.show();
    d.activateWindow();
    // The Return key below needs the focus, so the test waits until the dialog shown again is
    // active.
    QVERIFY(QTest::qWaitForWindowActive(&d));
    QCOMPARE(Rows(), Texts(changed));
    NamedChild<QListWidget>(d, "ListBox1")->setFocus();
    // The list leaves Return to the dialog, which presses OKBtn; that is why the result below is
    // Accepted.
    QTest::keyClick(NamedChild<QListWidget>(d, "ListBox1"), Qt::Key_Return);  // the default button
    QVERIFY(!d.isVisible());
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QCOMPARE(renamer_->Favorites(), changed);
  }
};

}  // namespace vask

// Provides main with a QApplication. The include after it brings in the moc code for this class,
// needed here because Q_OBJECT stands in a .cpp file; without it the program would not link.
QTEST_MAIN(vask::FavDialogTest)
#include "fav_dialog_test.moc"
