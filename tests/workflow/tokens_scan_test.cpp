// SPDX-License-Identifier: GPL-3.0-or-later
// Scans with counters and dates in the after text, and the rename and undo
// of the names they give.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <string>
#include <utility>
#include <vector>

#include "core/platform/file_paths.h"
#include "core/rules/after_tokens.h"
#include "core/workflow/date_tip.h"
#include "core/workflow/natural_order.h"
#include "core/workflow/prediction.h"
#include "core/workflow/scan.h"
#include "support/exif_images.h"
#include "support/exif_jpeg.h"
#include "support/music_file.h"
#include "support/rule_rows.h"
#include "support/scoped_env.h"
#include "workflow_fixture.h"

namespace vask::testing {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

class TokensScan : public WorkflowTest {
 protected:
  void SetUp() override { tzset(); }

  // Scans the folder with `rules` into the list, as the scan command does.
  Pairs Scan(const RuleRows& rules) {
    SetRuleRows(rules_, rules);
    std::optional<ScannedRows> scanned = ScanRows(folder_.Path(), rules_);
    EXPECT_TRUE(scanned);
    Pairs pairs;
    for (const auto& row : scanned->Rows) pairs.emplace_back(row.OldName, row.NewName);
    list_.Replace(folder_.Path(), std::move(scanned->Folder), std::move(scanned->Rows), std::move(scanned->Listing));
    return pairs;
  }

  void Touch(const std::string& name, std::time_t time) {
    const timespec times[2] = {{time, 0}, {time, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (folder_ / name).c_str(), times, 0), 0);
  }

  RuleState rules_;
  ScopedEnv zone_{"TZ", "UTC"};
};

TEST(NaturalOrder, ComparesNumbersAsNumbersAndTheRestAsTheList) {
  const std::vector<std::string> ordered = {"a",    "a0",   "a00b", "a01", "A1", "a1",      "a1b",     "a2",
                                            "a010", "A10x", "a10y", "a99", "B1", "b1.jpg2", "b1.jpg10"};
  // Full-width digits are digits of the same value, whatever their width.
  const std::vector<std::string> japanese = {"写真１", "写真2", "写真０３", "写真１０", "写真11", "写真１２a"};
  for (std::size_t i = 0; i < japanese.size(); ++i) {
    for (std::size_t j = 0; j < japanese.size(); ++j)
      EXPECT_EQ(NaturallyBefore(japanese[i], japanese[j]), i < j) << japanese[i] << " " << japanese[j];
  }
  for (std::size_t i = 0; i < ordered.size(); ++i) {
    for (std::size_t j = 0; j < ordered.size(); ++j)
      EXPECT_EQ(NaturallyBefore(ordered[i], ordered[j]), i < j) << ordered[i] << " " << ordered[j];
  }
}

TEST_F(TokensScan, CountersNumberTheRenamedFilesInNaturalOrder) {
  for (const char* name : {"p10.jpg", "p2.jpg", "P1.jpg", "p01.jpg", "notes.txt", "p3.jpg"}) folder_.CreateFile(name);
  const Pairs expected = {{"p01.jpg", "photo_010.jpg"},
                          {"P1.jpg", "photo_015.jpg"},
                          {"p10.jpg", "photo_030.jpg"},
                          {"p2.jpg", "photo_020.jpg"},
                          {"p3.jpg", "photo_025.jpg"}};
  const RuleRows rules = {{u"^[pP]\\d+\\.jpg$", u"photo_${#:3:10:5}.jpg"}};
  EXPECT_EQ(Scan(rules), expected);
  EXPECT_EQ(Scan(rules), expected);  // a rescan numbers again, from the start
  EXPECT_EQ(Scan({{u"^p(\\d)\\.", u"${#}_$1."}}), (Pairs{{"p2.jpg", "1_2.jpg"}, {"p3.jpg", "2_3.jpg"}}));
}

// The files the rules change are found first; a name its number leaves as
// it is drops out, and the others keep their numbers.
TEST_F(TokensScan, FilesAlreadyNumberedStayAndTheOthersFollowThem) {
  for (const char* name : {"01.txt", "02.txt", "x.txt", "keep.md"}) folder_.CreateFile(name);
  EXPECT_EQ(Scan({{u"^.*\\.txt$", u"${#:2}.txt"}}), (Pairs{{"x.txt", "03.txt"}}));
}

// Later rules see the digits a counter gave, as they see any other text.
TEST_F(TokensScan, LaterRulesSeeTheNumbers) {
  for (const char* name : {"f_a", "f_b", "g"}) folder_.CreateFile(name);
  EXPECT_EQ(Scan({{u"^f", u"${#:2}"}, {u"^0", u"zero"}, {u"^g$", u"h"}}),
            (Pairs{{"f_a", "zero1_a"}, {"f_b", "zero2_b"}, {"g", "h"}}));
}

TEST_F(TokensScan, DatesComeFromThePhotoElseTheFileTime) {
  folder_.CreateFile("a.jpg", PhotoJpeg("2019:07:04 08:09:10"));
  folder_.CreateFile("b.jpg", "no picture at all");
  folder_.CreateFile("c.jpg", JpegWithExif(ExifTiff(std::nullopt, "2020:01:02 03:04:05")));
  folder_.CreateFile("d.txt");
  for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.txt"}) Touch(name, 1796120430);  // 2026-12-01 10:20:30
  EXPECT_EQ(Scan({{u"^(.)\\.jpg$", u"${exif:%Y%m%d_%H%M%S}_$1.jpg"}, {u"^d", u"${mtime:%d.%m.%Y}_${#:2}"}}),
            (Pairs{{"a.jpg", "20190704_080910_a.jpg"},
                   {"b.jpg", "20261201_102030_b.jpg"},
                   {"c.jpg", "20200102_030405_c.jpg"},
                   {"d.txt", "01.12.2026_01.txt"}}));  // the first its own rule numbers
  // The tooltip of a photo without a date says which date stood in.
  EXPECT_EQ(DateTakenTip(rules_, list_, 0), u"");
  EXPECT_EQ(DateTakenTip(rules_, list_, 1), u"写真に撮影日時がないため、更新日時を使いました");
  EXPECT_EQ(DateTakenTip(rules_, list_, 3), u"");  // its name has the modification time alone
}

// Each rule numbers the files it renames, and no other: a text file another
// rule renames takes no number from the photos.
TEST_F(TokensScan, EachRuleNumbersItsOwnFiles) {
  for (const char* name : {"IMG_1.JPG", "IMG_2.JPG", "a.txt", "b.md", "c.md"}) folder_.CreateFile(name);
  EXPECT_EQ(Scan({{u"^IMG_\\d+\\.JPG$", u"photo_${#:3}.jpg"}, {u"^a\\.txt$", u"notes.txt"}, {u"\\.md$", u"_${#}.md"}}),
            (Pairs{{"a.txt", "notes.txt"},
                   {"b.md", "b_1.md"},
                   {"c.md", "c_2.md"},
                   {"IMG_1.JPG", "photo_001.jpg"},
                   {"IMG_2.JPG", "photo_002.jpg"}}));
}

TEST_F(TokensScan, CountersNumberInTheOrderTheyName) {
  // By name b, c, a; by time c, a, b; by size a, b, c.
  folder_.CreateFile("b.dat", "xx");
  folder_.CreateFile("c.dat", "xxx");
  folder_.CreateFile("a.dat", "x");
  Touch("c.dat", 1000);
  Touch("a.dat", 2000);
  Touch("b.dat", 3000);
  const struct {
    std::u16string after;
    Pairs expected;
  } cases[] = {
      {u"${#:1:1:1:name}", {{"a.dat", "1"}, {"b.dat", "2"}, {"c.dat", "3"}}},
      {u"${#:1:1:1:mtime}", {{"a.dat", "2"}, {"b.dat", "3"}, {"c.dat", "1"}}},
      {u"${#:1:1:1:size}", {{"a.dat", "1"}, {"b.dat", "2"}, {"c.dat", "3"}}},
      {u"${#:2:list}", {{"a.dat", "01"}, {"b.dat", "02"}, {"c.dat", "03"}}},
      {u"${#:1:mtime}_${#}", {{"a.dat", "2_1"}, {"b.dat", "3_2"}, {"c.dat", "1_3"}}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Scan({{u"^(.)\\.dat$", c.after + u"_$1"}}), [&] {
      Pairs with_letter = c.expected;
      for (auto& [old_name, new_name] : with_letter) new_name += "_" + old_name.substr(0, 1);
      return with_letter;
    }());
  // By the time taken: the photo of 2019 first, the file without one by its own time.
  folder_.CreateFile("p.jpg", PhotoJpeg("2019:07:04 08:09:10"));
  folder_.CreateFile("q.jpg", PhotoJpeg("2001:01:01 00:00:00"));
  folder_.CreateFile("r.jpg", "no picture");
  Touch("r.jpg", 1500);
  EXPECT_EQ(Scan({{u"^(.)\\.jpg$", u"${#:1:1:1:exif}_$1.jpg"}}),
            (Pairs{{"p.jpg", "3_p.jpg"}, {"q.jpg", "2_q.jpg"}, {"r.jpg", "1_r.jpg"}}));
}

// Photos whose XMP exiv2 decodes, read on every core at once.
TEST_F(TokensScan, PhotosWithXmpAreReadOnEveryThread) {
  const std::string xmp =
      "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
      "<rdf:Description xmlns:dc='http://purl.org/dc/elements/1.1/' dc:format='image/png'/></rdf:RDF></x:xmpmeta>";
  const std::string png = PngWithExif(ExifTiff("2019:07:07 12:34:56", std::nullopt), xmp);
  constexpr int kPhotos = 3000;  // chunks for several threads
  for (int i = 0; i < kPhotos; ++i) folder_.CreateFile("p" + std::to_string(i) + ".png", png);
  const Pairs pairs = Scan({{u"^p(\\d+)\\.png$", u"${exif:%Y}_$1.png"}});
  ASSERT_EQ(pairs.size(), static_cast<std::size_t>(kPhotos));
  for (const auto& [old_name, new_name] : pairs) EXPECT_EQ(new_name, "2019_" + old_name.substr(1)) << old_name;
}

TEST_F(TokensScan, FullWidthNumbersAreNumberedInTheirOrder) {
  for (const char* name : {"写真１０.jpg", "写真２.jpg", "写真１.jpg"}) folder_.CreateFile(name);
  EXPECT_EQ(Scan({{u"^写真.*\\.jpg$", u"photo_${#}.jpg"}}),
            (Pairs{{"写真１.jpg", "photo_1.jpg"}, {"写真１０.jpg", "photo_3.jpg"}, {"写真２.jpg", "photo_2.jpg"}}));
}

TEST_F(TokensScan, FolderTokensGiveTheNamesOfTheFoldersAbove) {
  const std::string folder = folder_.Path().substr(folder_.Path().rfind('/') + 1);
  const std::string parent = files::ExtractFileName(files::ExtractFileDir(folder_.Path()));
  folder_.CreateFile("a.txt");
  EXPECT_EQ(Scan({{u"^a", u"${dir}_${dir:2}"}}), (Pairs{{"a.txt", folder + "_" + parent + ".txt"}}));
}

// A file without the tag is listed, predicted to fail and left as it is.
TEST_F(TokensScan, MusicIsNamedByItsTagsAndAFileWithoutTheTagIsNotRenamed) {
  folder_.CreateFile("01.mp3", Mp3({{"TPE1", "Ünïcode Artist"}, {"TIT2", "First"}, {"TRCK", "3/12"}}));
  folder_.CreateFile("02.mp3", Mp3({{"TPE1", "Nobody"}}));
  folder_.CreateFile("03.mp3", Mp3({}));
  EXPECT_EQ(Scan({{u"^\\d+\\.mp3$", u"${tag:track:2} ${tag:artist} - ${tag:title}.mp3"}}),
            (Pairs{{"01.mp3", "03 Ünïcode Artist - First.mp3"},
                   {"02.mp3", "\xF3\xB0\x84\x80 Nobody - \xF3\xB0\x84\x80.mp3"},
                   {"03.mp3", "\xF3\xB0\x84\x80 \xF3\xB0\x84\x80 - \xF3\xB0\x84\x80.mp3"}}));
  EXPECT_EQ(list_.PredictedFailures(), 2u);
  EXPECT_EQ(list_.Predicted(1).Result, RowResult::NameInvalid);
  EXPECT_EQ(NameMissingValue(list_.Row(1).NewName), u"タグがありません");
  EXPECT_FALSE(IsPredictedFailure(list_.Predicted(0)));
  Rename(1, 2);
  EXPECT_EQ(folder_.Names(), (std::vector<std::string>{"02.mp3", "03 Ünïcode Artist - First.mp3", "03.mp3"}));
  // Refused before the system saw it: no system reason.
  EXPECT_EQ(list_.Row(1).Result, RowResult::NameInvalid);
  EXPECT_EQ(list_.Row(1).RenameError, 0);
}

// Ten and eleven lose their leading 1 to a later rule and take the names of
// one and two: the clashes are predicted and refused as any others are, and
// the rename and its undo act on the numbered names.
TEST_F(TokensScan, NumberedNamesAreRenamedPredictedAndUndoneAsAnyOther) {
  std::vector<std::string> names;
  for (int i = 1; i <= 12; ++i)
    names.push_back(folder_.CreateFile("x" + std::to_string(i)).substr(folder_.Path().size() + 1));
  Scan({{u"^x\\d+$", u"${#}"}, {u"^1(\\d)$", u"$1"}});
  ASSERT_EQ(list_.Size(), 12u);
  EXPECT_EQ(list_.PredictedFailures(), 2u);  // the rows that come second to a name
  Rename(10, 2);
  EXPECT_EQ(folder_.Names(), (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "x11", "x2"}));
  Undo();
  Rename(10, 0);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(folder_.Names(), names);
}

}  // namespace
}  // namespace vask::testing
