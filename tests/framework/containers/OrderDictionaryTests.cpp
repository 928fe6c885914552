/*
 * Drives an insertion-ordered dictionary through its public calls: walking order, absent and
 * duplicate keys, removal during a walk, copying out, allocation counts and crowded key sets. Walk
 * turns the enumerator's view into a plain vector, so one comparison checks keys, values and order
 * together. Each test builds its own dictionary with a small starting capacity, so no state passes
 * between tests, and two of them grow well past that capacity.
 */
#include "framework/containers/OrderDictionary.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "framework/CountingAllocator.h"

namespace fw {
namespace {

using test::AllocationsDuring;
using Dict = OrderDictionary<std::uint32_t, std::string>;

// Current is read only after MoveNext has returned true, so an empty dictionary gives an empty
// vector.
std::vector<std::pair<std::uint32_t, std::string>> Walk(const Dict& d) {
  std::vector<std::pair<std::uint32_t, std::string>> out;
  for (auto e = d.GetEnumerator(); e.MoveNext();) out.emplace_back(e.Current().Key, e.Current().Value);
  return out;
}

using Entries = std::vector<std::pair<std::uint32_t, std::string>>;

TEST(OrderDictionary, WalksInFirstInsertionOrder) {
  Dict d(4);
  d.Add(3, "c");
  d.Add(1, "a");
  d.Add(2, "b");
  EXPECT_EQ(Walk(d), (Entries{{3, "c"}, {1, "a"}, {2, "b"}}));
  d.Set(1, "A");
  EXPECT_EQ(Walk(d), (Entries{{3, "c"}, {1, "A"}, {2, "b"}})) << "a new value keeps its key's place";
  EXPECT_TRUE(d.Remove(1));
  d.Set(1, "again");
  EXPECT_EQ(Walk(d), (Entries{{3, "c"}, {2, "b"}, {1, "again"}})) << "a key added again goes to the end";
}

TEST(OrderDictionary, AbsentKeysGiveTheDefault) {
  Dict d(4);
  d.Add(1, "a");
  EXPECT_EQ(d.Get(9), "");
  EXPECT_FALSE(d.Contains(9)) << "reading does not add";
  // The old text shows that a miss overwrites the output with the default instead of leaving it
  // alone.
  std::string value = "stale";
  EXPECT_FALSE(d.TryGetValue(9, value));
  EXPECT_EQ(value, "");
  value = "stale";
  EXPECT_FALSE(d.GetAndRemove(9, value));
  EXPECT_EQ(value, "");
  EXPECT_FALSE(d.Remove(9));
  EXPECT_TRUE(d.GetAndRemove(1, value));
  EXPECT_EQ(value, "a");
  EXPECT_EQ(d.Count(), 0);
}

TEST(OrderDictionary, DuplicateAddFailsAndChangesNothing) {
  Dict d(4);
  d.Add(5, "first");
  EXPECT_THROW(d.Add(5, "second"), std::invalid_argument);
  EXPECT_EQ(d.Count(), 1);
  EXPECT_EQ(Walk(d), (Entries{{5, "first"}}));
}

TEST(OrderDictionary, WalkThatStepsPastBeforeRemovingVisitsEverything) {
  Dict d(4);
  for (std::uint32_t k : {1u, 2u, 3u}) d.Add(k, std::to_string(k));
  std::vector<std::uint32_t> visited;
  auto e = d.GetEnumerator();
  bool more = e.MoveNext();
  while (more) {
    std::uint32_t key = e.Current().Key;
    // The enumerator steps on before the key is removed, so it never stands on a removed entry:
    // with 1 in hand it moves to 2, then 1 goes.
    more = e.MoveNext();
    visited.push_back(key);
    d.Remove(key);
  }
  EXPECT_EQ(visited, (std::vector<std::uint32_t>{1, 2, 3}));
  EXPECT_EQ(d.Count(), 0);
}

TEST(OrderDictionary, ContainsValueAsksForTheSameObject) {
  // Equal texts at two addresses: the values are pointers, so only the address can match.
  std::string held = "v", equal = "v";
  OrderDictionary<int, const std::string*> d(4);
  d.Add(1, &held);
  EXPECT_TRUE(d.ContainsValue(&held));
  EXPECT_FALSE(d.ContainsValue(&equal));
}

TEST(OrderDictionary, CopiesValuesOnlyWhenTheyFit) {
  Dict d(4);
  d.Add(7, "x");
  d.Add(8, "y");
  std::vector<std::string> fits(3), tooSmall(1);
  // Two values from index 1 need three slots and slot 0 stays untouched. One slot for two values
  // copies nothing, not even the first, and does not throw.
  d.CopyTo(fits, 1);
  d.CopyTo(tooSmall, 0);
  EXPECT_EQ(fits, (std::vector<std::string>{"", "x", "y"}));
  EXPECT_EQ(tooSmall, std::vector<std::string>{""});
}

TEST(OrderDictionary, NothingAllocatesWithinItsLargestSize) {
  using Counted = OrderDictionary<std::uint32_t, int, std::hash<std::uint32_t>, std::equal_to<std::uint32_t>,
                                  test::CountingAllocator<KeyValuePair<std::uint32_t, int>>>;
  Counted d(4);
  EXPECT_EQ(AllocationsDuring([&] {
              for (std::uint32_t k = 0; k < 4; ++k) d.Add(k, 1);
            }),
            0)
      << "capacity 4 holds 4 entries";
  // Growth to 40 entries happens outside the measured blocks, so it may allocate.
  for (std::uint32_t k = 4; k < 40; ++k) d.Add(k, 1);
  EXPECT_EQ(AllocationsDuring([&] {
              for (int round = 0; round < 3; ++round) {
                // Each round empties the table key by key and refills it with other keys, so freed
                // room must be reused. The last refill restores keys 0 to 39 for the next round.
                for (std::uint32_t k = 0; k < 40; ++k) d.Remove(k);
                for (std::uint32_t k = 100; k < 140; ++k) d.Add(k, 2);
                int value;
                for (std::uint32_t k = 100; k < 140; ++k) d.TryGetValue(k, value);
                d.Clear();
                for (std::uint32_t k = 0; k < 40; ++k) d.Add(k, 1);
              }
            }),
            0);
  int value = 0;
  EXPECT_TRUE(d.TryGetValue(39, value));
  EXPECT_EQ(d.Count(), 40);
}

// Keys chosen so that many share a probe run: removal must keep every other key
// reachable.
TEST(OrderDictionary, ManyRemovalsKeepTheOtherKeysReachable) {
  OrderDictionary<std::uint32_t, std::uint32_t> d(8);
  std::vector<std::uint32_t> keys;
  for (std::uint32_t i = 0; i < 500; ++i) keys.push_back(i * 64);
  for (std::uint32_t k : keys) d.Add(k, k + 1);
  for (size_t i = 0; i < keys.size(); i += 3) d.Remove(keys[i]);
  for (size_t i = 0; i < keys.size(); ++i) {
    std::uint32_t value = 0;
    // Indexes 0, 3, 6 and so on were removed. Key 64 at index 1 must still give 65, while key 0
    // must give the default 0.
    bool kept = i % 3 != 0;
    EXPECT_EQ(d.TryGetValue(keys[i], value), kept) << keys[i];
    EXPECT_EQ(value, kept ? keys[i] + 1 : 0u) << keys[i];
  }
}

}  // namespace
}  // namespace fw
