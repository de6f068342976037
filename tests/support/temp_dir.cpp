// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/temp_dir.h"

#include <ftw.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vask::testing {
namespace {

// Called by nftw for each entry of the tree; a nonzero result, such as the -1 of a failed remove,
// ends the walk and leaves the remaining entries in place.
int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) {
  ::chmod(path, 0700);
  return ::remove(path);
}

}  // namespace

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  // An unset or empty TMPDIR falls back to /tmp. mkdtemp overwrites the six X in place, so the
  // buffer must be writable and afterwards holds the real folder name.
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/vask-test-XXXXXX";
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

// FTW_DEPTH visits the contents before their folder, since remove fails on a folder that is not
// empty. FTW_PHYS reports a link itself instead of walking into its target, so files outside the
// folder are not deleted.
TempDir::~TempDir() { ::nftw(path_.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS); }

std::string TempDir::operator/(std::string_view name) const { return path_ + "/" + std::string(name); }

std::string TempDir::CreateFile(std::string_view name, std::string_view content) const {
  std::string path = *this / name;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  if (!out) throw std::runtime_error("cannot create " + path);
  return path;
}

std::string TempDir::CreateDir(std::string_view name) const {
  std::string path = *this / name;
  std::filesystem::create_directories(path);
  return path;
}

std::string TempDir::Read(std::string_view name) const {
  std::ifstream in(*this / name, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + (*this / name));
  std::ostringstream content;
  // An empty file inserts nothing and only sets the stream's failbit; str() then still returns an
  // empty string.
  content << in.rdbuf();
  return content.str();
}

std::vector<std::string> TempDir::Names(std::string_view sub) const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(path_) / sub))
    names.push_back(entry.path().filename().string());
  // directory_iterator gives no fixed order, so sorting lets tests compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

void SetMode(const std::string& path, unsigned mode) { ::chmod(path.c_str(), mode); }

void MakeSocket(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The >= keeps room for the null that the memcpy copies too: with a 108-byte sun_path, the
  // longest path is 107 bytes.
  if (path.size() >= sizeof(address.sun_path)) throw std::runtime_error("socket path too long: " + path);
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
  // Closing the descriptor does not unlink the socket, so its entry stays at the path.
  if (fd >= 0) ::close(fd);
  if (!bound) throw std::runtime_error("cannot bind a socket at " + path);
}

bool IsSocket(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

void MakeFifo(const std::string& path) {
  if (::mkfifo(path.c_str(), 0666) != 0) throw std::runtime_error("cannot make a FIFO at " + path);
}

bool MakeZeroDevice(const std::string& path) { return ::mknod(path.c_str(), S_IFCHR | 0666, ::makedev(1, 5)) == 0; }

bool IsFifoOrDevice(const std::string& path) {
  struct stat st {};
  // A missing path gives false, as lstat fails.
  return ::lstat(path.c_str(), &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode));
}

}  // namespace vask::testing
