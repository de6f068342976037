// SPDX-License-Identifier: GPL-3.0-or-later
// Tokens in the after text against their floors, side by side in one run.
//
// counter 100k:   ScanRows of the 100,000 files of the scan benchmark with
//                 the ten rules and a last rule that numbers every name
//                 (${#:6}); the same scan with plain digits in its place.
// unpadded 100k:  the same over 100,000 files numbered without leading zeros
//                 (scan1.png ... scan100000.png), which the list does not
//                 give in natural order: the counter sorts them.
// photo date 10k: ScanRows of 10,000 small JPEGs with EXIF dates (made here)
//                 and a rule that names them by the date taken; a bare loop
//                 that reads DateTimeOriginal of the same files with exiv2
//                 (ImageFactory::open, readMetadata, findKey). Both print the
//                 time per file.
// png date 10k:   the same with 10,000 PNGs whose eXIf chunk holds the date,
//                 which the program reads through exiv2's image factory.
// tags 10k:       ScanRows of 10,000 small MP3s (an ID3v2 tag and two MPEG
//                 frames, made here) with a rule naming them by track, artist
//                 and title; a bare loop that reads the same three tags of the
//                 same files with TagLib (FileRef, tag()).
// transform 100k: ScanRows of the 100,000 files with the ten rules and a
//                 last rule that passes each name through an ICU transform
//                 (${tr:Latin-ASCII}); the same scan with a plain rule ($&).
//                 None of those names is one the transform changes.
// accented 100k:  the same over 100,000 names the transform does change
//                 (Crème brûlée 0000001.txt ...).
//
// Run from the build folder: bench/tokens_bench

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <taglib/fileref.h>
#include <taglib/tag.h>
#include <exiv2/exiv2.hpp>

#include "bench_support.h"
#include "core/workflow/scan.h"
#include "ratio.h"
#include "support/exif_images.h"
#include "support/exif_jpeg.h"
#include "support/music_file.h"

namespace vask::bench {
namespace {

constexpr int kPhotos = 10'000;

RuleState TenRulesAnd(const std::u16string& before, const std::u16string& after) {
  std::vector<RuleText> texts = TenRuleTexts();
  texts.push_back({before, after, ""});
  return ProgramRules(texts);
}

const BenchFolder& UnpaddedFolder() {
  static BenchFolder folder;
  static const bool filled = (folder.CreateFiles(NumberedNames("scan%d.png", kScanned)), true);
  (void)filled;
  return folder;
}

const BenchFolder& AccentedFolder() {
  static BenchFolder folder;
  static const bool filled =
      (folder.CreateFiles(NumberedNames("Cr\u00E8me br\u00FBl\u00E9e %07d.txt", kScanned)), true);
  (void)filled;
  return folder;
}

// The name `format` gives file i.
std::string NameOf(const char* format, int i) {
  char name[32];
  std::snprintf(name, sizeof name, format, i);
  return name;
}

// The date the i-th photo was taken, each its own.
std::string TakenOf(int i) {
  char date[32];
  std::snprintf(date, sizeof date, "20%02d:%02d:%02d %02d:%02d:%02d", i % 30, i % 12 + 1, i % 28 + 1, i % 24, i % 60,
                (i / 60) % 60);
  return date;
}

// `folder` with kPhotos files, file i named by `format` and holding `bytes(i)`.
template <class Bytes>
bool Fill(const BenchFolder& folder, const char* format, Bytes bytes) {
  for (int i = 0; i < kPhotos; ++i)
    std::ofstream(folder.Path() + "/" + NameOf(format, i), std::ios::binary) << bytes(i);
  return true;
}

// 10,000 JPEGs, each with its own date taken, and a text file among every ten.
const BenchFolder& PhotoFolder() {
  static BenchFolder folder;
  static const bool filled = Fill(folder, "IMG_%05d.JPG", [](int i) {
    if (i % 10 == 0) std::ofstream(folder.Path() + "/notes_" + std::to_string(i) + ".txt") << "notes";
    return testing::PhotoJpeg(TakenOf(i));
  });
  (void)filled;
  return folder;
}

// 10,000 PNGs, each with its own date taken.
const BenchFolder& PngFolder() {
  static BenchFolder folder;
  static const bool filled = Fill(
      folder, "IMG_%05d.PNG", [](int i) { return testing::PngWithExif(testing::ExifTiff(TakenOf(i), std::nullopt)); });
  (void)filled;
  return folder;
}

// 10,000 MP3s, each with its own track, artist and title.
const BenchFolder& MusicFolder() {
  static BenchFolder folder;
  static const bool filled = Fill(folder, "%05d.mp3", [](int i) {
    return testing::Mp3({{"TPE1", "Artist " + std::to_string(i % 97)},
                         {"TIT2", "Title " + std::to_string(i)},
                         {"TRCK", std::to_string(i % 20 + 1)}});
  });
  (void)filled;
  return folder;
}

void PerFile(benchmark::State& state, double files) {
  state.counters["per file"] =
      benchmark::Counter(files, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void Scan(benchmark::State& state, const BenchFolder& (*folder)(), const RuleState* rules) {
  const std::string& path = folder().Path();
  std::size_t rows = 0;
  for (auto _ : state) {
    auto scanned = ScanRows(path, *rules);
    rows = scanned->Rows.size();
    benchmark::DoNotOptimize(scanned);
  }
  state.counters["rows"] = static_cast<double>(rows);
  PerFile(state, static_cast<double>(rows));
  CountScanCoresAndThreads(state, path);
}

// The paths of the files `folder` holds under the names `format` gives 0 .. kPhotos - 1.
std::vector<std::string> Paths(const BenchFolder& folder, const char* format) {
  std::vector<std::string> paths;
  for (int i = 0; i < kPhotos; ++i) paths.push_back(folder.Path() + "/" + NameOf(format, i));
  return paths;
}

void PhotoDatesWithBareLoop(benchmark::State& state, const BenchFolder& (*folder)(), const char* format) {
  Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
  const std::vector<std::string> photos = Paths(folder(), format);
  std::size_t dates = 0;
  for (auto _ : state) {
    dates = 0;
    for (const std::string& photo : photos) {
      auto image = Exiv2::ImageFactory::open(photo);
      image->readMetadata();
      const auto found = image->exifData().findKey(Exiv2::ExifKey("Exif.Photo.DateTimeOriginal"));
      if (found != image->exifData().end()) dates += !found->toString().empty();
    }
  }
  if (dates != photos.size()) state.SkipWithError("a photo without its date");
  PerFile(state, static_cast<double>(photos.size()));
}

void TagsWithBareLoop(benchmark::State& state) {
  const std::vector<std::string> songs = Paths(MusicFolder(), "%05d.mp3");
  std::size_t tagged = 0;
  for (auto _ : state) {
    tagged = 0;
    for (const std::string& song : songs) {
      const TagLib::FileRef file(song.c_str(), false);
      if (file.isNull() || !file.tag()) continue;
      const TagLib::Tag& tag = *file.tag();
      tagged += tag.track() > 0 && !tag.artist().isEmpty() && !tag.title().isEmpty();
    }
  }
  if (tagged != songs.size()) state.SkipWithError("a song without its tags");
  PerFile(state, static_cast<double>(songs.size()));
}

void RegisterAll() {
  static const RuleState counted = TenRulesAnd(u"^(.*)\\.(\\w+)$", u"$1_${#:6}.$2");
  static const RuleState plain = TenRulesAnd(u"^(.*)\\.(\\w+)$", u"$1_000000.$2");
  static const RuleState dated = ProgramRules({{u"^IMG_\\d+\\.JPG$", u"${exif:%Y-%m-%d_%H%M%S}.jpg", ""}});
  static const RuleState png_dated = ProgramRules({{u"^IMG_\\d+\\.PNG$", u"${exif:%Y-%m-%d_%H%M%S}.png", ""}});
  static const RuleState tagged =
      ProgramRules({{u"^\\d+\\.mp3$", u"${tag:track:2} ${tag:artist} - ${tag:title}.mp3", ""}});
  static const RuleState transformed = TenRulesAnd(u"^.+", u"${tr:Latin-ASCII}_");
  static const RuleState untransformed = TenRulesAnd(u"^.+", u"$&_");
  Timed(benchmark::RegisterBenchmark("counter 100k: program", Scan, ScannedFolder, &counted))->MinTime(2.0);
  Timed(benchmark::RegisterBenchmark("counter 100k: without", Scan, ScannedFolder, &plain))->MinTime(2.0);
  Timed(benchmark::RegisterBenchmark("unpadded 100k: program", Scan, UnpaddedFolder, &counted))->MinTime(2.0);
  Timed(benchmark::RegisterBenchmark("unpadded 100k: without", Scan, UnpaddedFolder, &plain))->MinTime(2.0);
  Timed(benchmark::RegisterBenchmark("photo date 10k: program", Scan, PhotoFolder, &dated))->MinTime(2.0);
  Timed(benchmark::RegisterBenchmark("photo date 10k: bare loop", PhotoDatesWithBareLoop, PhotoFolder, "IMG_%05d.JPG"))
      ->MinTime(2.0);
  Timed(benchmark::RegisterBenchmark("png date 10k: program", Scan, PngFolder, &png_dated))->MinTime(2.0);
  Timed(benchmark::RegisterBenchmark("png date 10k: bare loop", PhotoDatesWithBareLoop, PngFolder, "IMG_%05d.PNG"))
      ->MinTime(2.0);
  Timed(benchmark::RegisterBenchmark("tags 10k: program", Scan, MusicFolder, &tagged))->MinTime(2.0);
  Timed(benchmark::RegisterBenchmark("tags 10k: bare loop", TagsWithBareLoop))->MinTime(2.0);
  Timed(benchmark::RegisterBenchmark("transform 100k: program", Scan, ScannedFolder, &transformed))->MinTime(2.0);
  Timed(benchmark::RegisterBenchmark("transform 100k: without", Scan, ScannedFolder, &untransformed))->MinTime(2.0);
  Timed(benchmark::RegisterBenchmark("accented 100k: program", Scan, AccentedFolder, &transformed))->MinTime(2.0);
  Timed(benchmark::RegisterBenchmark("accented 100k: without", Scan, AccentedFolder, &untransformed))->MinTime(2.0);
}

}  // namespace
}  // namespace vask::bench

int main(int argc, char** argv) {
  using vask::bench::Ratio;
  vask::bench::RegisterAll();
  return vask::bench::RunWithRatios(argc, argv,
                                    {Ratio{"counter 100k: program", "counter 100k: without", "at most 1.1x"},
                                     Ratio{"unpadded 100k: program", "unpadded 100k: without", "none set"},
                                     Ratio{"photo date 10k: program", "photo date 10k: bare loop", "none set"},
                                     Ratio{"png date 10k: program", "png date 10k: bare loop", "at most 1.3x"},
                                     Ratio{"tags 10k: program", "tags 10k: bare loop", "at most 1.3x"},
                                     Ratio{"transform 100k: program", "transform 100k: without", "at most 2x"},
                                     Ratio{"accented 100k: program", "accented 100k: without", "none set"}});
}
