// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/window_placement.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace vask {
namespace {

// The screen whose free area holds the largest part of `area`; the primary
// screen when none holds any of it.
QScreen* ScreenHoldingMostOf(const QRect& area) {
  QScreen* best = nullptr;
  long long best_area = 0;
  for (QScreen* screen : QGuiApplication::screens()) {
    const QRect shared = screen->availableGeometry().intersected(area);
    const long long shared_area = shared.isEmpty() ? 0 : 1LL * shared.width() * shared.height();
    if (shared_area > best_area) {
      best = screen;
      best_area = shared_area;
    }
  }
  return best ? best : QGuiApplication::primaryScreen();
}

}  // namespace

void CenterOnScreen(QWidget* window) {
  QWidget* parent = window->parentWidget();
  QScreen* on = parent ? parent->screen() : window->screen();
  if (!on) return;
  QRect frame = window->frameGeometry();
  frame.moveCenter(on->availableGeometry().center());
  window->move(frame.topLeft());
}

QPoint TitleBarOnScreen(const QRect& frame, int title_height) {
  const QRect title_bar(frame.topLeft(), QSize(std::max(frame.width(), 1), std::max(title_height, 1)));
  QScreen* screen = ScreenHoldingMostOf(title_bar);
  if (!screen) return frame.topLeft();
  const QRect free = screen->availableGeometry();
  const int left = std::max(free.left(), std::min(title_bar.left(), free.right() + 1 - title_bar.width()));
  const int top = std::clamp(title_bar.top(), free.top(), std::max(free.top(), free.bottom() + 1 - title_bar.height()));
  return {left, top};
}

int TitleBarHeight(const QWidget* window) {
  return std::max(window->geometry().top() - window->frameGeometry().top(),
                  window->style()->pixelMetric(QStyle::PM_TitleBarHeight));
}

QSize FrameExtent(const QWidget* window) {
  const QSize frame = window->frameGeometry().size() - window->geometry().size();
  const int below_title = frame.height() - (window->geometry().top() - window->frameGeometry().top());
  return {frame.width(), TitleBarHeight(window) + below_title};
}

}  // namespace vask
