// SPDX-License-Identifier: GPL-3.0-or-later
// The Qt interaction driven as a person would: buttons clicked, keys pressed,
// names typed into the file dialog, items picked from the popup.

#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

#include "core/platform/file_identity.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/when_shown.h"
#include "ui/kit/qt_interaction.h"

using vask::Answer;
using vask::Buttons;
using vask::FileDialog;
using vask::Icon;
using vask::Owner;
using vask::ShellAction;
using vask::testing::ScopedEnv;
using vask::testing::TempDir;
using vask::testing::WhenShown;

// Opens the dialogs of QtInteraction for real and operates them from inside. A call that shows a
// dialog returns once the dialog is closed, so a test first registers a WhenShown callback, then
// makes the call, and the callback reads the dialog into local variables and answers it. After the
// call the test compares those locals, the returned value and, where files matter, what lies in a
// temporary folder. The table-driven tests fetch their rows from the slot of the same name ending
// in _data, and the metatype declarations let the enums be columns there.
Q_DECLARE_METATYPE(Buttons)
Q_DECLARE_METATYPE(Answer)
Q_DECLARE_METATYPE(Icon)
Q_DECLARE_METATYPE(ShellAction)

namespace {

// Fails the test when a message box shows up while `scope` runs, and closes
// it and the dialogs under it, as a question nobody expected would.
void FailOnAnyMessageBox(const std::function<void()>& scope) {
  // Once set it stays set, and it is read after the timer has stopped, when the scope has
  // returned.
  bool asked = false;
  // A box without anyone to answer it would keep the scope waiting for ever. The timer still fires
  // then, because an open dialog runs its own event loop.
  QTimer guard;
  QObject::connect(&guard, &QTimer::timeout, [&asked] {
    QWidget* modal = QApplication::activeModalWidget();
    if (qobject_cast<QMessageBox*>(modal)) asked = true;
    // A file dialog on its own is left alone. After a message box was seen, one tick rejects the
    // box and a later one the file dialog that becomes the active modal widget, so that the scope
    // can return.
    if (asked && qobject_cast<QDialog*>(modal)) qobject_cast<QDialog*>(modal)->reject();
  });
  guard.start(10);
  scope();
  guard.stop();
  // A failure here returns from this helper alone: it is recorded, and the calling test goes on to
  // its own checks.
  QVERIFY2(!asked, "an unexpected message box was shown");
}

// Sorted, because the order of buttons() is not what the tests check. Expected lists must be
// written in sorted order too: "OK" before "キャンセル", and "いいえ" before "はい".
QStringList ButtonTexts(QMessageBox* box) {
  QStringList texts;
  for (QAbstractButton* button : box->buttons()) texts.append(button->text());
  texts.sort();
  return texts;
}

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// Types `text` into `widget` one key at a time, Japanese letters included.
void Type(QWidget* widget, const QString& text) {
  // The letter travels as the text of the key event, so no key code is needed for it. Each QChar
  // becomes one press and release.
  for (QChar c : text) QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Types `name` into the file name box of `dialog` in place of what is there,
// and presses Enter.
void TypeFileName(QFileDialog* dialog, const QString& name) {
  // The dialog may have been rejected already, as when the open dialog's list never gets its
  // selection; there is nothing left to type into then.
  if (!dialog->isVisible()) return;
  // The object name Qt gives the line edit in its own dialog widget, so this depends on Qt's
  // dialog being shown and not one of the desktop's.
  auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  // Focus takes effect in the active window, so the dialog is activated before the line edit asks
  // for it.
  QApplication::setActiveWindow(dialog);
  edit->setFocus();
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Backspace);
  Type(edit, name);
  // Return is delivered synchronously. If the dialog asks before replacing a file, the box opens
  // and is answered inside this call, so its callback must be registered before the name is typed.
  QTest::keyClick(edit, Qt::Key_Return);
}

}  // namespace

// QTest runs the private slots as tests. No interaction is shared between them, so an owner window
// set in one test cannot reach another.
class QtInteractionTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Every set of buttons has one row per button and one for closing the box with Escape, which
  // must give the answer that changes least: Cancel for OK/Cancel, No for Yes/No, and Ok where
  // there is nothing else.
  void messageBoxShowsTextsAndAnswersTheClickedButton_data() {
    QTest::addColumn<Buttons>("buttons");
    QTest::addColumn<QString>("click");  // a button label, or "Escape"
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<Answer>("answer");
    QStringList ok{Text("OK")};
    QStringList ok_cancel{Text("OK"), Text("キャンセル")};
    QStringList yes_no{Text("いいえ"), Text("はい")};
    QTest::newRow("ok") << Buttons::Ok << Text("OK") << ok << Answer::Ok;
    QTest::newRow("ok closed") << Buttons::Ok << Text("Escape") << ok << Answer::Ok;
    QTest::newRow("ok of ok/cancel") << Buttons::OkCancel << Text("OK") << ok_cancel << Answer::Ok;
    QTest::newRow("cancel") << Buttons::OkCancel << Text("キャンセル") << ok_cancel << Answer::Cancel;
    QTest::newRow("ok/cancel closed") << Buttons::OkCancel << Text("Escape") << ok_cancel << Answer::Cancel;
    QTest::newRow("yes") << Buttons::YesNo << Text("はい") << yes_no << Answer::Yes;
    QTest::newRow("no") << Buttons::YesNo << Text("いいえ") << yes_no << Answer::No;
    QTest::newRow("yes/no closed") << Buttons::YesNo << Text("Escape") << yes_no << Answer::No;
  }

  void messageBoxShowsTextsAndAnswersTheClickedButton() {
    QFETCH(Buttons, buttons);
    QFETCH(QString, click);
    QFETCH(QStringList, labels);
    QFETCH(Answer, answer);
    QWidget window;
    window.show();
    vask::QtInteraction interaction;
    // Registered before the box is shown, so that the box can take the window as its parent.
    interaction.SetOwnerWindow(Owner::MainWindow, &window);

    QString text, title;
    QStringList shown_labels;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QWidget* parent = nullptr;
    // The callback just copies values and answers the box. The comparisons wait until the call has
    // returned, so a mismatch cannot leave the box open.
    WhenShown<QMessageBox>([&](QMessageBox* box) {
      text = box->text();
      title = box->windowTitle();
      shown_labels = ButtonTexts(box);
      icon = box->icon();
      parent = box->parentWidget();
      // "Escape" is not a label but stands for closing the box without a button.
      if (click == u"Escape") {
        QTest::keyClick(box, Qt::Key_Escape);
        return;
      }
      for (QAbstractButton* button : box->buttons()) {
        if (button->text() == click) QTest::mouseClick(button, Qt::LeftButton);
      }
    });
    Answer got =
        interaction.MessageBox(Owner::MainWindow, u"ファイルが存在しません。", u"エラー", buttons, Icon::Error);

    QCOMPARE(got, answer);
    QCOMPARE(text, Text("ファイルが存在しません。"));
    QCOMPARE(title, Text("エラー"));
    QCOMPARE(shown_labels, labels);
    QCOMPARE(icon, QMessageBox::Critical);
    QCOMPARE(parent, &window);
  }

  void messageBoxFirstButtonIsTheDefault() {
    vask::QtInteraction interaction;
    // Return presses whichever button is the default, so the answer Yes tells that it is the first
    // of the Yes/No pair.
    WhenShown<QMessageBox>([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); });
    QCOMPARE(interaction.MessageBox(Owner::None, u"?", u"確認", Buttons::YesNo, Icon::Question), Answer::Yes);
  }

  void messageBoxIcons_data() {
    QTest::addColumn<Icon>("icon");
    QTest::addColumn<QMessageBox::Icon>("shown");
    QTest::newRow("none") << Icon::None << QMessageBox::NoIcon;
    QTest::newRow("error") << Icon::Error << QMessageBox::Critical;
    QTest::newRow("warning") << Icon::Warning << QMessageBox::Warning;
    QTest::newRow("information") << Icon::Information << QMessageBox::Information;
    QTest::newRow("question") << Icon::Question << QMessageBox::Question;
  }

  void messageBoxIcons() {
    QFETCH(Icon, icon);
    QFETCH(QMessageBox::Icon, shown);
    vask::QtInteraction interaction;
    QMessageBox::Icon got = QMessageBox::NoIcon;
    WhenShown<QMessageBox>([&](QMessageBox* box) {
      got = box->icon();
      QTest::keyClick(box, Qt::Key_Return);
    });
    interaction.MessageBox(Owner::None, u"x", u"結果", Buttons::Ok, icon);
    QCOMPARE(got, shown);
  }

  void ownerNoneAndDestroyedOwnerGiveABoxWithoutParent() {
    vask::QtInteraction interaction;
    auto window = std::make_unique<QWidget>();
    interaction.SetOwnerWindow(Owner::TableEditor, window.get());
    // Owner::None stays without a window even when one is set for it, while the same window is
    // kept for the table editor.
    interaction.SetOwnerWindow(Owner::None, window.get());
    QCOMPARE(interaction.OwnerWindow(Owner::TableEditor), window.get());
    QCOMPARE(interaction.OwnerWindow(Owner::None), nullptr);
    // The interaction does not own the window. Once the window is destroyed, the lookup must give
    // null and not the old address.
    window.reset();
    QCOMPARE(interaction.OwnerWindow(Owner::TableEditor), nullptr);

    // The parent starts out non-null, so the final check for null passes only if the callback ran
    // and found a box without parent.
    QWidget sentinel;
    QWidget* parent = &sentinel;
    WhenShown<QMessageBox>([&](QMessageBox* box) {
      parent = box->parentWidget();
      QTest::keyClick(box, Qt::Key_Return);
    });
    interaction.MessageBox(Owner::TableEditor, u"x", u"情報", Buttons::Ok, Icon::Information);
    QCOMPARE(parent, nullptr);
  }

  void showMessageHasTheProgramTitleAndOk() {
    // The title passed here is what ShowMessage puts on its box, since that call takes no title of
    // its own.
    vask::QtInteraction interaction(Text("ヴァスク"));
    QString text, title;
    QStringList labels;
    WhenShown<QMessageBox>([&](QMessageBox* box) {
      text = box->text();
      title = box->windowTitle();
      labels = ButtonTexts(box);
      QTest::mouseClick(box->buttons().first(), Qt::LeftButton);
    });
    interaction.ShowMessage(u"Invalid file name.");
    QCOMPARE(text, Text("Invalid file name."));
    QCOMPARE(title, Text("ヴァスク"));
    QCOMPARE(labels, QStringList{Text("OK")});
  }

  // The filter is a list of description|pattern pairs, and Qt wants "description (patterns)"
  // joined by ";;". So "Tables|*.vsk|All|*.*" becomes "Tables (*.vsk);;All (*)".
  void nameFilters_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("qt");
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("one pair") << Text("テーブルファイル(*.vsk)|*.vsk") << Text("テーブルファイル(*.vsk) (*.vsk)");
    // The pattern *.* turns into *, as the wildcard *.* would leave out names without a dot. The
    // description keeps its own "(*.*)" untouched.
    QTest::newRow("every file") << Text("すべてのファイル(*.*)|*.*") << Text("すべてのファイル(*.*) (*)");
    QTest::newRow("two pairs") << "Tables|*.vsk|All|*.*"
                               << "Tables (*.vsk);;All (*)";
    // Semicolons become single spaces, and the blank before "*.md" is not doubled.
    QTest::newRow("patterns joined by ;") << "Text|*.txt;*.log; *.md"
                                          << "Text (*.txt *.log *.md)";
    // A last description without its pattern is dropped, and the pairs before it still count.
    QTest::newRow("description without pattern") << "Tables|*.vsk|Lonely"
                                                 << "Tables (*.vsk)";
  }

  void nameFilters() {
    QFETCH(QString, filter);
    QFETCH(QString, qt);
    QCOMPARE(vask::QtNameFilters(filter.toStdU16String()), qt);
  }

  void saveDialogAppendsTheSuffixAndAsksBeforeReplacing_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("chosen");  // name in the folder
    QTest::addColumn<bool>("asked");      // whether the dialog asks before replacing
    // No "rules.vsk" exists in the folder, so no question may come up.
    QTest::newRow("suffix added") << "rules"
                                  << "rules.vsk" << false;
    // The typed name already ends in the suffix, which must not be added twice, and the file
    // exists.
    QTest::newRow("existing file, asked") << "old.vsk"
                                          << "old.vsk" << true;
  }

  void saveDialogAppendsTheSuffixAndAsksBeforeReplacing() {
    QFETCH(QString, typed);
    QFETCH(QString, chosen);
    QFETCH(bool, asked);
    TempDir dir;
    std::string folder = dir.CreateDir("テーブル");
    dir.CreateFile("テーブル/old.vsk", "kept");
    vask::QtInteraction interaction;
    FileDialog dialog;
    dialog.Mode = FileDialog::Kind::Save;
    dialog.Filter = u"テーブルファイル(*.vsk)|*.vsk";
    dialog.DefaultExt = u"vsk";
    dialog.InitialDir = folder;

    // Starts as the opposite of the expected mode, so the check below also proves that the
    // callback ran.
    QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
    QStringList filters;
    QString directory;
    bool replace_confirmed = false;
    WhenShown<QFileDialog>([&](QFileDialog* shown) {
      mode = shown->acceptMode();
      filters = shown->nameFilters();
      directory = shown->directory().absolutePath();
      // Must be registered before the name is typed, because the Return at the end of the typing
      // is what opens the box.
      if (asked) {
        WhenShown<QMessageBox>([&](QMessageBox* box) {
          replace_confirmed = true;
          box->button(QMessageBox::Yes)->click();
        });
      }
      TypeFileName(shown, typed);
    });
    bool accepted = false;
    const auto choose = [&] { accepted = interaction.ExecuteFileDialog(Owner::TableEditor, dialog); };
    // The guard would reject the replace question, so it watches just the rows that expect none.
    if (asked) {
      choose();
    } else {
      FailOnAnyMessageBox(choose);
    }

    QVERIFY(accepted);
    QCOMPARE(replace_confirmed, asked);
    QCOMPARE(mode, QFileDialog::AcceptSave);
    QCOMPARE(filters, QStringList{Text("テーブルファイル(*.vsk) (*.vsk)")});
    // The folder is held as bytes and has a Japanese name, so it is decoded the way Qt decodes
    // file names before comparing.
    QCOMPARE(directory, QFile::decodeName(QByteArray::fromStdString(folder)));
    QCOMPARE(dialog.FileName, folder + "/" + chosen.toStdString());
    // Answering Yes merely confirms the name: the dialog itself does not touch the file's content.
    QCOMPARE(dir.Read("テーブル/old.vsk"), std::string("kept"));
  }

  void savingOverAFileCanBeRefused() {
    TempDir dir;
    dir.CreateFile("old.vsk", "kept");
    vask::QtInteraction interaction;
    FileDialog dialog;
    dialog.Mode = FileDialog::Kind::Save;
    dialog.DefaultExt = u"vsk";
    dialog.InitialDir = dir.Path();
    WhenShown<QFileDialog>([&](QFileDialog* shown) {
      // "No" leaves the dialog open for another name; then the user gives up.
      WhenShown<QMessageBox>([shown](QMessageBox* box) {
        box->button(QMessageBox::No)->click();
        // Sent at once, Escape would come while the box is still closing on top of the file
        // dialog. The zero timer lets control return to the dialog's own event loop first, and
        // having the dialog as context drops the timer if the dialog is gone by then.
        QTimer::singleShot(0, shown, [shown] { QTest::keyClick(shown, Qt::Key_Escape); });
      });
      TypeFileName(shown, Text("old.vsk"));
    });
    QVERIFY(!interaction.ExecuteFileDialog(Owner::TableEditor, dialog));
    QCOMPARE(dir.Read("old.vsk"), std::string("kept"));
  }

  // A dialog never opens in /proc, /sys or /dev, nor offers a name there,
  // and tells the type of a file by its name alone, never reading it: some
  // files there wait without end when read.
  void dialogsStayOutOfTheSystemsFoldersAndReadNoFile() {
    TempDir dir;
    // PNG content under a name without a suffix: a type mentioning PNG could come only from
    // reading the file.
    const std::string png = dir.CreateFile("picture", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(64, '\0'));
    vask::QtInteraction interaction;
    for (const std::string& place :
         {std::string("/proc"), std::string("/proc/kmsg"), std::string("/sys/x"), std::string("/dev/zero")}) {
      FileDialog dialog;
      // The folder to open in can come from either field, so both point at the forbidden place.
      dialog.InitialDir = place;
      dialog.FileName = place;
      QString directory, type;
      WhenShown<QFileDialog>([&](QFileDialog* shown) {
        directory = shown->directory().absolutePath();
        // Asks the dialog's own icon provider, which is where the dialog gets its file types from.
        type = shown->iconProvider()->type(QFileInfo(QString::fromStdString(png)));
        shown->reject();
      });
      QVERIFY(!interaction.ExecuteFileDialog(Owner::MainWindow, dialog));
      for (const char* root : {"/proc", "/sys", "/dev"}) QVERIFY2(!directory.startsWith(root), qPrintable(directory));
      QVERIFY2(!type.contains(QStringLiteral("PNG")), qPrintable(type));
    }
  }

  void openDialogProposesTheFileNameAndTakesANameThatDoesNotExist() {
    TempDir dir;
    std::string old = dir.CreateFile("前.vsk");
    vask::QtInteraction interaction;
    FileDialog dialog;
    dialog.DefaultExt = u"vsk";
    // No InitialDir is set: the folder comes from this path, and its last part is proposed in the
    // name box.
    dialog.FileName = old;

    QString proposed;
    WhenShown<QFileDialog>([&](QFileDialog* shown) {
      QCOMPARE(shown->acceptMode(), QFileDialog::AcceptOpen);
      proposed = shown->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
      // A person types once the folder is listed and the proposed file selected.
      auto* list = shown->findChild<QListView*>(QStringLiteral("listView"));
      // The folder is listed asynchronously, and a selection arriving late could disturb the typed
      // name. If it does not arrive in time the dialog is rejected, TypeFileName then does
      // nothing, and the check of the returned value fails instead of the test hanging.
      if (!QTest::qWaitFor([list] { return list->selectionModel()->hasSelection(); })) shown->reject();
      TypeFileName(shown, Text("新しい"));
    });
    QVERIFY(interaction.ExecuteFileDialog(Owner::MainWindow, dialog));
    QCOMPARE(proposed, Text("前.vsk"));
    // The default suffix is added when opening too: "新しい" becomes "新しい.vsk" in the folder of the
    // old file.
    QCOMPARE(dialog.FileName, dir / "新しい.vsk");
    QVERIFY(!vask::files::FileExists(dialog.FileName));
  }

  void cancelledFileDialogKeepsTheFileName() {
    vask::QtInteraction interaction;
    FileDialog dialog;
    dialog.FileName = "/nowhere/x.vsk";
    WhenShown<QFileDialog>([](QFileDialog* shown) { QTest::keyClick(shown, Qt::Key_Escape); });
    QVERIFY(!interaction.ExecuteFileDialog(Owner::MainWindow, dialog));
    // FileName is both input and result, so a cancelled dialog must leave it as the caller set it.
    QCOMPARE(dialog.FileName, std::string("/nowhere/x.vsk"));
  }

  // The letters are the mnemonics marked by & in the item texts, so a row fails if an item loses
  // or changes its letter. Escape picks nothing and gives ShellAction::None.
  void fileActionsPopupOffersTheActionsInOrder_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<ShellAction>("action");
    QTest::newRow("open") << int(Qt::Key_O) << ShellAction::Open;
    QTest::newRow("folder") << int(Qt::Key_F) << ShellAction::ShowInFolder;
    QTest::newRow("copy") << int(Qt::Key_C) << ShellAction::CopyPath;
    QTest::newRow("trash") << int(Qt::Key_D) << ShellAction::MoveToTrash;
    QTest::newRow("dismissed") << int(Qt::Key_Escape) << ShellAction::None;
  }

  void fileActionsPopupOffersTheActionsInOrder() {
    QFETCH(int, key);
    QFETCH(ShellAction, action);
    vask::QtInteraction interaction;
    QStringList items;
    QString default_item;
    WhenShown<QMenu>([&](QMenu* menu) {
      // A separator is noted as "-", so its place just before the trash item is compared along
      // with the texts.
      for (QAction* item : menu->actions()) items.append(item->isSeparator() ? QStringLiteral("-") : item->text());
      default_item = menu->defaultAction() ? menu->defaultAction()->text() : QString();
      QTest::keyClick(menu, static_cast<Qt::Key>(key));
    });
    QCOMPARE(interaction.ChooseShellAction(Owner::MainWindow, {"/tmp/a.txt"}), action);
    QCOMPARE(items, (QStringList{Text("開く(&O)"), Text("フォルダを開く(&F)"), Text("パスをコピー(&C)"), "-",
                                 Text("ごみ箱に移動(&D)")}));
    QCOMPARE(default_item, Text("開く(&O)"));
  }

  void copyPathsPutsOnePathALine() {
    vask::QtInteraction interaction;
    // The third path holds a byte that is not UTF-8 and is left out. The two others are joined by
    // one line feed, with none at the end.
    interaction.CopyPaths({"/tmp/a b.txt", "/tmp/日本.txt", "/tmp/bad\xff.txt"});
    QCOMPARE(QGuiApplication::clipboard()->text(), Text("/tmp/a b.txt\n/tmp/日本.txt"));
  }

  void pathsThatAreNotUtf8AreNeverActedOn() {
    QCOMPARE(vask::QtPath("/tmp/日本.txt"), std::optional<QString>(Text("/tmp/日本.txt")));
    QCOMPARE(vask::QtPath("/tmp/a\xff"), std::nullopt);
    QCOMPARE(vask::QtPath("/tmp/\xed\xa0\x80"), std::nullopt);  // an encoded surrogate
    vask::QtInteraction interaction;
    QVERIFY(!interaction.OpenWithDefaultApplication({"/tmp/a\xff"}));
    // The bad byte is in a folder's name here and the last part is valid, so the whole path has to
    // be checked.
    QVERIFY(!interaction.ShowInFileManager({"/tmp/a\xff/b"}));
  }

  void moveToTrashFollowsTheFreedesktopTrash() {
    TempDir home;
    TempDir work;
    ScopedEnv homeEnv("HOME", home.Path());
    // Points the trash into a temporary folder, so that the test leaves the user's own trash alone
    // and can read the result back.
    ScopedEnv dataEnv("XDG_DATA_HOME", home / "data");
    std::string file = work.CreateFile("古い名前.txt", "content");
    // A name that is not UTF-8 must not be trashed through the valid name Qt
    // would turn it into, which here is another file.
    std::string invalid = work.CreateFile("x\xff.txt", "invalid");
    // These three bytes are U+FFFD, the character that decoding puts in place of the bad byte. A
    // path converted without a check would name this file, not the invalid one.
    std::string lookalike = work.CreateFile("x\xef\xbf\xbd.txt", "lookalike");

    vask::QtInteraction interaction;
    std::vector<std::string> moved = interaction.MoveToTrash({file, invalid, work / "missing.txt"});

    // The result lists what was really moved: the invalid name and the missing file are left out,
    // and neither stops the first from being moved.
    QCOMPARE(moved, std::vector<std::string>{file});
    QVERIFY(!vask::files::FileExists(file));
    QCOMPARE(home.Read("data/Trash/files/古い名前.txt"), std::string("content"));
    // Each trashed file has an info file of the same name plus ".trashinfo", from which a desktop
    // can restore it.
    std::string info = home.Read("data/Trash/info/古い名前.txt.trashinfo");
    QVERIFY2(info.find("[Trash Info]") != std::string::npos, info.c_str());
    QVERIFY2(info.find("Path=") != std::string::npos, info.c_str());
    QVERIFY2(info.find("DeletionDate=") != std::string::npos, info.c_str());
    // Both files must still be in place: the invalid one was refused, and its lookalike was not
    // taken for it.
    QCOMPARE(work.Read("x\xff.txt"), std::string("invalid"));
    QCOMPARE(work.Read("x\xef\xbf\xbd.txt"), std::string("lookalike"));
  }
};

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included here,
// after the definition it refers to.
QTEST_MAIN(QtInteractionTest)
#include "qt_interaction_test.moc"
