#include "platform/interaction.h"

namespace vask {

void ShowError(Interaction& ui, Owner owner, std::u16string_view text) {
  ui.MessageBox(owner, text, u"エラー", Buttons::Ok, Icon::Error);
}

}  // namespace vask
