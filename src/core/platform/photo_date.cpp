// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/platform/photo_date.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

#include <exiv2/exiv2.hpp>

#include "core/platform/file_bytes.h"

namespace vask {
namespace {

// exiv2 reports what it does not understand on the standard error; a folder
// of odd files would flood it. Set once, before any thread reads a photo,
// with the formats exiv2 reads only when asked and its XMP toolkit.
void QuietExiv2() {
  static std::once_flag once;
  static std::mutex xmp;
  std::call_once(once, [] {
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    Exiv2::enableBMFF(true);  // HEIC, AVIF and the like, which exiv2 leaves off unless asked
    // The XMP a PNG or WebP carries is decoded by a toolkit that threads may
    // share only once it is set up, with a lock for what it registers.
    Exiv2::XmpParser::initialize(
        [](void* lock, bool take) {
          auto* mutex = static_cast<std::mutex*>(lock);
          take ? mutex->lock() : mutex->unlock();
        },
        &xmp);
  });
}

int Digits(std::string_view text, std::size_t at, std::size_t count) {
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// An EXIF date, "YYYY:MM:DD HH:MM:SS", as a broken-down time with its week
// day and year day; nullopt for anything else, the "0000:00:00 00:00:00" of
// a camera whose clock was never set included.
std::optional<std::tm> ParseExifDate(std::string_view text) {
  constexpr std::string_view kShape = "dddd:dd:dd dd:dd:dd";
  if (text.size() < kShape.size()) return std::nullopt;
  for (std::size_t i = 0; i < kShape.size(); ++i) {
    if (kShape[i] != 'd' && text[i] != kShape[i]) return std::nullopt;
  }
  const int year = Digits(text, 0, 4), month = Digits(text, 5, 2), day = Digits(text, 8, 2);
  const int hour = Digits(text, 11, 2), minute = Digits(text, 14, 2), second = Digits(text, 17, 2);
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 || minute < 0 ||
      minute > 59 || second < 0 || second > 60)
    return std::nullopt;
  std::tm time{};
  time.tm_year = year - 1900;
  time.tm_mon = month - 1;
  time.tm_mday = day;
  time.tm_hour = hour;
  time.tm_min = minute;
  time.tm_sec = second;
  std::tm normalised = time;
  ::timegm(&normalised);                               // fills in the week and year day, without a time zone
  if (normalised.tm_mday != day) return std::nullopt;  // the 31st of a shorter month
  time.tm_wday = normalised.tm_wday;
  time.tm_yday = normalised.tm_yday;
  return time;
}

std::optional<std::tm> DateInExif(const Exiv2::ExifData& exif) {
  for (const char* key : {"Exif.Photo.DateTimeOriginal", "Exif.Photo.DateTimeDigitized"}) {
    const auto found = exif.findKey(Exiv2::ExifKey(key));
    if (found == exif.end()) continue;
    if (auto date = ParseExifDate(found->toString())) return date;
  }
  return std::nullopt;
}

// The date in a TIFF block of EXIF data (a TIFF-based file, or the block a
// JPEG carries in its APP1 segment).
std::optional<std::tm> DateInTiff(std::span<const unsigned char> tiff) {
  QuietExiv2();
  try {
    Exiv2::ExifData exif;
    Exiv2::ExifParser::decode(exif, tiff.data(), static_cast<std::uint32_t>(tiff.size()));
    return DateInExif(exif);
  } catch (...) {
    // exiv2 throws its own errors and the standard library's; either way the
    // file has no date to give.
  }
  return std::nullopt;
}

// The date in an image of any other format exiv2 reads (PNG, WebP, HEIC,
// raw files...), from its bytes or their start, through exiv2's own image
// factory. The start of a larger file may end inside its image data: exiv2
// then stops there, and the EXIF data it read before still count.
std::optional<std::tm> DateInImage(std::span<const unsigned char> bytes) {
  QuietExiv2();
  try {
    auto image = Exiv2::ImageFactory::open(bytes.data(), static_cast<long>(bytes.size()));
    if (!image.get()) return std::nullopt;
    try {
      image->readMetadata();
    } catch (...) {
      // What was read before the error stands.
    }
    return DateInExif(image->exifData());
  } catch (...) {
    // Not an image exiv2 knows.
  }
  return std::nullopt;
}

bool IsTiff(std::span<const unsigned char> bytes) {
  if (bytes.size() < 4) return false;
  return (bytes[0] == 'I' && bytes[1] == 'I' && bytes[2] == 42 && bytes[3] == 0) ||
         (bytes[0] == 'M' && bytes[1] == 'M' && bytes[2] == 0 && bytes[3] == 42);
}

bool IsJpeg(std::span<const unsigned char> bytes) { return bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8; }

// What a walk through the segments of a JPEG's start found.
struct JpegWalk {
  std::optional<std::tm> Date;
  bool CutShort = false;  // the bytes ended before the image data: more may hold the date
};

// Walks the segments of a JPEG up to its image data, reading the date of
// each EXIF APP1 segment until one gives it. Every step moves forward, so it
// ends on any input.
JpegWalk WalkJpeg(std::span<const unsigned char> bytes) {
  constexpr unsigned char kApp1 = 0xE1, kStartOfScan = 0xDA, kEndOfImage = 0xD9;
  constexpr std::array<unsigned char, 6> kExifHeader = {'E', 'x', 'i', 'f', 0, 0};
  std::size_t at = 2;
  while (true) {
    if (at + 4 > bytes.size()) return {.Date = std::nullopt, .CutShort = true};
    if (bytes[at] != 0xFF) return {};
    const unsigned char marker = bytes[at + 1];
    if (marker == 0xFF) {  // a fill byte before a marker
      ++at;
      continue;
    }
    if (marker == kStartOfScan || marker == kEndOfImage) return {};
    if ((marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {  // markers without a length
      at += 2;
      continue;
    }
    const std::size_t length = static_cast<std::size_t>(bytes[at + 2]) << 8 | bytes[at + 3];
    if (length < 2) return {};
    const std::size_t body = at + 4;
    const std::size_t body_length = length - 2;
    if (body + body_length > bytes.size()) return {.Date = std::nullopt, .CutShort = true};
    if (marker == kApp1 && body_length > kExifHeader.size() &&
        std::equal(kExifHeader.begin(), kExifHeader.end(), bytes.begin() + static_cast<std::ptrdiff_t>(body))) {
      if (auto date = DateInTiff(bytes.subspan(body + kExifHeader.size(), body_length - kExifHeader.size())))
        return {.Date = date, .CutShort = false};
    }
    at = body + body_length;
  }
}

// The most of a file read for its date. A JPEG's EXIF segment is at most
// 64 KiB and comes near its start; a TIFF-based raw file keeps its dates in
// its first directories; the other formats keep theirs before the image
// data, but for WebP, which keeps them after it: a WebP photo larger than
// the bound gives no date.
constexpr std::size_t kFirstRead = 64 * 1024;
constexpr std::size_t kMostRead = 1024 * 1024;

// The date of the open regular file `fd`, reading no more of it than needed.
std::optional<std::tm> PhotoTakenInFile(int fd, std::size_t file_size) {
  std::vector<unsigned char> bytes;
  for (std::size_t size = std::min(kFirstRead, file_size);; size = std::min(size * 4, std::min(kMostRead, file_size))) {
    if (!ReadBytesAt(fd, 0, size, bytes)) return std::nullopt;
    if (IsTiff(bytes)) return DateInTiff(bytes);
    if (!IsJpeg(bytes)) {
      if (bytes.size() < std::min(kMostRead, file_size) && !ReadBytesAt(fd, 0, std::min(kMostRead, file_size), bytes))
        return std::nullopt;
      return DateInImage(bytes);
    }
    const JpegWalk walk = WalkJpeg(bytes);
    if (!walk.CutShort || bytes.size() < size || size >= std::min(kMostRead, file_size)) return walk.Date;
  }
}

std::optional<std::tm> LocalTime(std::time_t time) {
  std::tm local{};
  if (!::localtime_r(&time, &local)) return std::nullopt;
  return local;
}

}  // namespace

std::optional<std::tm> PhotoTakenInBytes(std::span<const unsigned char> bytes) {
  if (IsTiff(bytes)) return DateInTiff(bytes);
  if (IsJpeg(bytes)) return WalkJpeg(bytes).Date;
  return DateInImage(bytes);
}

FileDates::FileDates(int folder, std::string name) : folder_(folder), name_(std::move(name)) {}

const std::optional<std::tm>& FileDates::Modified() {
  if (!modified_read_) {
    modified_read_ = true;
    struct stat status {};
    if (::fstatat(folder_, name_.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0) modified_ = LocalTime(status.st_mtime);
  }
  return modified_;
}

const std::optional<std::tm>& FileDates::Taken() {
  if (!taken_read_) {
    taken_read_ = true;
    struct stat status {};
    const int fd = OpenRegularFile(folder_, name_, status);
    if (fd >= 0) {
      taken_ = PhotoTakenInFile(fd, static_cast<std::size_t>(status.st_size));
      ::close(fd);
    }
    from_photo_ = taken_.has_value();
    if (!taken_) taken_ = Modified();
  }
  return taken_;
}

}  // namespace vask
