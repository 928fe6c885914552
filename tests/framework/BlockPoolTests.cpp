/*
 * Checks that pooled blocks are reused only once nothing refers to them, and that containers can
 * allocate through the pool.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "framework/BlockPool.h"

namespace fw::test {
namespace {

// The nonzero default reveals whether a reused block was constructed anew or still holds the old
// 42.
struct Record {
  int value = 7;
  std::array<char, 40> bytes{};
};

TEST(BlockPool, AFreedBlockServesTheNextObjectOfItsSizeAsANewOne) {
  if (!detail::PoolingEnabled()) GTEST_SKIP() << "sanitizer builds take every block from the heap";
  auto first = MakePooled<Record>();
  first->value = 42;
  const void* block = first.get();
  first.reset();
  const auto second = MakePooled<Record>();
  EXPECT_EQ(second.get(), block);
  EXPECT_EQ(second->value, 7);
}

TEST(BlockPool, ABlockThatAWeakReferenceStillReachesIsNotReused) {
  auto first = MakePooled<Record>();
  // The weak reference keeps the control block alive, and with it the shared allocation, after the
  // object is destroyed.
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

}  // namespace
}  // namespace fw::test
