// SPDX-License-Identifier: GPL-3.0-or-later
// The INI reader and rewriter on any content: a value read is at most 255
// bytes on one line, and a key written reads back as written while the other
// keys keep their values.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/platform/profile.h"
#include "require.h"

namespace {

using vask::fuzz::Require;
namespace profile = vask::profile;

constexpr std::string_view kSection = "SETTINGS";
constexpr std::string_view kFallback = "fallback";

void CheckValue(const std::string& value) {
  Require(value.size() <= profile::kMaxValueBytes, "a value is at most 255 bytes");
  Require(value.find_first_of("\r\n") == std::string::npos, "a value holds no line break");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view content(reinterpret_cast<const char*>(data), size);
  const std::string scan_dir = profile::FindString(content, kSection, "SCANDIR", kFallback);
  CheckValue(scan_dir);
  CheckValue(profile::FindString(content, "settings", "tablefile", kFallback));
  CheckValue(profile::FindString(content, "", "", kFallback));
  profile::ParseInt(profile::FindString(content, kSection, "LEFT", "0"));

  const std::string written = profile::WithString(content, kSection, "TABLEFILE", "/home/u/table.vsk");
  Require(profile::FindString(written, kSection, "TABLEFILE", kFallback) == "/home/u/table.vsk",
          "a key written reads back as written");
  Require(profile::FindString(written, kSection, "SCANDIR", kFallback) == scan_dir,
          "writing a key leaves the others alone");
  return 0;
}
