// SPDX-License-Identifier: GPL-3.0-or-later
// The matcher's memory: each thread keeps the blocks it gave back, and no
// other thread is given them.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include <boost/regex/config.hpp>

#include "core/rules/rule_engine.h"

namespace vask {
namespace {

namespace engine = boost::BOOST_REGEX_DETAIL_NS;

TEST(MatchMemoryTest, aBlockGivenBackStaysWithItsThread) {
  void* block = engine::get_mem_block();
  engine::put_mem_block(block);
  void* elsewhere = nullptr;
  std::thread([&] {
    elsewhere = engine::get_mem_block();
    engine::put_mem_block(elsewhere);
  }).join();
  EXPECT_NE(elsewhere, block) << "another thread was given this thread's block";
  void* again = engine::get_mem_block();
  EXPECT_EQ(again, block) << "the thread does not keep its own block";
  engine::put_mem_block(again);
}

TEST(MatchMemoryTest, searchesOnManyThreadsGiveTheirResults) {
  const boost::u32regex rule = CompilePattern(u"(a|b)+c");
  std::vector<std::jthread> threads;
  std::vector<std::u16string> results(8);
  for (std::size_t i = 0; i < results.size(); ++i) {
    threads.emplace_back([&, i] {
      // A long run of backtracking grows the stack past one block.
      const std::u16string text = std::u16string(2000, u'a') + u"c" + std::u16string(i, u'b');
      for (int round = 0; round < 50; ++round) results[i] = ApplyRule(text, rule, u"x");
    });
  }
  threads.clear();
  for (std::size_t i = 0; i < results.size(); ++i) EXPECT_EQ(results[i], u"x" + std::u16string(i, u'b'));
}

}  // namespace
}  // namespace vask
