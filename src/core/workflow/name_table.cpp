// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/workflow/name_table.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace vask {
namespace {

constexpr std::size_t kFewestSlots = 64;

std::uint64_t Mixed(std::uint64_t hash, std::uint64_t word) {
  constexpr std::uint64_t kOdd = 0x9e37'79b9'7f4a'7c15;
  hash = (hash ^ word) * kOdd;
  return hash ^ (hash >> 29);
}

std::uint64_t WordAt(const char* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

// A hash of a name eight bytes a step, each step a bijection of the word
// taken (the last word of a longer name overlaps the one before), ended by a
// finalizer that spreads every bit into both halves: the index takes its
// slot from the low half and its tags from the top bits.
std::uint64_t HashOf(std::string_view name) {
  constexpr std::size_t kWord = sizeof(std::uint64_t);
  std::uint64_t hash = name.size();
  if (name.size() < kWord) {
    std::uint64_t word = 0;
    for (const char c : name) word = word << 8 | static_cast<unsigned char>(c);
    hash = Mixed(hash, word);
  } else {
    std::size_t i = 0;
    for (; i + kWord <= name.size(); i += kWord) hash = Mixed(hash, WordAt(name.data() + i));
    if (i < name.size()) hash = Mixed(hash, WordAt(name.data() + name.size() - kWord));
  }
  hash ^= hash >> 33;
  hash *= 0xff51'afd7'ed55'8ccd;
  hash ^= hash >> 33;
  hash *= 0xc4ce'b9fe'1a85'ec53;
  return hash ^ (hash >> 33);
}

}  // namespace

std::uint32_t NameTable::Intern(std::string_view name) { return InternHashed(name, HashOf(name)); }

std::uint32_t NameTable::InternHashed(std::string_view name, std::uint64_t hash) {
  if ((Size() + 1) * 3 > slots_.size() * 2) Rehash(std::max(kFewestSlots, slots_.size() * 2));
  Slot& slot = slots_[SlotOf(name, hash)];
  if (slot != 0) return (slot & kIdMask) - 1;
  const std::uint32_t id = Add(name);
  slot = TagOf(hash) | (id + 1);
  return id;
}

std::optional<std::uint32_t> NameTable::Find(std::string_view name) const {
  if (slots_.empty()) return std::nullopt;
  const Slot slot = slots_[SlotOf(name, HashOf(name))];
  if (slot == 0) return std::nullopt;
  return (slot & kIdMask) - 1;
}

std::size_t NameTable::SlotOf(std::string_view name, std::uint64_t hash) const {
  const Slot tag = TagOf(hash);
  std::size_t i = HomeOf(hash);
  for (; slots_[i] != 0; i = NextSlot(i)) {
    if ((slots_[i] & ~kIdMask) == tag && Name((slots_[i] & kIdMask) - 1) == name) break;
  }
  return i;
}

// Numbers of kIdBits bits and offsets of 32 bits hold some 67 million names
// of 4 GiB in all: far more than memory holds rows for.
std::uint32_t NameTable::Add(std::string_view name) {
  if (Size() >= kIdMask || bytes_.size() + name.size() > std::numeric_limits<std::uint32_t>::max()) {
    throw std::length_error("name table full");
  }
  bytes_.insert(bytes_.end(), name.begin(), name.end());
  starts_.push_back(static_cast<std::uint32_t>(bytes_.size()));
  return static_cast<std::uint32_t>(Size() - 1);
}

// The low 32 bits of the hash scaled to the number of slots, which need not
// be a power of two, so a table reserved for some names takes no more than
// one and a half slots a name; the tag takes the top bits. Any count of slots below
// 2^32 keeps the product within 64 bits.
std::size_t NameTable::HomeOf(std::uint64_t hash) const {
  return static_cast<std::size_t>(((hash & 0xffff'ffffU) * slots_.size()) >> 32);
}

std::size_t NameTable::NextSlot(std::size_t i) const { return i + 1 == slots_.size() ? 0 : i + 1; }

NameTable::Slot NameTable::TagOf(std::uint64_t hash) { return static_cast<Slot>(hash >> kIdBits) & ~kIdMask; }

std::uint64_t NameTable::Expect(std::string_view name) const {
  const std::uint64_t hash = HashOf(name);
  if (!slots_.empty()) __builtin_prefetch(&slots_[HomeOf(hash)]);
  return hash;
}

void NameTable::Reserve(std::size_t count, std::size_t bytes) {
  starts_.reserve(count + 1);
  bytes_.reserve(bytes);
  const std::size_t wanted = std::max(kFewestSlots, count * 3 / 2);
  if (wanted > slots_.size()) Rehash(wanted);
}

void NameTable::Clear() {
  bytes_.clear();
  starts_.assign(1, 0);
  std::fill(slots_.begin(), slots_.end(), Slot{0});  // the index keeps its size: the next names need not grow it
}

std::string_view NameTable::Name(std::uint32_t id) const {
  return {bytes_.data() + starts_[id], starts_[id + 1] - starts_[id]};
}

// The hashes are worked out again from the names rather than kept: a table
// reserved ahead grows seldom, and millions of names would hold them for long.
void NameTable::Rehash(std::size_t slot_count) {
  slots_.assign(slot_count, Slot{0});
  for (std::uint32_t id = 0; id < Size(); ++id) {
    const std::uint64_t hash = HashOf(Name(id));
    std::size_t i = HomeOf(hash);
    while (slots_[i] != 0) i = NextSlot(i);
    slots_[i] = TagOf(hash) | (id + 1);
  }
}

}  // namespace vask
