// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Vectors for arrays of many megabytes that are filled at once, as those of
// a scan of a million files. Their memory comes in pages of 2 MiB where the
// system offers them, so that filling it costs one page fault every 2 MiB
// rather than one every 4 KiB; on a virtual machine a fault can cost more
// than the work done in the page.

#include <malloc.h>
#include <sys/mman.h>

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

namespace vask {

template <class T>
class LargePageAllocator {
 public:
  using value_type = T;

  LargePageAllocator() = default;
  template <class U>
  LargePageAllocator(const LargePageAllocator<U>&) {}

  T* allocate(std::size_t count) {
    const std::size_t bytes = count * sizeof(T);
    if (bytes < kLargeBlock) return std::allocator<T>().allocate(count);
    void* block = std::aligned_alloc(kLargePage, RoundedUp(bytes));
    if (!block) throw std::bad_alloc();
    ::madvise(block, RoundedUp(bytes), MADV_HUGEPAGE);  // a hint: without large pages the block works as well
    return static_cast<T*>(block);
  }

  void deallocate(T* block, std::size_t count) {
    if (count * sizeof(T) < kLargeBlock) return std::allocator<T>().deallocate(block, count);
    std::free(block);
  }

  template <class U>
  friend bool operator==(const LargePageAllocator&, const LargePageAllocator<U>&) {
    return true;
  }

 private:
  static constexpr std::size_t kLargePage = std::size_t{2} << 20;
  // Smaller blocks keep ordinary pages: the unused end of a block's last
  // large page is then small beside the block.
  static constexpr std::size_t kLargeBlock = 4 * kLargePage;
  static std::size_t RoundedUp(std::size_t bytes) { return (bytes + kLargePage - 1) / kLargePage * kLargePage; }
};

// A std::vector whose memory of 8 MiB or more comes in large pages.
template <class T>
using LargeVector = std::vector<T, LargePageAllocator<T>>;

// Has every other block of 8 MiB or more come from a mapping of its own too,
// given back to the system when it is freed. Once large blocks have been
// freed, the allocator would serve the next ones from its heaps, where their
// pages stay resident after they are freed: a rescan of a million files in
// the window held some 50 MiB more than the first scan. Called once, at start.
inline void MapLargeBlocksApart() { ::mallopt(M_MMAP_THRESHOLD, 8 << 20); }

}  // namespace vask
