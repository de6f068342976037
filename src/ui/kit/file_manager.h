// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Showing files in the desktop's file manager: through the file manager's
// D-Bus interface (org.freedesktop.FileManager1), which selects the files in
// their folders, or else by opening their folders with the desktop's default
// opener of folders, unless that opener is this program.

#include <QString>
#include <QStringList>

namespace vask {

// Asks the file manager on the session bus to show `files` (absolute paths),
// each selected in its folder. False when no file manager answers: no
// session bus, no such service, an error or no reply in time.
bool AskFileManagerToShow(const QStringList& files);

// The desktop id of the default opener of folders (inode/directory) as
// xdg-mime tells it; empty when there is none or xdg-mime cannot tell.
QString DefaultFolderOpener();

// Opens each of `folders` with the default opener of folders. False, and
// nothing opened, when there is no opener or the opener is this program
// (the application's desktop file name): it would start a second copy of
// itself instead of a file manager.
bool OpenWithFolderOpener(const QStringList& folders);

// Shows `files` in the file manager over D-Bus, or else opens their folders
// with the default opener. False when neither could.
bool ShowInFileManager(const QStringList& files);

}  // namespace vask
