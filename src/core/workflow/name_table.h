// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// File names numbered by a table: each distinct name gets a small number, so
// that what is known about a name can live in plain arrays.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/platform/large_pages.h"

namespace vask {

class NameTable {
 public:
  // Every number is below 2^kNumberBits.
  static constexpr int kNumberBits = 26;

  // The number of `name`, adding it when new. Numbers count up from 0 in the
  // order names were first added.
  std::uint32_t Intern(std::string_view name);
  // The number of `name`; nullopt when the table does not hold it.
  std::optional<std::uint32_t> Find(std::string_view name) const;
  // Numbers the names name_of(0) .. name_of(count - 1), in that order, as
  // Intern would, and hands each number to take(i, number). Faster on many
  // names: the index is read ahead of the names being numbered.
  template <class NameOf, class Take>
  void InternEach(std::size_t count, NameOf name_of, Take take);
  // How many names the table holds.
  std::size_t Size() const { return starts_.size() - 1; }
  // Makes room for `count` names of `bytes` bytes in all, so that the table
  // does not grow, and copy itself, while they are added.
  void Reserve(std::size_t count, std::size_t bytes);
  // Forgets every name; the memory stays for the next names.
  void Clear();

 private:
  // A slot of the open-addressed index: 0 when empty, else the name's number
  // + 1 in the low kIdBits bits and the top bits of its hash above them, so
  // most mismatches never read the name.
  using Slot = std::uint32_t;
  static constexpr int kIdBits = kNumberBits;
  static constexpr Slot kIdMask = (Slot{1} << kIdBits) - 1;
  static constexpr std::size_t kLookAhead = 8;
  // The hash of `name`, whose slot is then fetched from memory meanwhile.
  std::uint64_t Expect(std::string_view name) const;
  std::uint32_t InternHashed(std::string_view name, std::uint64_t hash);
  // The slot of `name`, or the empty slot where its search ends. The index
  // has at least one slot and one empty slot.
  std::size_t SlotOf(std::string_view name, std::uint64_t hash) const;
  std::uint32_t Add(std::string_view name);
  // The top bits of `hash` where a slot keeps them.
  static Slot TagOf(std::uint64_t hash);
  // The slot where the search for a name of `hash` starts, and the one after
  // slot i, round to the first after the last.
  std::size_t HomeOf(std::uint64_t hash) const;
  std::size_t NextSlot(std::size_t i) const;
  std::string_view Name(std::uint32_t id) const;
  void Rehash(std::size_t slot_count);

  LargeVector<char> bytes_;                  // every name, one after the other
  LargeVector<std::uint32_t> starts_ = {0};  // by number: where its name starts in bytes_; one more at the end
  LargeVector<Slot> slots_;                  // at most two thirds in use
};

template <class NameOf, class Take>
void NameTable::InternEach(std::size_t count, NameOf name_of, Take take) {
  std::uint64_t ahead[kLookAhead];
  for (std::size_t i = 0; i < count && i < kLookAhead; ++i) ahead[i] = Expect(name_of(i));
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint64_t hash = ahead[i % kLookAhead];
    if (i + kLookAhead < count) ahead[i % kLookAhead] = Expect(name_of(i + kLookAhead));
    take(i, InternHashed(name_of(i), hash));
  }
}

}  // namespace vask
