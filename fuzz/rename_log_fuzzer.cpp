// SPDX-License-Identifier: GPL-3.0-or-later
// The rename log reader on any content: no folder and no logged name holds a
// line feed.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/workflow/rename_log.h"
#include "require.h"

namespace {

bool OnOneLine(std::string_view text) { return text.find('\n') == std::string_view::npos; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto batch = vask::ParseRenameLog(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!batch) return 0;
  vask::fuzz::Require(OnOneLine(batch->Folder), "the folder holds no line feed");
  for (const auto& [before, after] : batch->Renames) {
    vask::fuzz::Require(OnOneLine(before) && OnOneLine(after), "a logged name holds no line feed");
  }
  return 0;
}
