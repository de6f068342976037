// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/workflow/compact_name.h"

#include <cstring>

namespace vask {

// Moves, assigns and frees a name whose last byte says whether its text lies in place or on the
// heap. A move copies the raw bytes, heap address included, then makes the source an empty
// in-place name, so that a single object is left to delete the buffer.
CompactName::CompactName(CompactName&& other) noexcept {
  std::memcpy(bytes_, other.bytes_, sizeof bytes_);
  other.SetInPlaceSize(0);
}

CompactName& CompactName::operator=(const CompactName& other) {
  if (this != &other) *this = other.view();
  return *this;
}

CompactName& CompactName::operator=(CompactName&& other) noexcept {
  if (this == &other) return *this;
  Free();
  std::memcpy(bytes_, other.bytes_, sizeof bytes_);
  other.SetInPlaceSize(0);
  return *this;
}

CompactName& CompactName::operator=(std::string_view name) {
  // `name` may be this name's own bytes: they are copied before they are freed.
  CompactName copy(name);
  return *this = std::move(copy);
}

void CompactName::SetInPlaceSize(std::size_t size) {
  bytes_[size] = '\0';
  bytes_[kInPlace] = static_cast<char>(kInPlace - size);
}

// Overwrites the bytes without freeing a buffer they may point to, so it must run on an object
// that holds none, as in a constructor. 23 bytes stay in place; 24 take a 25-byte buffer.
void CompactName::Assign(std::string_view name) {
  if (name.size() <= kInPlace) {
    std::memcpy(bytes_, name.data(), name.size());
    SetInPlaceSize(name.size());
    return;
  }
  char* data = new char[name.size() + 1];
  std::memcpy(data, name.data(), name.size());
  data[name.size()] = '\0';
  const std::size_t size = name.size();
  std::memcpy(bytes_, &data, sizeof data);
  std::memcpy(bytes_ + sizeof data, &size, sizeof size);
  bytes_[kInPlace] = static_cast<char>(kOnHeap);
}

void CompactName::Free() noexcept {
  if (OnHeap()) delete[] HeapData();
}

}  // namespace vask
