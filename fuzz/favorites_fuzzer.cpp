// SPDX-License-Identifier: GPL-3.0-or-later
// The favourites reader on any content: no favourite holds a line feed.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/favorites/favorites_store.h"
#include "require.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (const std::string& favorite :
       vask::ParseFavorites(std::string_view(reinterpret_cast<const char*>(data), size))) {
    vask::fuzz::Require(favorite.find('\n') == std::string::npos, "a favourite holds no line feed");
  }
  return 0;
}
