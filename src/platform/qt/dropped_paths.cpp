#include "platform/qt/dropped_paths.h"

#include <QMimeData>
#include <QSysInfo>
#include <QUrl>

namespace vask {
namespace {

// A file: URL of this machine. One that names another host (file://server/x)
// is left out: its path is not the path of a local file.
bool IsOnThisMachine(const QUrl& url) {
  if (!url.isLocalFile()) return false;
  QString host = url.host();
  return host.isEmpty() || host.compare(u"localhost", Qt::CaseInsensitive) == 0 ||
         host.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) == 0;
}

}  // namespace

bool HasDroppedFiles(const QMimeData* data) { return data && !DroppedPaths(data).empty(); }

std::vector<std::string> DroppedPaths(const QMimeData* data) {
  std::vector<std::string> paths;
  if (!data || !data->hasUrls()) return paths;
  for (const QUrl& url : data->urls()) {
    if (!IsOnThisMachine(url)) continue;
    // Decoded from the URL's own percent-encoding, so names that are not
    // valid UTF-8 keep their exact bytes.
    QByteArray path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    paths.emplace_back(path.constData(), static_cast<std::size_t>(path.size()));
  }
  return paths;
}

}  // namespace vask
