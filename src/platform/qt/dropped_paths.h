#pragma once
// Files and folders dropped from a file manager, as the program takes them.

#include <string>
#include <vector>

class QMimeData;

namespace vask {

// True when the data carries local files (a text/uri-list of file: URLs).
bool HasDroppedFiles(const QMimeData* data);

// The local paths of the dropped items, in order, as byte paths in the file
// system's encoding. Items that are not local files are left out.
std::vector<std::string> DroppedPaths(const QMimeData* data);

}  // namespace vask
