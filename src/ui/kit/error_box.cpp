// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/error_box.h"

#include <QString>

#include <exception>

namespace vask {

void RunShowingErrors(Interaction& ui, Owner owner, const std::function<void()>& command) {
  try {
    command();
  } catch (const std::exception& error) {
    ShowError(ui, owner, QString::fromUtf8(error.what()).toStdU16String());
  } catch (...) {
    ShowError(ui, owner, u"");
  }
}

}  // namespace vask
