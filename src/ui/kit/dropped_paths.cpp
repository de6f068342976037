// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/dropped_paths.h"

#include <QDropEvent>
#include <QMimeData>
#include <QSysInfo>
#include <QUrl>
#include <QWidget>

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

// Takes the file drops of the widget it watches before the widget sees them.
class FileDropFilter : public QObject {
 public:
  FileDropFilter(QWidget* widget, DropHandler on_drop) : QObject(widget), on_drop_(std::move(on_drop)) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove:
      case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (!HasDroppedFiles(drop->mimeData())) break;
        drop->acceptProposedAction();
        if (event->type() == QEvent::Drop) on_drop_(DroppedPaths(drop->mimeData()));
        return true;
      }
      default: break;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  DropHandler on_drop_;
};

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

void AcceptFileDrops(QWidget* widget, DropHandler on_drop) {
  widget->setAcceptDrops(true);
  widget->installEventFilter(new FileDropFilter(widget, std::move(on_drop)));
}

}  // namespace vask
