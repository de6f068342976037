// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/platform/folder_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <memory>
#include <numeric>

#include "core/platform/assert.h"

namespace vask::files {
namespace {

bool IsFolderEntry(int dir_fd, const dirent& entry) {
  if (entry.d_type == DT_DIR) return true;
  if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) return false;
  struct stat st {};
  return ::fstatat(dir_fd, entry.d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
}

unsigned char FoldAscii(unsigned char c) { return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c; }

// Eight bytes at once with every ASCII lower-case letter made upper case.
// Each byte is tested on its low seven bits, and a byte with the high bit set
// (part of a longer character) is never a letter; no sum carries into the
// next byte.
std::uint64_t FoldAsciiLetters(std::uint64_t bytes) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHighBits = 0x80 * kOnes;
  const std::uint64_t low = bytes & (0x7F * kOnes);
  const std::uint64_t at_least_a = low + (0x80 - 'a') * kOnes;
  const std::uint64_t past_z = low + (0x80 - 'z' - 1) * kOnes;
  const std::uint64_t lower = at_least_a & ~past_z & ~bytes & kHighBits;
  return bytes - (lower >> 2);  // 0x80 >> 2 is the 0x20 between the cases
}

// The eight bytes at `p` as a number that orders like the bytes themselves.
std::uint64_t LoadInReadingOrder(const char* p) {
  std::uint64_t bytes;
  std::memcpy(&bytes, p, sizeof bytes);
  if constexpr (std::endian::native == std::endian::little) bytes = __builtin_bswap64(bytes);
  return bytes;
}

bool ListingOrder(const FolderEntry& a, const FolderEntry& b) { return ListsBefore(a.Name, b.Name); }

// Calls `visit(entry, fd)` for every entry of the folder `folder`, a path
// relative to `dir_fd` ("" for that folder itself), but "." and "..", in
// the order the file system gives them, until `visit` returns false. False
// when the folder cannot be opened, when a read error cuts the listing short
// (it is then no listing of the folder) and when `stop` is requested before
// the end.
template <class Visit>
bool ReadEntries(int dir_fd, const std::string& folder, const std::stop_token& stop, Visit visit) {
  int fd = ::openat(dir_fd, folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::fdopendir(fd), &::closedir);
  if (!dir) {
    ::close(fd);
    return false;
  }
  for (std::size_t count = 1;; ++count) {
    if (count % 4096 == 0 && stop.stop_requested()) return false;
    errno = 0;
    const dirent* entry = ::readdir(dir.get());
    if (!entry) return errno == 0;
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    if (!visit(*entry, fd)) return true;
  }
}

}  // namespace

std::optional<std::vector<FolderEntry>> ListFolderAt(int dir_fd, const std::string& folder) {
  std::vector<FolderEntry> entries;
  const bool read = ReadEntries(dir_fd, folder, {}, [&](const dirent& entry, int fd) {
    entries.push_back({entry.d_name, IsFolderEntry(fd, entry)});
    return true;
  });
  if (!read) return std::nullopt;
  std::sort(entries.begin(), entries.end(), ListingOrder);
  return entries;
}

std::optional<std::vector<FolderEntry>> ListFolder(const std::string& folder) {
  return ListFolder(FolderHandle::Open(folder));
}

std::optional<std::vector<FolderEntry>> ListFolder(const FolderHandle& folder) {
  if (!folder.IsOpen()) return std::nullopt;
  return ListFolderAt(folder.Descriptor(), "");
}

void PackedListing::AddFiles(std::span<const std::string_view> names, std::size_t parts, const PartRunner& run) {
  VASK_ASSERT(parts > 0);
  const auto first_of = [&](std::size_t part) { return names.size() * part / parts; };
  // starts[part]: where the names of that part begin, from the bytes before.
  std::vector<std::size_t> starts(parts + 1, 0);
  run(parts, [&](std::size_t part) {
    for (std::size_t i = first_of(part); i < first_of(part + 1); ++i) starts[part + 1] += names[i].size();
  });
  std::partial_sum(starts.begin(), starts.end(), starts.begin());
  if (bytes_.size() + starts.back() > std::numeric_limits<std::uint32_t>::max())
    throw std::length_error("listing full");
  const std::size_t first_byte = bytes_.size();
  const std::size_t first_entry = ends_.size();
  bytes_.resize(first_byte + starts.back());
  ends_.resize(first_entry + names.size());
  folders_.resize(first_entry + names.size(), false);
  run(parts, [&](std::size_t part) {
    std::size_t end = first_byte + starts[part];
    for (std::size_t i = first_of(part); i < first_of(part + 1); ++i) {
      names[i].copy(bytes_.data() + end, names[i].size());
      end += names[i].size();
      ends_[first_entry + i] = static_cast<std::uint32_t>(end);
    }
  });
}

std::optional<PackedListing> ListFolderPacked(const FolderHandle& folder, const std::stop_token& stop,
                                              InodeWatch* watch) {
  if (!folder.IsOpen()) return std::nullopt;
  PackedListing listing;
  const bool read = ReadEntries(folder.Descriptor(), "", stop, [&](const dirent& entry, int fd) {
    const bool is_folder = IsFolderEntry(fd, entry);
    listing.Add(entry.d_name, is_folder);
    if (watch && !is_folder && watch->MayBeWatched(entry.d_ino, entry.d_type)) watch->Names.emplace(entry.d_name);
    return true;
  });
  if (!read) return std::nullopt;
  return listing;
}

bool ListFileInodes(const FolderHandle& folder, const std::function<bool(std::string_view, std::uint64_t)>& each) {
  if (!folder.IsOpen()) return false;
  return ReadEntries(folder.Descriptor(), "", {}, [&](const dirent& entry, int) {
    return entry.d_type == DT_DIR || each(entry.d_name, entry.d_ino);
  });
}

bool InodeWatch::MayBeWatched(std::uint64_t inode, unsigned char type) const {
  if (type == DT_LNK || type == DT_UNKNOWN) return true;
  return std::find(Inodes.begin(), Inodes.end(), inode) != Inodes.end();
}

bool ListsTrueInodes(const FolderHandle& folder) {
  struct statfs fs {};
  if (!folder.IsOpen() || ::fstatfs(folder.Descriptor(), &fs) != 0) return false;
  switch (static_cast<unsigned long>(fs.f_type)) {
    case EXT4_SUPER_MAGIC:  // ext2, ext3 and ext4 alike
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case F2FS_SUPER_MAGIC: return true;
    default: return false;  // overlay, FUSE, network file systems and the rest: a stat tells
  }
}

bool ListsBefore(std::string_view a, std::string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  std::size_t i = 0;
  for (; i + 8 <= common; i += 8) {
    const std::uint64_t x = FoldAsciiLetters(LoadInReadingOrder(a.data() + i));
    const std::uint64_t y = FoldAsciiLetters(LoadInReadingOrder(b.data() + i));
    if (x != y) return x < y;
  }
  for (; i < common; ++i) {
    const unsigned char x = FoldAscii(static_cast<unsigned char>(a[i]));
    const unsigned char y = FoldAscii(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

std::uint64_t ListingPrefix(std::string_view name) {
  char bytes[8] = {};              // a shorter name is followed by NULs, which no name holds
  name.copy(bytes, sizeof bytes);  // unlike memcpy, safe on an empty name whose data is null
  return FoldAsciiLetters(LoadInReadingOrder(bytes));
}

}  // namespace vask::files
