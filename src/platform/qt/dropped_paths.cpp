#include "platform/qt/dropped_paths.h"

#include <QMimeData>
#include <QUrl>

namespace vask {

bool HasDroppedFiles(const QMimeData* data) { return data && !DroppedPaths(data).empty(); }

std::vector<std::string> DroppedPaths(const QMimeData* data) {
  std::vector<std::string> paths;
  if (!data || !data->hasUrls()) return paths;
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) continue;
    // Decoded from the URL's own percent-encoding, so names that are not
    // valid UTF-8 keep their exact bytes.
    QByteArray path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    paths.emplace_back(path.constData(), static_cast<std::size_t>(path.size()));
  }
  return paths;
}

}  // namespace vask
