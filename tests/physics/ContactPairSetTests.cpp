#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "physics/ContactPairSet.h"
#include "physics/Fixture.h"

namespace physics {
namespace {

// Inserts and erases in a seeded order, against a plain ordered set: the
// erasures that shift later keys back into a hole, and the growth that
// re-places every key, must leave every pair findable in either order.
TEST(ContactPairSetTest, MembershipFollowsInsertsAndErasesInEitherOrder) {
  std::vector<FixtureProxy> proxies(64);
  std::set<std::pair<int, int>> reference;
  ContactPairSet set;
  std::mt19937 random(7u);
  for (int step = 0; step < 20000; ++step) {
    int i = static_cast<int>(random() % 64u);
    int j = static_cast<int>(random() % 64u);
    if (i == j) continue;
    const bool erase = random() % 3u == 0;
    if (erase) {
      set.Erase(&proxies[j], &proxies[i]);
      reference.erase({std::min(i, j), std::max(i, j)});
    } else {
      set.Insert(&proxies[i], &proxies[j]);
      reference.insert({std::min(i, j), std::max(i, j)});
    }
    ASSERT_EQ(set.Size(), reference.size()) << "step " << step;
    i = static_cast<int>(random() % 64u);
    j = static_cast<int>(random() % 64u);
    const bool expected = reference.count({std::min(i, j), std::max(i, j)}) != 0;
    ASSERT_EQ(set.Contains(&proxies[i], &proxies[j]), expected) << "step " << step;
    ASSERT_EQ(set.Contains(&proxies[j], &proxies[i]), expected) << "step " << step;
  }
  for (const auto& [i, j] : reference) EXPECT_TRUE(set.Contains(&proxies[i], &proxies[j]));
}

}  // namespace
}  // namespace physics
