#include "ui/kit/editor_dialog.h"

#include <QKeyEvent>
#include <QShowEvent>

#include "ui/kit/designed_button.h"
#include "ui/kit/window_placement.h"

namespace vask {

QPushButton* EditorDialog::AddButton(const char* name, const QString& caption, QSize designed) {
  auto* button = new DesignedButton(caption, designed, this);
  button->setObjectName(QLatin1String(name));
  return button;
}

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
