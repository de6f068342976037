#include "platform/qt/editor_dialog.h"

#include <QKeyEvent>
#include <QShowEvent>

#include "platform/qt/window_placement.h"

namespace vask {

void EditorDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (event->spontaneous()) return;  // shown again after being minimised
  CenterOnScreen(this);
  FormShow();
}

void EditorDialog::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Cancel)) return event->accept();
  QDialog::keyPressEvent(event);
}

}  // namespace vask
