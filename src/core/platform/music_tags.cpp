// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/platform/music_tags.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

#include <taglib/fileref.h>
#include <taglib/tbytevectorstream.h>
#include <taglib/tdebuglistener.h>
#include <taglib/tiostream.h>
#include <taglib/tpropertymap.h>

#include "core/platform/file_bytes.h"
#include "core/platform/utf16.h"

namespace vask {
namespace {

constexpr std::array<std::string_view, kMusicTags> kTagNames = {"artist", "albumartist", "title", "album",
                                                                "track",  "disc",        "year",  "genre"};
// The keys of TagLib's property map, in the order of MusicTag.
constexpr std::array<const char*, kMusicTags> kPropertyKeys = {"ARTIST",      "ALBUMARTIST", "TITLE", "ALBUM",
                                                               "TRACKNUMBER", "DISCNUMBER",  "DATE",  "GENRE"};

// TagLib reports what it does not understand on the standard error; a
// folder of odd files would flood it. Set once, before any thread reads tags.
class Silent : public TagLib::DebugListener {
 public:
  void printMessage(const TagLib::String&) override {}
};

void QuietTagLib() {
  static std::once_flag once;
  static Silent silent;
  std::call_once(once, [] { TagLib::setDebugListener(&silent); });
}

// An open file read through TagLib, which reads no more than a budget of
// bytes in all: past it every read gives nothing, as at the file's end.
class BoundedFileStream : public TagLib::IOStream {
 public:
  BoundedFileStream(int fd, std::string name, long length, std::size_t budget)
      : fd_(fd), name_(std::move(name)), length_(length), budget_(budget) {}

  TagLib::FileName name() const override { return name_.c_str(); }
  TagLib::ByteVector readBlock(unsigned long length) override {
    const std::size_t wanted = std::min<std::size_t>({length, budget_, static_cast<std::size_t>(length_ - at_)});
    std::vector<unsigned char> bytes;
    if (at_ < 0 || !ReadBytesAt(fd_, at_, wanted, bytes)) return {};
    budget_ -= bytes.size();
    at_ += static_cast<long>(bytes.size());
    return TagLib::ByteVector(reinterpret_cast<const char*>(bytes.data()), static_cast<unsigned int>(bytes.size()));
  }
  void writeBlock(const TagLib::ByteVector&) override {}
  void insert(const TagLib::ByteVector&, unsigned long, unsigned long) override {}
  void removeBlock(unsigned long, unsigned long) override {}
  bool readOnly() const override { return true; }
  bool isOpen() const override { return true; }
  void seek(long offset, Position from) override {
    const long base = from == Beginning ? 0 : from == Current ? at_ : length_;
    at_ = std::clamp(base + offset, 0L, length_);
  }
  long tell() const override { return at_; }
  long length() override { return length_; }
  void truncate(long) override {}

 private:
  int fd_;
  std::string name_;
  long length_;
  long at_ = 0;
  std::size_t budget_;
};

// The number a number tag's text starts with ("3" of "3/12", "2019" of
// "2019-07-07"), or nullopt when it starts with none.
std::optional<std::u16string> LeadingNumber(const std::u16string& text) {
  const auto end = std::find_if(text.begin(), text.end(), [](char16_t unit) { return unit < u'0' || unit > u'9'; });
  if (end == text.begin()) return std::nullopt;
  return std::u16string(text.begin(), end);
}

std::array<std::optional<std::u16string>, kMusicTags> TagsOf(TagLib::IOStream& stream) {
  QuietTagLib();
  std::array<std::optional<std::u16string>, kMusicTags> tags;
  try {
    const TagLib::FileRef file(&stream, false);
    if (file.isNull()) return tags;
    const TagLib::PropertyMap properties = file.file()->properties();
    for (std::size_t i = 0; i < kMusicTags; ++i) {
      const auto found = properties.find(kPropertyKeys[i]);
      if (found == properties.end() || found->second.isEmpty()) continue;
      const TagLib::String& value = found->second.front();
      std::u16string text;
      for (const wchar_t point : value.toWString()) {
        if (point > 0 && point <= 0x10FFFF && !(point >= 0xD800 && point <= 0xDFFF))
          utf16::Append(static_cast<char32_t>(point), text);
      }
      tags[i] = IsNumberTag(static_cast<MusicTag>(i)) ? LeadingNumber(text) : std::optional(std::move(text));
      if (tags[i] && tags[i]->empty()) tags[i].reset();
    }
  } catch (...) {
    // TagLib may throw the standard library's errors on a broken file;
    // either way the file has no tags to give.
  }
  return tags;
}

}  // namespace

std::optional<MusicTag> MusicTagNamed(std::string_view name) {
  const auto found = std::find(kTagNames.begin(), kTagNames.end(), name);
  if (found == kTagNames.end()) return std::nullopt;
  return static_cast<MusicTag>(found - kTagNames.begin());
}

bool IsNumberTag(MusicTag tag) { return tag == MusicTag::Track || tag == MusicTag::Disc || tag == MusicTag::Year; }

std::array<std::optional<std::u16string>, kMusicTags> MusicTagsInBytes(std::span<const unsigned char> bytes,
                                                                       const std::string& name) {
  const TagLib::ByteVector data(reinterpret_cast<const char*>(bytes.data()), static_cast<unsigned int>(bytes.size()));
  // The stream's name gives TagLib the format by its extension.
  struct Named : TagLib::ByteVectorStream {
    Named(const TagLib::ByteVector& data, const std::string& name) : TagLib::ByteVectorStream(data), name_(name) {}
    TagLib::FileName name() const override { return name_.c_str(); }
    std::string name_;
  } named(data, name);
  return TagsOf(named);
}

FileTags::FileTags(int folder, std::string name) : folder_(folder), name_(std::move(name)) {}

const std::optional<std::u16string>& FileTags::Get(MusicTag tag) {
  if (!read_) {
    read_ = true;
    struct stat status {};
    const int fd = OpenRegularFile(folder_, name_, status);
    if (fd >= 0) {
      BoundedFileStream stream(fd, name_, static_cast<long>(status.st_size), kMostTagBytes);
      tags_ = TagsOf(stream);
      ::close(fd);
    }
  }
  return tags_[static_cast<std::size_t>(tag)];
}

}  // namespace vask
