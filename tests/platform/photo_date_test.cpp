// SPDX-License-Identifier: GPL-3.0-or-later
// The dates of a file: its modification time and the date its photo was
// taken, from JPEG files written by the test.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <optional>
#include <span>
#include <string>

#include "core/platform/photo_date.h"
#include "support/exif_images.h"
#include "support/exif_jpeg.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace vask {
namespace {

using testing::ExifTiff;
using testing::JpegWithExif;
using testing::PhotoJpeg;

// 2026-12-01 10:20:30 UTC.
constexpr std::time_t kModified = 1796120430;

class PhotoDateTest : public ::testing::Test {
 protected:
  void SetUp() override { tzset(); }

  // A file `name` with `content`, modified at kModified.
  std::string File(const std::string& name, const std::string& content) {
    const std::string path = dir_.CreateFile(name, content);
    const timespec times[2] = {{kModified, 0}, {kModified, 0}};
    EXPECT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    return path;
  }

  static std::string Shown(const std::optional<std::tm>& time) {
    if (!time) return "none";
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S %a", &*time);
    return text;
  }

  std::string Taken(const std::string& name) { return Shown(FileDates(AT_FDCWD, dir_ / name).Taken()); }

  testing::ScopedEnv zone_{"TZ", "UTC"};
  testing::TempDir dir_;
};

TEST_F(PhotoDateTest, ModifiedIsTheFileTimeInLocalTime) {
  File("a.txt", "x");
  EXPECT_EQ(Shown(FileDates(AT_FDCWD, dir_ / "a.txt").Modified()), "2026-12-01 10:20:30 Tue");
  testing::ScopedEnv tokyo("TZ", "JST-9");
  tzset();
  EXPECT_EQ(Shown(FileDates(AT_FDCWD, dir_ / "a.txt").Modified()), "2026-12-01 19:20:30 Tue");
}

TEST_F(PhotoDateTest, TakenIsTheOriginalDateThenTheDigitizedOneThenTheFileTime) {
  File("both.jpg", JpegWithExif(ExifTiff("2019:07:04 08:09:10", "2020:01:02 03:04:05")));
  File("digitized.jpg", JpegWithExif(ExifTiff(std::nullopt, "2020:01:02 03:04:05")));
  File("unset.jpg", JpegWithExif(ExifTiff("0000:00:00 00:00:00", "2020:01:02 03:04:05")));
  File("none.jpg", JpegWithExif(""));
  File("text.jpg", "not a picture");
  EXPECT_EQ(Taken("both.jpg"), "2019-07-04 08:09:10 Thu");
  EXPECT_EQ(Taken("digitized.jpg"), "2020-01-02 03:04:05 Thu");
  EXPECT_EQ(Taken("unset.jpg"), "2020-01-02 03:04:05 Thu");
  EXPECT_EQ(Taken("none.jpg"), "2026-12-01 10:20:30 Tue");
  EXPECT_EQ(Taken("text.jpg"), "2026-12-01 10:20:30 Tue");
  EXPECT_EQ(Taken("missing.jpg"), "none");
}

TEST_F(PhotoDateTest, ATiffFileGivesItsDate) {
  File("raw.tif", ExifTiff("2018:02:03 04:05:06", std::nullopt));
  EXPECT_EQ(Taken("raw.tif"), "2018-02-03 04:05:06 Sat");
}

// Other formats are read through exiv2's own reader of each: a PNG's eXIf
// chunk, a WebP's EXIF chunk after its image data, a HEIC's EXIF item.
TEST_F(PhotoDateTest, PngWebpAndHeicFilesGiveTheirDates) {
  const std::string tiff = ExifTiff("2019:07:07 12:34:56", std::nullopt);
  File("photo.png", testing::PngWithExif(tiff));
  File("photo.webp", testing::WebpWithExif(tiff));
  File("photo.heic", testing::HeicWithExif(tiff));
  File("large.png", testing::PngWithExif(tiff) + std::string(2 * 1024 * 1024, '\0'));
  File("bare.png", testing::PngWithExif(""));
  EXPECT_EQ(Taken("photo.png"), "2019-07-07 12:34:56 Sun");
  EXPECT_EQ(Taken("photo.webp"), "2019-07-07 12:34:56 Sun");
  EXPECT_EQ(Taken("photo.heic"), "2019-07-07 12:34:56 Sun");
  EXPECT_EQ(Taken("large.png"), "2019-07-07 12:34:56 Sun");  // its first MiB holds the date
  EXPECT_EQ(Taken("bare.png"), "2026-12-01 10:20:30 Tue");
}

// Broken files give the file time, never a crash or a wait.
TEST_F(PhotoDateTest, BrokenAndHostileFilesGiveTheFileTime) {
  const std::string good = PhotoJpeg("2019:07:04 08:09:10");
  const std::string cases[] = {
      good.substr(0, 20),                                             // cut inside the EXIF segment
      good.substr(0, 2),                                              // a start and nothing more
      JpegWithExif(ExifTiff("2019:13:40 25:61:61", std::nullopt)),    // out of range
      JpegWithExif(ExifTiff("2019:02:31 00:00:00", std::nullopt)),    // no such day
      JpegWithExif(ExifTiff("%n%s$1\\x{41}/../\n", std::nullopt)),    // hostile text
      JpegWithExif(ExifTiff(std::string(70000, '9'), std::nullopt)),  // longer than a segment holds
      JpegWithExif(std::string("MM\0*\xFF\xFF\xFF\xFF", 8)),          // a directory past the end
      JpegWithExif(std::string("II*\0\x08\0\0\0\xFF\xFF", 10)),       // 65535 entries promised
      std::string("\xFF\xD8\xFF\xE1\x00\x01", 6),                     // a length below its own
  };
  int n = 0;
  for (const std::string& content : cases) {
    const std::string name = "broken" + std::to_string(n++) + ".jpg";
    File(name, content);
    EXPECT_EQ(Taken(name), "2026-12-01 10:20:30 Tue") << name;
  }
}

TEST_F(PhotoDateTest, ADateFarIntoALargeFileIsFoundAndAFifoIsNotWaitedFor) {
  // An APP2 segment of 64 KiB before the EXIF one: past the first read.
  std::string jpeg = "\xFF\xD8\xFF\xE2\xFF\xFF" + std::string(0xFFFD, 'x');
  jpeg += PhotoJpeg("2017:05:06 07:08:09").substr(2);
  jpeg += std::string(3 * 1024 * 1024, '\0');
  File("large.jpg", jpeg);
  EXPECT_EQ(Taken("large.jpg"), "2017-05-06 07:08:09 Sat");
  testing::MakeFifo(dir_ / "fifo.jpg");
  EXPECT_NE(Taken("fifo.jpg"), "none");  // the FIFO's own time
}

TEST_F(PhotoDateTest, BytesGiveTheDateOfAJpegOrTiff) {
  const std::string jpeg = PhotoJpeg("2019:07:04 08:09:10");
  const auto bytes = [](const std::string& text) {
    return std::span(reinterpret_cast<const unsigned char*>(text.data()), text.size());
  };
  EXPECT_EQ(Shown(PhotoTakenInBytes(bytes(jpeg))), "2019-07-04 08:09:10 Thu");
  EXPECT_EQ(Shown(PhotoTakenInBytes(bytes(""))), "none");
  EXPECT_EQ(Shown(PhotoTakenInBytes(bytes(jpeg.substr(0, 40)))), "none");
}

}  // namespace
}  // namespace vask
