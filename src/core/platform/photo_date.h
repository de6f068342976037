// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The dates a rule's date tokens stand for: a file's modification time and
// the date its photo was taken, read from its EXIF data with libexiv2. The
// only part of the program that names exiv2.

#include <cstddef>
#include <ctime>
#include <optional>
#include <span>
#include <string>

namespace vask {

// The time a photo was taken as its EXIF data give it (DateTimeOriginal, else
// DateTimeDigitized: the camera's own clock, no time zone), from the bytes of
// an image in any format libexiv2 reads (JPEG, TIFF-based raw files, PNG,
// WebP, HEIC...) or of its start. nullopt when they hold neither date, or a
// date that is not one, or cannot be read.
std::optional<std::tm> PhotoTakenInBytes(std::span<const unsigned char> bytes);

// The dates of one file, each read once, when first asked for. Never throws
// for a file it cannot read: the date is then missing.
class FileDates {
 public:
  // The file `name` in the open folder `folder` (a descriptor, or AT_FDCWD
  // for `name` as a path).
  FileDates(int folder, std::string name);

  // Its modification time, in local time.
  const std::optional<std::tm>& Modified();
  // The time its photo was taken, else its modification time.
  const std::optional<std::tm>& Taken();
  // True once Taken gave the modification time: the file has no photo date.
  bool TakenIsModified() const { return taken_read_ && !from_photo_; }

 private:
  int folder_;
  std::string name_;
  bool modified_read_ = false;
  bool taken_read_ = false;
  bool from_photo_ = false;
  std::optional<std::tm> modified_;
  std::optional<std::tm> taken_;
};

}  // namespace vask
