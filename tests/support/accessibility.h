// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a screen reader learns of a window, through Qt's accessibility
// interface.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QLineEdit>
#include <QMenuBar>
#include <QStringList>
#include <QWidget>

#include <initializer_list>

#include "support/named_child.h"

namespace vask::testing {

// The name a screen reader reads for `widget`.
inline QString AccessibleName(QWidget* widget) {
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
  return accessible ? accessible->text(QAccessible::Name) : QString();
}

// The names a screen reader reads for the children of `window` named
// `names`, in that order.
inline QStringList AccessibleNames(const QWidget& window, std::initializer_list<const char*> names) {
  QStringList read;
  for (const char* name : names) read << AccessibleName(NamedChild<QWidget>(window, name));
  return read;
}

// The buttons, entry boxes, lists and tables of `window` that a screen reader
// finds no name for, by object name; the parts Qt builds into a list or a
// menu bar (scroll bars, headers, the corner button) are left out.
inline QStringList UnnamedControls(const QWidget& window) {
  QStringList unnamed;
  for (QWidget* widget : window.findChildren<QWidget*>()) {
    if (!qobject_cast<QAbstractButton*>(widget) && !qobject_cast<QLineEdit*>(widget) &&
        !qobject_cast<QAbstractItemView*>(widget)) {
      continue;
    }
    bool built_in = false;
    for (QWidget* up = widget->parentWidget(); up && up != &window; up = up->parentWidget()) {
      built_in |= qobject_cast<QAbstractItemView*>(up) || qobject_cast<QMenuBar*>(up);
    }
    if (!built_in && AccessibleName(widget).trimmed().isEmpty()) unnamed << widget->objectName();
  }
  return unnamed;
}

// UnnamedControls of every window of `windows`, one list.
inline QStringList UnnamedControls(std::initializer_list<const QWidget*> windows) {
  QStringList unnamed;
  for (const QWidget* window : windows) unnamed << UnnamedControls(*window);
  return unnamed;
}

// The accessible cell of `row` and `column` of the list or table `view`.
inline QAccessibleInterface* AccessibleCell(QAbstractItemView* view, int row, int column) {
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(view);
  return accessible && accessible->tableInterface() ? accessible->tableInterface()->cellAt(row, column) : nullptr;
}

}  // namespace vask::testing
