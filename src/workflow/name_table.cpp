/*
 * Gives each distinct name a number, counted from 0 in order of first arrival, and finds the name
 * again from that number. The names lie end to end in one byte buffer, with starts_ marking their
 * bounds, and an open-addressed hash table leads from a name to its id. Growing rebuilds the hash
 * table alone, so ids stay valid until Clear.
 */
#include "workflow/name_table.h"

#include <algorithm>
#include <bit>
#include <functional>

namespace vask {
namespace {

constexpr std::size_t kFewestSlots = 64;

std::uint64_t HashOf(std::string_view name) { return std::hash<std::string_view>{}(name); }
std::uint32_t HighHalf(std::uint64_t hash) { return static_cast<std::uint32_t>(hash >> 32); }

}  // namespace

std::uint32_t NameTable::Intern(std::string_view name) { return InternHashed(name, HashOf(name)); }

// The hash must be HashOf(name), as Expect returns it, because Rehash works out slots from that
// same function.
std::uint32_t NameTable::InternHashed(std::string_view name, std::uint64_t hash) {
  // Keeps the table at most half full, so the probe below meets an empty slot and ends. With 64
  // slots, the 33rd name makes 66 > 64 and doubles them to 128.
  if ((Size() + 1) * 2 > slots_.size()) Rehash(std::max(kFewestSlots, slots_.size() * 2));
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    Slot& slot = slots_[i];
    if (slot.IdPlusOne == 0) {
      const auto id = static_cast<std::uint32_t>(Size());
      bytes_.insert(bytes_.end(), name.begin(), name.end());
      starts_.push_back(bytes_.size());
      slot = {id + 1, HighHalf(hash)};
      return id;
    }
    if (slot.HashHigh == HighHalf(hash) && Name(slot.IdPlusOne - 1) == name) return slot.IdPlusOne - 1;
  }
}

std::uint64_t NameTable::Expect(std::string_view name) const {
  const std::uint64_t hash = HashOf(name);
  if (!slots_.empty()) __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]);
  return hash;
}

void NameTable::Reserve(std::size_t count, std::size_t bytes) {
  starts_.reserve(count + 1);
  bytes_.reserve(bytes);
  // The slot count must be a power of two for the mask to work: 100 names want 200 slots and get
  // 256.
  const std::size_t wanted = std::bit_ceil(std::max(kFewestSlots, count * 2));
  if (wanted > slots_.size()) Rehash(wanted);
}

void NameTable::Clear() {
  bytes_.clear();
  // The leading 0 is the start of the next first name; Name reads starts_[id + 1] as its end.
  starts_.assign(1, 0);
  slots_.clear();
}

std::string_view NameTable::Name(std::uint32_t id) const {
  return {bytes_.data() + starts_[id], starts_[id + 1] - starts_[id]};
}

// The hashes are worked out again from the names rather than kept: a table
// reserved ahead grows seldom, and millions of names would hold them for long.
void NameTable::Rehash(std::size_t slot_count) {
  slots_.assign(slot_count, Slot{});
  const std::size_t mask = slot_count - 1;
  for (std::size_t id = 0; id < Size(); ++id) {
    const std::uint64_t hash = HashOf(Name(static_cast<std::uint32_t>(id)));
    std::size_t i = hash & mask;
    while (slots_[i].IdPlusOne != 0) i = (i + 1) & mask;
    slots_[i] = {static_cast<std::uint32_t>(id + 1), HighHalf(hash)};
  }
}

}  // namespace vask
