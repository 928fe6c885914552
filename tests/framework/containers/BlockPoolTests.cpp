/*
 * Checks the block pool behind MakePooled and PoolAllocator: when a freed block is used again,
 * when it must not be, and that blocks held together do not overlap. The reuse checks compare
 * addresses, so they depend on no other allocation of that size coming in between.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/containers/BlockPool.h"

namespace fw::test {
namespace {

struct Record {
  int value = 7;
  std::array<char, 40> bytes{};
};

TEST(BlockPool, AFreedBlockServesTheNextObjectOfItsSizeAsANewOne) {
  if (!detail::PoolingEnabled()) GTEST_SKIP() << "sanitizer builds take every block from the heap";
  auto first = MakePooled<Record>();
  first->value = 42;
  // The address is noted before the reset, as the pointer cannot give it afterwards.
  const void* block = first.get();
  first.reset();
  const auto second = MakePooled<Record>();
  EXPECT_EQ(second.get(), block);
  // The block is the same but the object is constructed anew, so it shows the default 7 and not
  // the 42 left before.
  EXPECT_EQ(second->value, 7);
}

TEST(BlockPool, ABlockThatAWeakReferenceStillReachesIsNotReused) {
  auto first = MakePooled<Record>();
  // A weak reference needs the control data after the object has ended, so the block has to stay
  // taken.
  const std::weak_ptr<Record> weak = first;
  const void* block = first.get();
  first.reset();
  const auto second = MakePooled<Record>();
  EXPECT_NE(second.get(), block);
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(weak.lock(), nullptr);
}

TEST(BlockPool, ContainersGrowAndShrinkThroughIt) {
  std::vector<int, PoolAllocator<int>> small;
  for (int i = 0; i < 100; ++i) small.push_back(i);
  // Past the largest pooled block the heap serves the request.
  std::vector<int, PoolAllocator<int>> large(4096, 1);
  EXPECT_EQ(small[99], 99);
  EXPECT_EQ(large.back(), 1);
}

TEST(BlockPool, BlocksTakenInRunsAreApartAlignedAndEachKeepsWhatItHolds) {
  // Sizes in several classes, many more blocks than a first run holds, all
  // held at once: every block is filled with its own mark and checked after.
  constexpr std::size_t kSizes[] = {8, 24, 100, 512, 1000};
  constexpr std::size_t kBlocksPerSize = 700;
  struct Held {
    unsigned char* block;
    std::size_t bytes;
    unsigned char mark;
  };
  std::vector<Held> held;
  for (const std::size_t bytes : kSizes) {
    for (std::size_t i = 0; i < kBlocksPerSize; ++i) {
      auto* block = static_cast<unsigned char*>(detail::PoolAllocate(bytes));
      ASSERT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignof(std::max_align_t), 0u);
      // Marks step by 7 modulo 256 (1, 8, 15 and so on), so neighbouring blocks differ and a mark
      // repeats only after 256 blocks.
      const auto mark = static_cast<unsigned char>(held.size() * 7 + 1);
      std::fill(block, block + bytes, mark);
      held.push_back({block, bytes, mark});
    }
  }
  for (const Held& h : held) {
    ASSERT_TRUE(std::all_of(h.block, h.block + h.bytes, [&](unsigned char b) { return b == h.mark; }))
        << "a block of " << h.bytes << " bytes was overwritten by another";
  }
  // Freeing takes the size that was asked for along with the block.
  for (const Held& h : held) detail::PoolFree(h.block, h.bytes);
}

}  // namespace
}  // namespace fw::test
