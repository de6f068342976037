// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A multiset of renames read back, for matching the renames of one file
// against those of another (a log against its batch's intents, an undo's
// renames against the batch it undid). Each distinct rename is kept as its
// place in the renames it was read from and a count, 12 bytes in a table at
// most half full, so that the memory follows the count of renames whatever
// their names are, and a file repeating one rename takes one entry.

#include <cstddef>
#include <cstdint>
#include <stop_token>
#include <vector>

#include "core/workflow/logged_renames.h"

namespace vask {

class RenameCounts {
 public:
  enum class Key { Names, NamesAndInode };
  explicit RenameCounts(Key key) : key_(key) {}

  // Adds the renames of `renames`, turned round (new name to old name) when
  // `turned`. `renames` must outlive the counts. Ends early, with part of
  // them, once `stop` is requested.
  void Add(const LoggedRenames& renames, bool turned = false, const std::stop_token& stop = {});
  // Takes one rename equal to `rename` out; false when none is left.
  bool Take(const RenameIntent& rename);

 private:
  struct Source {
    const LoggedRenames* Renames;
    bool Turned;
  };
  struct Slot {
    std::uint32_t Source = 0;  // 0: empty; else the place in sources_ plus 1
    std::uint32_t Index = 0;
    std::uint32_t Count = 0;
  };

  std::uint32_t AddSource(const LoggedRenames& renames, bool turned);
  // Counts rename `index` of source `source` once more.
  void Insert(std::uint32_t source, std::uint32_t index);
  RenameIntent RenameOf(const Slot& slot) const;
  bool Same(const RenameIntent& a, const RenameIntent& b) const;
  std::size_t HashOf(const RenameIntent& rename) const;
  // The slot holding `rename`, or the empty one where it would go.
  Slot& SlotFor(const RenameIntent& rename);
  // Doubles the table.
  void Grow();

  Key key_;
  std::vector<Source> sources_;
  std::vector<Slot> slots_;
  std::size_t used_ = 0;
};

}  // namespace vask
