// SPDX-License-Identifier: GPL-3.0-or-later
// The memory the engine's matcher backtracks in, kept by each thread for
// itself.
//
// Every search takes a block for its backtracking stack from the engine's
// library and gives it back as it ends. The library keeps the blocks given
// back in one cache for the whole process, sixteen atomic slots side by side,
// so that on many cores the threads take that memory from one another at
// every search: the scan spent most of its time there on 15 threads. The two
// functions below take the place of the library's (the program's definitions
// come before the library's shared one at link time) and keep the blocks of
// each thread apart. A block never leaves its thread: a search gives back
// what it took before it returns, on the thread that searched.

#include <array>
#include <cstddef>
#include <new>

#include <boost/regex/config.hpp>

namespace vask {
namespace {

// Blocks a thread keeps: the one each search takes, and a few into which a
// search that backtracks far grows its stack.
constexpr std::size_t kKeptBlocks = 4;

struct KeptBlocks {
  std::array<void*, kKeptBlocks> Blocks{};
  std::size_t Count = 0;
  bool ThreadEnded = false;  // blocks given back now are freed at once
};

// Plain data, so it stays usable until the thread has ended.
thread_local constinit KeptBlocks kept;

// Frees the blocks the thread kept, when the thread ends.
struct FreedAtThreadEnd {
  ~FreedAtThreadEnd() {
    for (std::size_t i = 0; i < kept.Count; ++i) ::operator delete(kept.Blocks[i]);
    kept.Count = 0;
    kept.ThreadEnded = true;
  }
};

void* TakeBlock() {
  if (kept.Count > 0) return kept.Blocks[--kept.Count];
  return ::operator new(BOOST_REGEX_BLOCKSIZE);
}

void KeepBlock(void* block) {
  if (kept.ThreadEnded || kept.Count == kKeptBlocks) return ::operator delete(block);
  thread_local FreedAtThreadEnd freed_at_end;  // made at the first block kept
  (void)freed_at_end;
  kept.Blocks[kept.Count++] = block;
}

}  // namespace
}  // namespace vask

namespace boost::BOOST_REGEX_DETAIL_NS {

// A block of BOOST_REGEX_BLOCKSIZE bytes for a matcher's stack, one this
// thread gave back if it kept any.
void* BOOST_REGEX_CALL get_mem_block() { return vask::TakeBlock(); }

// Takes back a block get_mem_block gave on this thread.
void BOOST_REGEX_CALL put_mem_block(void* block) { vask::KeepBlock(block); }

}  // namespace boost::BOOST_REGEX_DETAIL_NS
