// SPDX-License-Identifier: GPL-3.0-or-later
// "フォルダを開く" as the desktop sees it: the file manager on the session bus
// (here a stand-in registered by the test on a private bus) is asked to show
// the files; without one, the default opener of folders opens the folder,
// unless that opener is this program.

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFileInfo>
#include <QGuiApplication>
#include <QObject>
#include <QStringList>
#include <QtTest>

#include <string>

#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "ui/kit/file_manager.h"

using vask::testing::ScopedEnv;
using vask::testing::TempDir;

namespace {

const QString kService = QStringLiteral("org.freedesktop.FileManager1");
const QString kPath = QStringLiteral("/org/freedesktop/FileManager1");
const std::string kThisProgram = "io.github.vaskrenamer.VaskRenamer";

// Stands in for a file manager: records what it is asked to show.
class FakeFileManager : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

 public:
  QStringList shown;

 public Q_SLOTS:
  void ShowItems(const QStringList& uris, const QString& startup_id) {
    Q_UNUSED(startup_id);
    shown += uris;
  }
};

// A desktop of no known kind whose associations live in `root`: applications
// in root/data/applications, defaults in root/config/mimeapps.list. It names
// a display, without which xdg-open starts no graphical opener; the openers
// here need none.
class Desktop {
 public:
  explicit Desktop(const TempDir& root) : root_(root) {
    env_.Set("DISPLAY", ":99")
        .Set("XDG_DATA_HOME", root / "data")
        .Set("XDG_DATA_DIRS", root / "data")
        .Set("XDG_CONFIG_HOME", root / "config")
        .Set("XDG_CONFIG_DIRS", root / "config");
    for (const char* name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID",
                             "XDG_SESSION_DESKTOP", "BROWSER"}) {
      env_.Set(name, std::nullopt);
    }
    root.CreateDir("config");
  }

  // Makes the application `id` (without ".desktop") the default opener of
  // folders; it touches `marker` when started.
  void SetFolderOpener(const std::string& id, const std::string& marker) const {
    root_.CreateFile("data/applications/" + id + ".desktop",
                     "[Desktop Entry]\nType=Application\nName=Opener\nExec=touch " + marker + "\n");
    root_.CreateFile("config/mimeapps.list", "[Default Applications]\ninode/directory=" + id + ".desktop\n");
  }

 private:
  const TempDir& root_;
  ScopedEnv env_;
};

}  // namespace

class FileManagerTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() {
    QVERIFY2(QDBusConnection::sessionBus().isConnected(), "the test runs on a session bus of its own");
    // A file manager installed on the machine must not answer in place of
    // the stand-in: the bus activates no service at all.
    const QStringList activatable = QDBusConnection::sessionBus().interface()->activatableServiceNames();
    QVERIFY2(!activatable.contains(kService), "the test's bus would start an installed file manager");
    QGuiApplication::setDesktopFileName(QString::fromStdString(kThisProgram));
  }

  void cleanup() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterObject(kPath);
    bus.unregisterService(kService);
  }

  void aFileManagerOnTheBusSelectsTheFiles() {
    TempDir root;
    Desktop desktop(root);
    desktop.SetFolderOpener("folder-opener", root / "opened");
    const std::string a = root.CreateFile("photos/a b.jpg");
    const std::string b = root.CreateFile("photos/日本.jpg");
    FakeFileManager file_manager;
    QDBusConnection bus = QDBusConnection::sessionBus();
    QVERIFY(bus.registerObject(kPath, &file_manager, QDBusConnection::ExportAllSlots));
    QVERIFY(bus.registerService(kService));

    QVERIFY(vask::ShowInFileManager({QString::fromStdString(a), QString::fromStdString(b)}));
    const QString photos = QUrl::fromLocalFile(QString::fromStdString(root / "photos")).toString();
    QCOMPARE(file_manager.shown,
             (QStringList{photos + QStringLiteral("/a%20b.jpg"), photos + QStringLiteral("/%E6%97%A5%E6%9C%AC.jpg")}));
    QVERIFY(!QFileInfo::exists(QString::fromStdString(root / "opened")));  // the folder opener stays out
  }

  void withoutAFileManagerTheFolderOpenerOpensTheFolder() {
    TempDir root;
    Desktop desktop(root);
    desktop.SetFolderOpener("folder-opener", root / "opened");
    QCOMPARE(vask::DefaultFolderOpener(), QStringLiteral("folder-opener.desktop"));
    const std::string file = root.CreateFile("photos/a.jpg");

    QVERIFY(vask::ShowInFileManager({QString::fromStdString(file)}));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(QString::fromStdString(root / "opened")), 30000);
  }

  void theFolderOpenerIsNeverThisProgram() {
    TempDir root;
    Desktop desktop(root);
    desktop.SetFolderOpener(kThisProgram, root / "opened");
    QCOMPARE(vask::DefaultFolderOpener(), QString::fromStdString(kThisProgram + ".desktop"));
    const std::string file = root.CreateFile("photos/a.jpg");

    QVERIFY(!vask::ShowInFileManager({QString::fromStdString(file)}));
    QVERIFY(!vask::OpenWithFolderOpener({QString::fromStdString(root / "photos")}));
  }

  void withNeitherNothingShowsTheFolder() {
    TempDir root;
    Desktop desktop(root);
    QCOMPARE(vask::DefaultFolderOpener(), QString());
    QVERIFY(!vask::ShowInFileManager({QString::fromStdString(root.CreateFile("photos/a.jpg"))}));
  }
};

QTEST_MAIN(FileManagerTest)
#include "file_manager_test.moc"
