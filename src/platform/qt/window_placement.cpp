#include "platform/qt/window_placement.h"

#include <QScreen>
#include <QWidget>

namespace vask {

void CenterOnScreen(QWidget* window) {
  QWidget* parent = window->parentWidget();
  QScreen* on = parent ? parent->screen() : window->screen();
  if (!on) return;
  QRect frame = window->frameGeometry();
  frame.moveCenter(on->availableGeometry().center());
  window->move(frame.topLeft());
}

}  // namespace vask
