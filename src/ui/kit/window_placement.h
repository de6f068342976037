// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the program's windows appear.

class QPoint;
class QRect;
class QSize;
class QWidget;

namespace vask {

// Moves `window` so that its frame is centred on the screen of its parent
// window, or on its own screen when it has no parent.
void CenterOnScreen(QWidget* window);

// The top-left corner for a window frame `frame` whose title bar (its top
// `title_height` pixels, over its whole width) then lies wholly on one
// screen: the screen that holds most of the title bar, or the primary one
// when none holds any. A frame wider than that screen keeps its left edge
// on it. `frame`'s own corner when no screen is known.
QPoint TitleBarOnScreen(const QRect& frame, int title_height);

// The height of the window manager's title bar over `window`: the frame's
// top edge once the window is shown, and at least the style's height of one,
// since a window manager may draw it without telling and an unshown window
// has no frame yet.
int TitleBarHeight(const QWidget* window);

// What the frame of `window` adds to its size: the frame known once it is
// shown, and at least a title bar's height.
QSize FrameExtent(const QWidget* window);

}  // namespace vask
