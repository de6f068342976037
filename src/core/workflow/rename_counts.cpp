// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/workflow/rename_counts.h"

#include <algorithm>
#include <functional>
#include <string_view>
#include <utility>

#include "core/platform/assert.h"
#include "core/platform/work_control.h"

namespace vask {
void RenameCounts::Add(const LoggedRenames& renames, bool turned, const std::stop_token& stop) {
  const std::uint32_t source = AddSource(renames, turned);
  for (std::size_t i = 0; i < renames.Size() && !StopRequestedAt(i, stop); ++i) {
    Insert(source, static_cast<std::uint32_t>(i));
  }
}

std::uint32_t RenameCounts::AddSource(const LoggedRenames& renames, bool turned) {
  sources_.push_back({&renames, turned});
  return static_cast<std::uint32_t>(sources_.size());
}

void RenameCounts::Insert(std::uint32_t source, std::uint32_t index) {
  VASK_ASSERT(source >= 1 && source <= sources_.size() && index < sources_[source - 1].Renames->Size());
  if (2 * (used_ + 1) > slots_.size()) Grow();
  const Slot added{source, index, 0};
  Slot& slot = SlotFor(RenameOf(added));
  if (slot.Source == 0) {
    slot = added;
    ++used_;
  }
  ++slot.Count;
}

bool RenameCounts::Take(const RenameIntent& rename) {
  if (slots_.empty()) return false;
  Slot& slot = SlotFor(rename);
  if (slot.Count == 0) return false;
  --slot.Count;
  return true;
}

RenameIntent RenameCounts::RenameOf(const Slot& slot) const {
  const Source& source = sources_[slot.Source - 1];
  RenameIntent rename = (*source.Renames)[slot.Index];
  if (source.Turned) std::swap(rename.OldName, rename.NewName);
  return rename;
}

bool RenameCounts::Same(const RenameIntent& a, const RenameIntent& b) const {
  return a.OldName == b.OldName && a.NewName == b.NewName && (key_ == Key::Names || a.Inode == b.Inode);
}

std::size_t RenameCounts::HashOf(const RenameIntent& rename) const {
  const std::hash<std::string_view> hash;
  std::size_t h = hash(rename.OldName) * 31 + hash(rename.NewName);
  if (key_ == Key::NamesAndInode) h = h * 31 + std::hash<std::uint64_t>()(rename.Inode);
  return h;
}

RenameCounts::Slot& RenameCounts::SlotFor(const RenameIntent& rename) {
  VASK_ASSERT(!slots_.empty());
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = HashOf(rename) & mask;; at = (at + 1) & mask) {
    Slot& slot = slots_[at];
    if (slot.Source == 0 || Same(RenameOf(slot), rename)) return slot;
  }
}

void RenameCounts::Grow() {
  std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(std::max<std::size_t>(16, 2 * slots_.size())));
  for (const Slot& slot : old) {
    if (slot.Source != 0) SlotFor(RenameOf(slot)) = slot;
  }
}

}  // namespace vask
