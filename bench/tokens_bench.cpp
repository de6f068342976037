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
//
// Run from the build folder: bench/tokens_bench

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <exiv2/exiv2.hpp>

#include "bench_support.h"
#include "core/workflow/scan.h"
#include "ratio.h"
#include "support/exif_jpeg.h"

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

// 10,000 JPEGs, each with its own date taken, and a text file among every ten.
const BenchFolder& PhotoFolder() {
  static BenchFolder folder;
  static const bool filled = [] {
    char name[64], date[32];
    for (int i = 0; i < kPhotos; ++i) {
      std::snprintf(name, sizeof name, "%s/IMG_%05d.JPG", folder.Path().c_str(), i);
      std::snprintf(date, sizeof date, "20%02d:%02d:%02d %02d:%02d:%02d", i % 30, i % 12 + 1, i % 28 + 1, i % 24,
                    i % 60, (i / 60) % 60);
      std::ofstream(name, std::ios::binary) << testing::PhotoJpeg(date);
      if (i % 10 == 0) std::ofstream(folder.Path() + "/notes_" + std::to_string(i) + ".txt") << "notes";
    }
    return true;
  }();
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
}

void PhotoDatesWithBareLoop(benchmark::State& state) {
  const std::string& path = PhotoFolder().Path();
  Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
  std::vector<std::string> photos;
  for (int i = 0; i < kPhotos; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/IMG_%05d.JPG", i);
    photos.push_back(path + name);
  }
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

void RegisterAll() {
  static const RuleState counted = TenRulesAnd(u"^(.*)\\.(\\w+)$", u"$1_${#:6}.$2");
  static const RuleState plain = TenRulesAnd(u"^(.*)\\.(\\w+)$", u"$1_000000.$2");
  static const RuleState dated = ProgramRules({{u"^IMG_\\d+\\.JPG$", u"${exif:%Y-%m-%d_%H%M%S}.jpg", ""}});
  Timed(benchmark::RegisterBenchmark("counter 100k: program", Scan, ScannedFolder, &counted))->MinTime(2.0);
  Timed(benchmark::RegisterBenchmark("counter 100k: without", Scan, ScannedFolder, &plain))->MinTime(2.0);
  Timed(benchmark::RegisterBenchmark("unpadded 100k: program", Scan, UnpaddedFolder, &counted))->MinTime(2.0);
  Timed(benchmark::RegisterBenchmark("unpadded 100k: without", Scan, UnpaddedFolder, &plain))->MinTime(2.0);
  Timed(benchmark::RegisterBenchmark("photo date 10k: program", Scan, PhotoFolder, &dated))->MinTime(2.0);
  Timed(benchmark::RegisterBenchmark("photo date 10k: bare loop", PhotoDatesWithBareLoop))->MinTime(2.0);
}

}  // namespace
}  // namespace vask::bench

int main(int argc, char** argv) {
  using vask::bench::Ratio;
  vask::bench::RegisterAll();
  return vask::bench::RunWithRatios(argc, argv,
                                    {Ratio{"counter 100k: program", "counter 100k: without", "at most 1.1x"},
                                     Ratio{"unpadded 100k: program", "unpadded 100k: without", "none set"},
                                     Ratio{"photo date 10k: program", "photo date 10k: bare loop", "none set"}});
}
