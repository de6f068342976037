// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The texts a person reads, in the language the windows chose. The core marks
// each of its texts with VASK_TR(context, text), where lupdate finds it (as
// QT_TRANSLATE_NOOP); at run time the mark gives the text through the
// translator the windows set, or the Japanese source text itself when none
// is set. The core holds no translations and no Qt.
//
// A text with counts is translated before the counts go in:
// FormatCounts(VASK_TR("Scan", "...%d..."), {count}).

#include <string>
#include <string_view>

// `context` and `text` are narrow literals (UTF-8); gives the text in UTF-16.
#define VASK_TR(context, text) ::vask::Translate(context, u"" text)
// Marks a text kept in a constant; translate it where it is used, with
// Translate(context, constant) and the same context.
#define VASK_TR_NOOP(context, text) u"" text

namespace vask {

// Gives the text of `source` (UTF-16) of `context` in the chosen language.
using Translator = std::u16string (*)(const char* context, std::u16string_view source);

// Sets the translator of every marked text; nullptr gives the source texts.
// Set it before any thread of the program's work starts.
void SetTranslator(Translator translator);

// The text of `source` of `context` in the chosen language.
std::u16string Translate(const char* context, std::u16string_view source);

}  // namespace vask
