// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/file_manager.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QUrl>

namespace vask {
namespace {

// How long a file manager may take to answer, started by the bus if need be.
constexpr int kFileManagerReplyMs = 10000;
// How long xdg-mime may take to read the desktop's associations.
constexpr int kXdgMimeMs = 5000;

QStringList FoldersOf(const QStringList& files) {
  QStringList folders;
  for (const QString& file : files) {
    const QString folder = QFileInfo(file).absolutePath();
    if (!folders.contains(folder)) folders.append(folder);
  }
  return folders;
}

}  // namespace

bool AskFileManagerToShow(const QStringList& files) {
  Q_ASSERT(!files.isEmpty());
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return false;
  QStringList uris;
  for (const QString& file : files) uris.append(QString::fromLatin1(QUrl::fromLocalFile(file).toEncoded()));
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
  call << uris << QString();  // no startup notification id
  return bus.call(call, QDBus::Block, kFileManagerReplyMs).type() == QDBusMessage::ReplyMessage;
}

QString DefaultFolderOpener() {
  QProcess xdg_mime;
  xdg_mime.start(QStringLiteral("xdg-mime"),
                 {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("inode/directory")});
  if (!xdg_mime.waitForFinished(kXdgMimeMs)) {
    xdg_mime.kill();
    xdg_mime.waitForFinished();
    return {};
  }
  if (xdg_mime.exitStatus() != QProcess::NormalExit || xdg_mime.exitCode() != 0) return {};
  return QString::fromLocal8Bit(xdg_mime.readAllStandardOutput()).trimmed();
}

bool OpenWithFolderOpener(const QStringList& folders) {
  const QString opener = DefaultFolderOpener();
  const QString this_program = QGuiApplication::desktopFileName() + QStringLiteral(".desktop");
  if (opener.isEmpty() || opener == this_program) return false;
  // xdg-open starts the opener xdg-mime named (each folder is an absolute
  // path, never taken for an option).
  bool all = true;
  for (const QString& folder : folders) all = QProcess::startDetached(QStringLiteral("xdg-open"), {folder}) && all;
  return all;
}

bool ShowInFileManager(const QStringList& files) {
  if (files.isEmpty()) return false;
  return AskFileManagerToShow(files) || OpenWithFolderOpener(FoldersOf(files));
}

}  // namespace vask
