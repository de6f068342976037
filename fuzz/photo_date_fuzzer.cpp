// SPDX-License-Identifier: GPL-3.0-or-later
// The photo date reader on any bytes (as an image file's start, JPEG, TIFF
// or any format exiv2's image factory knows): it ends, and any date it gives
// is a real one.

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/platform/photo_date.h"
#include "require.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto date = vask::PhotoTakenInBytes(std::span(data, size));
  if (date) {
    vask::fuzz::Require(date->tm_mon >= 0 && date->tm_mon <= 11, "a month of the year");
    vask::fuzz::Require(date->tm_mday >= 1 && date->tm_mday <= 31, "a day of the month");
    vask::fuzz::Require(date->tm_hour >= 0 && date->tm_hour <= 23, "an hour of the day");
    vask::fuzz::Require(date->tm_wday >= 0 && date->tm_wday <= 6, "a day of the week");
  }
  return 0;
}
