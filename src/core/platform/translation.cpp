// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/platform/translation.h"

#include <atomic>

namespace vask {
namespace {

// Routes each text through one shared, replaceable function pointer.
std::atomic<Translator> translator{nullptr};

}  // namespace

void SetTranslator(Translator translator_function) { translator.store(translator_function); }

std::u16string Translate(const char* context, std::u16string_view source) {
  // Loaded once, so the null test and the call use the same pointer even during a SetTranslator.
  const Translator translate = translator.load();
  return translate ? translate(context, source) : std::u16string(source);
}

}  // namespace vask
