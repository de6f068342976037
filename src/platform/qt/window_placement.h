#pragma once
// Where the program's dialogs appear.

class QWidget;

namespace vask {

// Moves `window` so that its frame is centred on the screen of its parent
// window, or on its own screen when it has no parent.
void CenterOnScreen(QWidget* window);

}  // namespace vask
