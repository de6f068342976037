// SPDX-License-Identifier: GPL-3.0-or-later
// Paths dropped from a file manager, as the text/uri-list bytes arrive, and
// the windows that take them.

#include <QLineEdit>
#include <QMimeData>
#include <QSysInfo>
#include <QtTest>

#include "ui/kit/dropped_paths.h"

using Paths = std::vector<std::string>;
// Tests how the text/uri-list data of a drop becomes local paths, and how a file drop on a widget
// reaches its handler. Rows from droppedPaths_data run one by one through droppedPaths, while the
// other tests build their own drop data. Paths is declared as a metatype because Qt Test keeps the
// columns of a row by their metatype.
Q_DECLARE_METATYPE(Paths)

class DroppedPathsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void droppedPaths_data() {
    QTest::addColumn<QByteArray>("uriList");
    QTest::addColumn<Paths>("paths");
    QTest::newRow("percent-encoded names, in order")
        << QByteArray("file:///tmp/a%20b.txt\r\nfile:///tmp/%E6%97%A5%E6%9C%AC/x\r\n")
        << Paths{"/tmp/a b.txt", "/tmp/日本/x"};
    // A Linux file name is bytes in no fixed encoding, so %FF must stay the byte 0xFF; turned into
    // a replacement character, it would name another file.
    QTest::newRow("bytes that are not UTF-8 stay as they are")
        << QByteArray("file:///tmp/bad%FF.txt\r\n") << Paths{"/tmp/bad\xff.txt"};
    // Lines are split before decoding, so the %0A becomes part of the name and does not end the
    // entry.
    QTest::newRow("percent sign, backslash and line break in a name")
        << QByteArray("file:///tmp/100%25%5Cx%0Ay\r\n") << Paths{"/tmp/100%\\x\ny"};
    QTest::newRow("a folder") << QByteArray("file:///home/user/photos/\r\n") << Paths{"/home/user/photos/"};
    QTest::newRow("localhost is this machine") << QByteArray("file://localhost/tmp/x\r\n") << Paths{"/tmp/x"};
    // The host name differs between machines, so this row is built at run time.
    QTest::newRow("this machine by name")
        << ("file://" + QSysInfo::machineHostName().toUtf8() + "/tmp/x\r\n") << Paths{"/tmp/x"};
    // A foreign entry is skipped by itself; the local file after it is still taken.
    QTest::newRow("another host is not a local path")
        << QByteArray("file://server/etc/passwd\r\nfile:///tmp/y\r\n") << Paths{"/tmp/y"};
    QTest::newRow("web addresses left out")
        << QByteArray("https://example.org/a.txt\r\nfile:///tmp/z\r\n") << Paths{"/tmp/z"};
  }

  void droppedPaths() {
    QFETCH(QByteArray, uriList);
    QFETCH(Paths, paths);
    QMimeData data;
    data.setData(QStringLiteral("text/uri-list"), uriList);
    QCOMPARE(vask::DroppedPaths(&data), paths);
    // Each row has at least one path, so this expects true; noFilesInTheDrop covers the false
    // answer.
    QCOMPARE(vask::HasDroppedFiles(&data), !paths.empty());
  }

  void noFilesInTheDrop() {
    QMimeData text;
    // Plain text is no file drop, even when it looks like a path.
    text.setText(QStringLiteral("/tmp/a.txt"));
    QVERIFY(!vask::HasDroppedFiles(&text));
    QVERIFY(vask::DroppedPaths(&text).empty());
    QMimeData web;
    web.setData(QStringLiteral("text/uri-list"), "https://example.org/\r\n");
    QVERIFY(!vask::HasDroppedFiles(&web));
    QVERIFY(!vask::HasDroppedFiles(nullptr));
  }

  // A file dropped on an entry box goes to the window's handler and is not
  // typed into the box; dropped text is still typed there.
  void fileDropsGoToTheHandlerAndTextDropsToTheBox() {
    QLineEdit box;
    std::vector<Paths> dropped;
    vask::AcceptFileDrops(&box, [&](const Paths& paths) { dropped.push_back(paths); });
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    auto drop = [&](const QMimeData& data) {
      const QPoint at = box.rect().center();
      QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      // The events go to the window, as real drops do, and Qt finds the widget under the point.
      // The enter event must come first, since it settles which widget gets the drop.
      QCoreApplication::sendEvent(box.windowHandle(), &enter);
      QDropEvent event(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      QCoreApplication::sendEvent(box.windowHandle(), &event);
      return enter.isAccepted() && event.isAccepted();
    };
    QMimeData file;
    file.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/rules.vsk"))});
    // The drop carries text beside the URL, which a line edit would accept and type in if the
    // handler did not take the drop first.
    file.setText(QStringLiteral("file:///tmp/rules.vsk"));
    QVERIFY(drop(file));
    QCOMPARE(dropped, std::vector<Paths>{Paths{"/tmp/rules.vsk"}});
    QCOMPARE(box.text(), QString());

    QMimeData text;
    text.setText(QStringLiteral("typed"));
    QVERIFY(drop(text));
    QCOMPARE(dropped.size(), 1u);
    QCOMPARE(box.text(), QStringLiteral("typed"));
  }
};

QTEST_MAIN(DroppedPathsTest)
#include "dropped_paths_test.moc"
