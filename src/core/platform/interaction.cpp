// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/platform/interaction.h"

#include "core/platform/translation.h"

namespace vask {

Answer ClosedAnswer(Buttons buttons) {
  switch (buttons) {
    case Buttons::Ok: return Answer::Ok;
    case Buttons::YesNo: return Answer::No;
    case Buttons::OkCancel:
    case Buttons::YesNoCancel: return Answer::Cancel;
  }
  return Answer::Cancel;
}

void ShowError(Interaction& ui, Owner owner, std::u16string_view text) {
  ui.MessageBox(owner, text, VASK_TR("Interaction", "エラー"), Buttons::Ok, Icon::Error);
}

}  // namespace vask
