// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Files and folders dropped from a file manager, as the program takes them.

#include <functional>
#include <string>
#include <vector>

class QMimeData;
class QWidget;

namespace vask {

// True when the data carries local files (a text/uri-list of file: URLs).
bool HasDroppedFiles(const QMimeData* data);

// The local paths of the dropped items, in order, as byte paths in the file
// system's encoding. Items that are not local files are left out.
std::vector<std::string> DroppedPaths(const QMimeData* data);

// What a window does with the paths of files dropped on it.
using DropHandler = std::function<void(const std::vector<std::string>& paths)>;

// Makes files dropped on `widget` go to `on_drop`, also where the widget
// would take them in itself (an entry box types a dropped file's name);
// drops of anything else (text on an entry box) go on as before.
void AcceptFileDrops(QWidget* widget, DropHandler on_drop);

}  // namespace vask
