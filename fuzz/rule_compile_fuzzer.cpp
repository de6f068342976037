// SPDX-License-Identifier: GPL-3.0-or-later
// The compilation of a before text alone, on any pattern: the input is UTF-8
// (a byte that is not is read as U+FFFD), cut to a table line of 2046 units.
// Every pattern compiles or is refused with the engine's error, within the
// fuzzer's short timeout, and the pattern check agrees with the compilation.
// The dictionary (rule_compile_fuzzer.dict) holds the pieces of the syntax.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include <unicode/unistr.h>

#include "core/rules/compiled_rules.h"
#include "core/rules/rule_engine.h"
#include "core/rules/rule_state.h"
#include "core/rules/table_file.h"
#include "require.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const icu::UnicodeString text = icu::UnicodeString::fromUTF8(
      icu::StringPiece(reinterpret_cast<const char*>(data), static_cast<std::int32_t>(size)));
  std::u16string pattern(text.getBuffer(), static_cast<std::size_t>(text.length()));
  pattern = vask::StripLineFeeds(pattern).substr(0, vask::kMaxRuleTextLength);

  const bool rejected = !vask::CheckPattern(pattern).empty();
  try {
    vask::CompilePattern(pattern);
  } catch (const std::runtime_error&) {
    vask::fuzz::Require(rejected, "the pattern check reports every pattern the compilation rejects");
    return 0;
  }
  vask::fuzz::Require(!rejected, "the pattern check reports only patterns the compilation rejects");
  return 0;
}
