// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/favorites/favorites_menu.h"

#include <QAction>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace vask {
namespace {

// A favourites submenu with its four fixed items, reporting chosen entries.
struct MenuUnderTest {
  // The separator counts as an item, so three actions and one separator make the four that
  // kFixedFavoritesMenuItems has to match. They are kept in `fixed` so that a test can tell
  // whether a rebuild left these very objects in place.
  MenuUnderTest() {
    menu.addAction(QStringLiteral("お気に入りの追加(&A)"));
    menu.addAction(QStringLiteral("現在のフォルダを追加(&N)"));
    menu.addAction(QStringLiteral("お気に入りの整理(&E)"));
    menu.addSeparator();
    fixed = menu.actions();
  }
  void Rebuild(const std::vector<std::string>& favorites) {
    // The callback holds `this`, so the struct must outlive any use of the menu.
    RebuildFavoritesMenu(&menu, favorites, [this](int i) { chosen.push_back(i); });
  }
  // With many favourites, the last of these is the submenu for the rest and not a favourite.
  QList<QAction*> Entries() const { return menu.actions().mid(kFixedFavoritesMenuItems); }
  void OpenAndClick(QAction* entry) {
    // The menu has to be on screen before the click, because the click is aimed at the place the
    // entry has in the laid-out menu.
    menu.popup(QPoint(0, 0));
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(entry).center());
  }

  QMenu menu;
  QList<QAction*> fixed;
  std::vector<int> chosen;
};

}  // namespace

// Each test slot builds its own MenuUnderTest, so no entries or chosen indexes pass from one test
// to the next.
class FavoritesMenuTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void EntriesFollowTheFixedItemsInOrder() {
    testing::TempDir dir;
    std::string a = dir.CreateDir("a"), b = dir.CreateDir("b");
    MenuUnderTest m;
    m.Rebuild({b, a, b});
    // This compares QAction pointers, so fixed items that were deleted and made again with the
    // same texts would fail.
    QCOMPARE(m.menu.actions().mid(0, kFixedFavoritesMenuItems), m.fixed);
    QStringList texts;
    for (QAction* entry : m.Entries()) texts << entry->text();
    QCOMPARE(texts, (QStringList{QString::fromStdString(b), QString::fromStdString(a), QString::fromStdString(b)}));

    // Going from three entries to one shows that a rebuild removes the old entries instead of
    // adding to them.
    m.Rebuild({a});
    QCOMPARE(m.menu.actions().mid(0, kFixedFavoritesMenuItems), m.fixed);
    QCOMPARE(m.Entries().size(), 1);
    QCOMPARE(m.Entries()[0]->text(), QString::fromStdString(a));
    m.Rebuild({});
    QCOMPARE(m.menu.actions(), m.fixed);
  }

  void OnlyExistingFoldersAreEnabled() {
    testing::TempDir dir;
    std::string folder = dir.CreateDir("there");
    std::string file = dir.CreateFile("file.txt");
    MenuUnderTest m;
    // In order: a folder, a missing path, an empty entry and a regular file. Those that cannot be
    // opened as folders stay in the menu, disabled, so that positions still match the list.
    m.Rebuild({folder, dir / "gone", "", file});
    QList<QAction*> entries = m.Entries();
    QCOMPARE(entries.size(), 4);
    QVERIFY(entries[0]->isEnabled());
    QVERIFY(!entries[1]->isEnabled());
    QVERIFY(!entries[2]->isEnabled());
    QCOMPARE(entries[2]->text(), QString());
    QVERIFY(!entries[3]->isEnabled());
  }

  void ChoosingAnEntryReportsItsIndex() {
    testing::TempDir dir;
    std::string a = dir.CreateDir("a"), b = dir.CreateDir("b");
    MenuUnderTest m;
    m.Rebuild({a, dir / "gone", b});
    // The index is the place in the whole list, disabled entries included: b is reported as 2, not
    // 1.
    m.OpenAndClick(m.Entries()[2]);
    m.OpenAndClick(m.Entries()[1]);  // disabled: nothing is reported
    // A click on a disabled entry does not close the menu, so it is hidden before it is opened
    // again.
    m.menu.hide();
    m.OpenAndClick(m.Entries()[0]);
    QCOMPARE(m.chosen, (std::vector<int>{2, 0}));
  }

  // A menu of 100,000 favourites opens within the screen: the entries that
  // fit, then a submenu that counts the rest and shows the next of them.
  void ManyFavoritesShowAScreenfulAndCountTheRest() {
    testing::TempDir dir;
    std::vector<std::string> favorites(100'000, dir.CreateDir("there"));
    favorites[2] = dir / "gone";
    MenuUnderTest m;
    m.Rebuild(favorites);
    const QList<QAction*> entries = m.Entries();
    // The last entry is the submenu, so it is not counted. With 41 entries, 40 favourites are
    // shown and the title counts 99,960.
    const auto shown = static_cast<int>(entries.size()) - 1;
    QVERIFY(shown > 1);
    QVERIFY(m.menu.sizeHint().height() <= m.menu.screen()->availableGeometry().height());
    QMenu* rest = entries.last()->menu();
    QVERIFY(rest);
    QCOMPARE(rest->title(), QStringLiteral("ほか %1 件").arg(100'000 - shown));
    QVERIFY(entries[0]->isEnabled() && !entries[2]->isEnabled());

    m.menu.popup(QPoint(0, 0));
    QVERIFY(QTest::qWaitForWindowExposed(&m.menu));
    // The submenu is opened by keyboard as a user would, and its entries are read only once it is
    // on screen.
    m.menu.setActiveAction(entries.last());
    QTest::keyClick(&m.menu, Qt::Key_Right);
    QVERIFY(QTest::qWaitForWindowExposed(rest));
    const QList<QAction*> next = rest->actions();
    QVERIFY(next.size() > 2 && next.last()->menu());
    // The next submenu counts what is left after both screens: with 40 favourites on each, 99,920.
    QCOMPARE(next.last()->menu()->title(), QStringLiteral("ほか %1 件").arg(100'000 - shown - (next.size() - 1)));
    // Indexes run on through the submenus. With 40 shown in the first menu, the second entry here
    // is favourite 41, counted from 0.
    next[1]->trigger();
    QCOMPARE(m.chosen, (std::vector<int>{shown + 1}));
    m.menu.hide();
  }

  // An "&" in a folder name is shown as it is and is no access key.
  void AmpersandIsNoAccessKey() {
    testing::TempDir dir;
    std::string folder = dir.CreateDir("R&y");
    MenuUnderTest m;
    m.Rebuild({folder});
    QAction* entry = m.Entries()[0];
    // Qt takes a single "&" as the mark of an access key and shows "&&" as one "&", so "R&y" must
    // become "R&&y".
    QCOMPARE(entry->text(), QString::fromStdString(folder).replace("&", "&&"));
    QSignalSpy triggered(entry, &QAction::triggered);
    m.menu.popup(QPoint(0, 0));
    QVERIFY(QTest::qWaitForWindowExposed(&m.menu));
    // Y would be the access key if the "&" were not doubled. The fixed items use A, N and E, so
    // nothing else answers to it.
    QTest::keyClick(&m.menu, Qt::Key_Y);
    QCOMPARE(triggered.count(), 0);
    QVERIFY(m.chosen.empty());
  }
};

}  // namespace vask

QTEST_MAIN(vask::FavoritesMenuTest)
#include "favorites_menu_test.moc"
