// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A window's child found by its object name, as the window tests reach the
// widgets and actions of a window whose members are its own.

#include <QObject>
#include <QString>
#include <QtGlobal>

namespace vask::testing {

// The child of type T named `name` at any depth under `parent`; stops the
// test program when there is none, since every later step would fail on it.
template <typename T>
T* NamedChild(const QObject& parent, const char* name) {
  T* child = parent.findChild<T*>(QString::fromLatin1(name));
  if (!child) qFatal("%s has no child named %s", qPrintable(parent.objectName()), name);
  return child;
}

}  // namespace vask::testing
