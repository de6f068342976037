// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Acts on a modal dialog or popup as soon as it shows, for the window tests
// whose next call blocks until the dialog is closed.

#include <QWidget>

#include <chrono>
#include <functional>
#include <source_location>

namespace vask::testing {

// How long WhenShown waits for its dialog before it fails the test.
inline constexpr std::chrono::milliseconds kShowTimeout{10'000};

// Runs `act` on the first visible modal dialog or popup for which it returns
// true. When none comes within kShowTimeout, fails the running test at
// `where`, naming `what`, and closes the modal dialog or popup that is shown,
// so that the blocked call returns. Gives up quietly once the test function
// that called it has ended.
void WhenAnyShown(const char* what, std::function<bool(QWidget*)> act,
                  std::source_location where = std::source_location::current());

// Runs `act` on the modal dialog or popup of type W as soon as it shows; as
// WhenAnyShown.
template <typename W>
void WhenShown(std::function<void(W*)> act, std::source_location where = std::source_location::current()) {
  WhenAnyShown(
      W::staticMetaObject.className(),
      [act = std::move(act)](QWidget* shown) {
        auto* widget = qobject_cast<W*>(shown);
        if (!widget) return false;
        act(widget);
        return true;
      },
      where);
}

}  // namespace vask::testing
