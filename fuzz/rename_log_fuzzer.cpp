// SPDX-License-Identifier: GPL-3.0-or-later
// The readers of the rename log and of a batch's records on any content: no
// folder and no logged or recorded name holds a line feed.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/workflow/logged_renames.h"
#include "require.h"

namespace {

bool OnOneLine(std::string_view text) { return text.find('\n') == std::string_view::npos; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string content(reinterpret_cast<const char*>(data), size);
  if (const auto records = vask::ParseBatchRecords(content)) {
    for (std::size_t i = 0; i < records->Intents.Size(); ++i) {
      const vask::RenameIntent intent = records->Intents[i];
      vask::fuzz::Require(OnOneLine(intent.OldName) && OnOneLine(intent.NewName), "a recorded name holds no line feed");
    }
  }
  const auto batch = vask::ParseRenameLog(content);
  if (!batch) return 0;
  vask::fuzz::Require(OnOneLine(batch->Folder), "the folder holds no line feed");
  for (std::size_t i = 0; i < batch->Renames.Size(); ++i) {
    const vask::RenameIntent rename = batch->Renames[i];
    vask::fuzz::Require(OnOneLine(rename.OldName) && OnOneLine(rename.NewName), "a logged name holds no line feed");
  }
  return 0;
}
