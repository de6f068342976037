// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A file name in 24 bytes: up to 23 bytes kept in place, a longer one on the
// heap. The list keeps two names a row for millions of rows; a std::string
// takes 32 bytes and keeps no more than 15 in place, which most names of
// cameras and downloads pass.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>

namespace vask {

class CompactName {
 public:
  // The longest name kept in place.
  static constexpr std::size_t kInPlace = 23;

  CompactName() noexcept { SetInPlaceSize(0); }
  // Converts implicitly from and to the string types, as a std::string does.
  CompactName(std::string_view name) { Assign(name); }
  CompactName(const char* name) : CompactName(std::string_view(name)) {}
  CompactName(const std::string& name) : CompactName(std::string_view(name)) {}
  CompactName(const CompactName& other) : CompactName(other.view()) {}
  CompactName(CompactName&& other) noexcept;
  CompactName& operator=(const CompactName& other);
  CompactName& operator=(CompactName&& other) noexcept;
  CompactName& operator=(std::string_view name);
  CompactName& operator=(const char* name) { return *this = std::string_view(name); }
  CompactName& operator=(const std::string& name) { return *this = std::string_view(name); }
  ~CompactName() { Free(); }

  // The bytes, followed by a NUL.
  const char* c_str() const { return OnHeap() ? HeapData() : bytes_; }
  const char* data() const { return c_str(); }
  std::size_t size() const { return OnHeap() ? HeapSize() : kInPlace - static_cast<unsigned char>(bytes_[kInPlace]); }
  bool empty() const { return size() == 0; }
  std::string_view view() const { return {c_str(), size()}; }
  operator std::string_view() const { return view(); }
  std::string str() const { return std::string(view()); }

  friend bool operator==(const CompactName& a, const CompactName& b) { return a.view() == b.view(); }
  friend bool operator==(const CompactName& a, std::string_view b) { return a.view() == b; }
  friend bool operator==(const CompactName& a, const std::string& b) { return a.view() == b; }
  friend bool operator==(const CompactName& a, const char* b) { return a.view() == b; }
  friend std::strong_ordering operator<=>(const CompactName& a, const CompactName& b) { return a.view() <=> b.view(); }
  friend std::ostream& operator<<(std::ostream& out, const CompactName& name) { return out << name.view(); }

 private:
  // The last byte tells the two apart: kInPlace - size in place (so that a
  // name of kInPlace bytes ends in the NUL it needs), kOnHeap on the heap,
  // where the first bytes hold the address and the size.
  static constexpr unsigned char kOnHeap = 0xff;

  bool OnHeap() const { return static_cast<unsigned char>(bytes_[kInPlace]) == kOnHeap; }
  char* HeapData() const {
    char* data;
    std::memcpy(&data, bytes_, sizeof data);
    return data;
  }
  std::size_t HeapSize() const {
    std::size_t size;
    std::memcpy(&size, bytes_ + sizeof(char*), sizeof size);
    return size;
  }
  void SetInPlaceSize(std::size_t size);
  void Assign(std::string_view name);
  void Free() noexcept;

  char bytes_[kInPlace + 1];
};
static_assert(sizeof(CompactName) == 24);

}  // namespace vask
