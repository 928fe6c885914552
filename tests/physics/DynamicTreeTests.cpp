#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "framework/text/Format.h"
#include "physics/BroadPhase.h"
#include "physics/DynamicTree.h"
#include "physics/PhysicsException.h"

namespace physics {
namespace {

AABB Box(float x, float y, float w, float h) { return AABB({x, y}, {x + w, y + h}); }

// Walks the tree from the root and checks what every change must preserve.
// Returns the number of leaves reached.
int CheckSubtree(const DynamicTree& tree, int index, int parent, std::string& fault) {
  const auto& node = tree.GetNode(index);
  if (node.Parent != parent) fault += fw::Format("node {0}: parent {1}, expected {2}\n", index, node.Parent, parent);
  if (node.IsLeaf()) {
    if (node.Height != 0) fault += fw::Format("leaf {0}: height {1}\n", index, node.Height);
    if (node.Child1 != -1) fault += fw::Format("leaf {0}: has child1\n", index);
    return 1;
  }
  const auto& c1 = tree.GetNode(node.Child1);
  const auto& c2 = tree.GetNode(node.Child2);
  if (node.Height != 1 + std::max(c1.Height, c2.Height)) fault += fw::Format("node {0}: bad height\n", index);
  // Single rotations keep the tree close to balanced, not perfectly balanced.
  if (std::abs(c2.Height - c1.Height) > 2) fault += fw::Format("node {0}: unbalanced\n", index);
  const AABB united = AABB::Combine(c1.Aabb, c2.Aabb);
  if (!(united.lowerBound == node.Aabb.lowerBound && united.upperBound == node.Aabb.upperBound)) {
    fault += fw::Format("node {0}: box is not the union of its children\n", index);
  }
  if (tree.GetNodeUserData(index) != nullptr) fault += fw::Format("node {0}: internal node with user data\n", index);
  return CheckSubtree(tree, node.Child1, index, fault) + CheckSubtree(tree, node.Child2, index, fault);
}

std::string CheckTree(const DynamicTree& tree, int expectedLeaves) {
  std::string fault;
  if (tree.Root() == -1) {
    if (expectedLeaves != 0 || tree.NodeCount() != 0) fault = "empty root with nodes";
    return fault;
  }
  const int leaves = CheckSubtree(tree, tree.Root(), -1, fault);
  if (leaves != expectedLeaves) fault += fw::Format("{0} leaves reached, {1} expected\n", leaves, expectedLeaves);
  if (tree.NodeCount() != 2 * leaves - 1) fault += "node count does not match the leaves\n";
  if (static_cast<int>(tree.DebugListing().size()) != tree.NodeCount()) fault += "free list out of step\n";
  return fault;
}

TEST(DynamicTreeTest, CreatedProxyIsFattenedByTheMargin) {
  DynamicTree tree;
  const int id = tree.CreateProxy(Box(0, 0, 1, 1), nullptr);
  EXPECT_EQ(tree.GetFatAABB(id).lowerBound, Vector2(-0.03125f, -0.03125f));
  EXPECT_EQ(tree.GetFatAABB(id).upperBound, Vector2(1.03125f, 1.03125f));
  EXPECT_TRUE(tree.WasMoved(id));
}

TEST(DynamicTreeTest, SmallMovesDoNotReinsert) {
  DynamicTree tree;
  const int id = tree.CreateProxy(Box(0, 0, 1, 1), nullptr);
  tree.ClearMoved(id);
  const AABB stored = tree.GetFatAABB(id);
  EXPECT_FALSE(tree.MoveProxy(id, Box(0.01f, 0, 1, 1), {0.01f, 0}));
  EXPECT_FALSE(tree.WasMoved(id));
  EXPECT_EQ(tree.GetFatAABB(id).lowerBound, stored.lowerBound);
  EXPECT_TRUE(tree.MoveProxy(id, Box(0.2f, 0, 1, 1), {0.2f, 0}));
  EXPECT_TRUE(tree.WasMoved(id));
  // A box stretched by a fast move is shrunk again once the proxy stands still.
  EXPECT_TRUE(tree.MoveProxy(id, Box(5, 0, 1, 1), {4.8f, 0}));
  EXPECT_TRUE(tree.MoveProxy(id, Box(5, 0, 1, 1), {0, 0}));
  EXPECT_FALSE(tree.MoveProxy(id, Box(5, 0, 1, 1), {0, 0}));
}

TEST(DynamicTreeTest, DisplacementStretchesTheFatBoxAlongTheMove) {
  DynamicTree tree;
  const int id = tree.CreateProxy(Box(-5, -5, 1, 1), nullptr);
  ASSERT_TRUE(tree.MoveProxy(id, Box(0, 0, 1, 1), {0.5f, -0.5f}));
  const AABB& fat = tree.GetFatAABB(id);
  EXPECT_EQ(fat.upperBound.x, 1.03125f + 1.0f);
  EXPECT_EQ(fat.lowerBound.y, -0.03125f - 1.0f);
  EXPECT_EQ(fat.lowerBound.x, -0.03125f);
  EXPECT_EQ(fat.upperBound.y, 1.03125f);
}

TEST(DynamicTreeTest, PoolGrowthKeepsProxyIndices) {
  DynamicTree tree;
  std::vector<int> ids;
  std::vector<int> owners(129);
  for (int i = 0; i < 128; ++i) ids.push_back(tree.CreateProxy(Box(i * 2.0f, 0, 1, 1), &owners[i]));
  EXPECT_EQ(tree.NodeCount(), 255);
  EXPECT_EQ(tree.Capacity(), 256);
  ids.push_back(tree.CreateProxy(Box(300, 0, 1, 1), &owners[128]));
  EXPECT_EQ(tree.Capacity(), 512);
  for (int i = 0; i < 129; ++i) {
    EXPECT_EQ(tree.GetUserData(ids[i]), &owners[i]);
    EXPECT_EQ(tree.GetFatAABB(ids[i]).lowerBound.x, (i < 128 ? i * 2.0f : 300.0f) - 0.03125f);
  }
  EXPECT_EQ(CheckTree(tree, 129), "");
}

TEST(DynamicTreeTest, NonFiniteBoxesAreRefusedAndLeaveTheTreeIntact) {
  DynamicTree tree;
  const int id = tree.CreateProxy(Box(0, 0, 1, 1), nullptr);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_THROW(tree.CreateProxy(Box(nan, 0, 1, 1), nullptr), PhysicsException);
  EXPECT_THROW(tree.CreateProxy(Box(0, 0, inf, 1), nullptr), PhysicsException);
  EXPECT_THROW(tree.MoveProxy(id, Box(0, nan, 1, 1), {0, 0}), PhysicsException);
  EXPECT_THROW(tree.MoveProxy(id, Box(5, 0, 1, 1), {nan, 0}), PhysicsException);
  EXPECT_EQ(tree.NodeCount(), 1);
  EXPECT_EQ(tree.GetFatAABB(id).lowerBound, Vector2(-0.03125f, -0.03125f));
}

TEST(DynamicTreeTest, InvalidProxyIdsAssertInDebugBuilds) {
#ifdef NDEBUG
  GTEST_SKIP() << "proxy ids are checked by debug assertions only";
#else
  DynamicTree tree;
  const int id = tree.CreateProxy(Box(0, 0, 1, 1), nullptr);
  EXPECT_DEATH(tree.GetFatAABB(7), "not a live leaf");
  EXPECT_DEATH(tree.GetUserData(-1), "out of range");
  tree.DestroyProxy(id);
  EXPECT_DEATH(tree.DestroyProxy(id), "not a live leaf");
#endif
}

TEST(DynamicTreeTest, QueryStopsWhenTheCallbackSaysSo) {
  DynamicTree tree;
  for (int i = 0; i < 5; ++i) tree.CreateProxy(Box(i * 0.5f, 0, 1, 1), nullptr);
  int calls = 0;
  tree.Query([&](int) { return ++calls < 1; }, Box(0, 0, 10, 1));
  EXPECT_EQ(calls, 1);
  calls = 0;
  tree.Query([&](int) { ++calls; return true; }, Box(0, 0, 10, 1));
  EXPECT_EQ(calls, 5);
  calls = 0;
  tree.Query([&](int) { ++calls; return true; }, Box(20, 0, 1, 1));
  EXPECT_EQ(calls, 0);
}

TEST(DynamicTreeTest, RayCastCallbackRules) {
  DynamicTree tree;
  std::vector<int> ids;
  for (int i = 0; i < 6; ++i) ids.push_back(tree.CreateProxy(Box(i * 3.0f, -0.5f, 1, 1), nullptr));
  tree.CreateProxy(Box(0, 5, 1, 1), nullptr);  // off the ray
  const RayCastInput input{{-1, 0}, {20, 0}, 1.0f};

  std::vector<int> seen;
  tree.RayCast([&](const RayCastInput& in, int proxy) {
    EXPECT_EQ(in.p2, input.p2);
    EXPECT_EQ(in.maxFraction, input.maxFraction);
    seen.push_back(proxy);
    return in.maxFraction;
  }, input);
  std::vector<int> sorted = seen;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, ids) << "every leaf on the ray, none off it";

  int calls = 0;
  tree.RayCast([&](const RayCastInput&, int) { ++calls; return 0.0f; }, input);
  EXPECT_EQ(calls, 1);

  calls = 0;
  tree.RayCast([&](const RayCastInput&, int) { ++calls; return -1.0f; }, input);
  EXPECT_EQ(calls, 6) << "negative results ignore the leaf";

  // Clipping at 0.1 prunes everything beyond x = 1.1.
  std::vector<int> clipped;
  tree.RayCast([&](const RayCastInput&, int proxy) { clipped.push_back(proxy); return 0.1f; }, input);
  EXPECT_LE(clipped.size(), seen.size());
  EXPECT_NE(std::find(clipped.begin(), clipped.end(), seen.front()), clipped.end());
}

// The seeded draws of the tree's random workloads: boxes placed within
// `reach` of the origin and steps of at most `stride` on each axis.
struct SeededDraws {
  SeededDraws(unsigned seed, float reach, float smallest, float largest, float stride)
      : rng(seed), pos(-reach, reach), size(smallest, largest), step(-stride, stride) {}
  AABB NextBox() { return Box(pos(rng), pos(rng), size(rng), size(rng)); }
  Vector2 NextStep() { return Vector2(step(rng), step(rng)); }
  std::mt19937 rng;
  std::uniform_real_distribution<float> pos, size, step;
};

TEST(DynamicTreeTest, SeededRandomWorkloadKeepsInvariants) {
  DynamicTree tree;
  SeededDraws draws(12345, 50.0f, 0.1f, 3.0f, 1.0f);
  std::mt19937& rng = draws.rng;
  std::map<int, AABB> live;
  for (int op = 0; op < 3000; ++op) {
    const int kind = static_cast<int>(rng() % 10);
    if (live.empty() || kind < 4) {
      const AABB box = draws.NextBox();
      const int id = tree.CreateProxy(box, nullptr);
      ASSERT_EQ(live.count(id), 0u);
      live[id] = box;
    } else if (kind < 8) {
      auto it = std::next(live.begin(), static_cast<long>(rng() % live.size()));
      const Vector2 d = draws.NextStep();
      AABB moved(it->second.lowerBound + d, it->second.upperBound + d);
      tree.MoveProxy(it->first, moved, d);
      it->second = moved;
    } else {
      auto it = std::next(live.begin(), static_cast<long>(rng() % live.size()));
      tree.DestroyProxy(it->first);
      live.erase(it);
    }
    ASSERT_EQ(CheckTree(tree, static_cast<int>(live.size())), "") << "after operation " << op;
    for (const auto& [id, box] : live) {
      ASSERT_TRUE(tree.GetFatAABB(id).Contains(box)) << "fat box of " << id;
    }
  }
  EXPECT_LE(tree.MaxBalance(), 2);
  EXPECT_LE(tree.Height(), 2 * static_cast<int>(std::ceil(std::log2(live.size() + 1.0))));
  tree.RebuildBottomUp();
  EXPECT_EQ(CheckTree(tree, static_cast<int>(live.size())).find("parent"), std::string::npos);
}

// The tree's shape after a fixed script: a change to insertion cost or rotation
// shows up here.
std::string DumpTree(const DynamicTree& tree) {
  std::ostringstream out;
  out << fw::Format("root {0} height {1} nodes {2}\n", tree.Root(), tree.Height(), tree.NodeCount());
  for (const auto& [index, node] : tree.DebugListing()) {
    out << fw::Format("{0}: parent {1} children {2} {3} height {4} box [{5},{6}]-[{7},{8}]\n", index, node->Parent,
                      node->Child1, node->Child2, node->Height, node->Aabb.lowerBound.x, node->Aabb.lowerBound.y,
                      node->Aabb.upperBound.x, node->Aabb.upperBound.y);
  }
  return out.str();
}

TEST(DynamicTreeTest, ShapeAfterAFixedScriptMatchesTheGoldenDump) {
  DynamicTree tree;
  std::vector<int> ids;
  for (int i = 0; i < 24; ++i) {
    const float x = static_cast<float>((i * 7) % 24);
    const float y = static_cast<float>((i * 5) % 9);
    ids.push_back(tree.CreateProxy(Box(x, y, 1.0f + (i % 3) * 0.5f, 1.0f), nullptr));
  }
  for (int i = 0; i < 24; i += 3) {
    const Vector2 d(2.5f, -1.25f);
    const AABB& fat = tree.GetFatAABB(ids[i]);
    tree.MoveProxy(ids[i], AABB(fat.lowerBound + Vector2(0.03125f, 0.03125f) + d,
                                fat.upperBound - Vector2(0.03125f, 0.03125f) + d), d);
  }
  for (int i = 1; i < 24; i += 5) tree.DestroyProxy(ids[i]);
  for (int i = 0; i < 4; ++i) tree.CreateProxy(Box(i * 6.0f, 12.0f, 2.0f, 2.0f), nullptr);

  ASSERT_EQ(CheckTree(tree, 23), "");
  const std::string actual = DumpTree(tree);
  std::ifstream file(CLIENT_TEST_DATA "/tree_golden.txt");
  std::stringstream expected;
  expected << file.rdbuf();
  EXPECT_EQ(actual, expected.str()) << "actual dump:\n" << actual;
}

// Seeded creations, moves by `step()` and removals (one in twenty draws),
// with creations for `createBelow` draws in twenty and whenever fewer than
// `minLive` proxies live; every `every` operations the tree is checked and
// its dump folded into the returned fingerprint.
template <class NextBox, class NextStep>
std::uint64_t ChurnFingerprint(std::mt19937& rng, int ops, int every, int createBelow, std::size_t minLive,
                               NextBox&& box, NextStep&& step) {
  DynamicTree tree;
  std::vector<int> live;
  std::uint64_t fingerprint = 1469598103934665603ull;
  for (int op = 0; op < ops; ++op) {
    const int kind = static_cast<int>(rng() % 20);
    if (live.size() < minLive || kind < createBelow) {
      live.push_back(tree.CreateProxy(box(), nullptr));
    } else if (kind < 19) {
      const int id = live[rng() % live.size()];
      const AABB fat = tree.GetFatAABB(id);
      const Vector2 d = step();
      const Vector2 margin(DynamicTree::AABBExtendSize, DynamicTree::AABBExtendSize);
      tree.MoveProxy(id, AABB(fat.lowerBound + margin + d, fat.upperBound - margin + d), d);
    } else {
      const std::size_t at = rng() % live.size();
      tree.DestroyProxy(live[at]);
      live.erase(live.begin() + static_cast<long>(at));
    }
    if (op % every != every - 1) continue;
    const std::string problem = CheckTree(tree, static_cast<int>(live.size()));
    EXPECT_EQ(problem, "") << "after operation " << op;
    if (!problem.empty()) return 0;
    for (const char c : DumpTree(tree)) fingerprint = (fingerprint ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  }
  return fingerprint;
}

// A crowd's worth of proxies created, walked far enough to be reinserted,
// destroyed and made again: the shape at every hundredth step, fingerprinted,
// must stay the one the tree has always built, since the broad phase's pair
// order and every area query's visit order follow from it.
TEST(DynamicTreeTest, ShapeAlongALongSeededWorkloadKeepsItsFingerprint) {
  SeededDraws draws(2718, 30.0f, 0.2f, 1.5f, 0.4f);
  EXPECT_EQ(ChurnFingerprint(
                draws.rng, 6000, 100, 2, 8, [&] { return draws.NextBox(); }, [&] { return draws.NextStep(); }),
            18071188550731280386ull);
}

// Boxes on a half-unit grid, many of them equal and some of no width: the
// descent meets equal costs at every level, where the first of equals must be
// taken, and moves land exactly on the stored fat boxes' edges. The
// fingerprint is the shape the tree has always built for this workload.
TEST(DynamicTreeTest, ShapeUnderTiedDescentCostsKeepsItsFingerprint) {
  std::mt19937 rng(4242u);
  auto half = [&](int span) { return 0.5f * static_cast<float>(static_cast<int>(rng() % (2 * span + 1)) - span); };
  const auto box = [&] {
    const float w = 0.5f * static_cast<float>(rng() % 3);
    return Box(half(8), half(4), w, w);
  };
  EXPECT_EQ(ChurnFingerprint(rng, 4000, 50, 3, 6, box, [&] { return Vector2(half(2), half(2)); }),
            8012966664039392717ull);
}

// The leaf walk tests no box; it must report the leaves a query over the
// root's box reports, in the same order, whatever the tree went through:
// equal and zero-size boxes, reinsertions, removals, a shift and a rebuild.
TEST(DynamicTreeTest, LeafWalkReportsWhatARootQueryReports) {
  DynamicTree tree;
  std::mt19937 rng(8080u);
  auto half = [&](int span) { return 0.5f * static_cast<float>(static_cast<int>(rng() % (2 * span + 1)) - span); };
  auto sameOrder = [&] {
    std::vector<int> walked;
    tree.VisitLeaves([&](int proxy) { walked.push_back(proxy); });
    std::vector<int> queried;
    if (tree.Root() != DynamicTree::ProxyFree) {
      tree.Query(
          [&](int proxy) {
            queried.push_back(proxy);
            return true;
          },
          tree.GetNode(tree.Root()).Aabb);
    }
    return walked == queried && static_cast<int>(walked.size()) == (tree.NodeCount() + 1) / 2;
  };
  ASSERT_TRUE(sameOrder()) << "empty tree";
  std::vector<int> live;
  for (int op = 0; op < 3000; ++op) {
    const int kind = static_cast<int>(rng() % 20);
    if (live.empty() || kind < 4) {
      const float w = 0.5f * static_cast<float>(rng() % 3);
      live.push_back(tree.CreateProxy(Box(half(10), half(10), w, w), nullptr));
    } else if (kind < 17) {
      const int id = live[rng() % live.size()];
      const Vector2 d(half(3), half(3));
      const AABB fat = tree.GetFatAABB(id);
      const Vector2 margin(DynamicTree::AABBExtendSize, DynamicTree::AABBExtendSize);
      tree.MoveProxy(id, AABB(fat.lowerBound + margin + d, fat.upperBound - margin + d), d);
    } else if (kind < 19) {
      const std::size_t at = rng() % live.size();
      tree.DestroyProxy(live[at]);
      live.erase(live.begin() + static_cast<long>(at));
    } else if (op % 10 != 1) {
      tree.ShiftOrigin(Vector2(half(4), half(4)));
    } else {
      tree.RebuildBottomUp();
    }
    ASSERT_TRUE(sameOrder()) << "after operation " << op << " with " << live.size() << " leaves";
  }
}

TEST(BroadPhaseTest, PairsAreReportedOncePerUpdate) {
  BroadPhase bp;
  int a = 0, b = 0, c = 0, far = 0;
  const int idA = bp.CreateProxy(Box(0, 0, 1, 1), &a);
  const int idB = bp.CreateProxy(Box(0.5f, 0, 1, 1), &b);
  bp.CreateProxy(Box(10, 10, 1, 1), &far);
  std::vector<std::pair<void*, void*>> pairs;
  auto collect = [&](void* x, void* y) { pairs.emplace_back(x, y); };
  bp.UpdatePairs(collect);
  ASSERT_EQ(pairs.size(), 1u) << "two moved proxies that overlap";
  EXPECT_EQ(pairs[0], std::make_pair(static_cast<void*>(idA < idB ? &a : &b), static_cast<void*>(idA < idB ? &b : &a)));

  pairs.clear();
  bp.UpdatePairs(collect);
  EXPECT_TRUE(pairs.empty()) << "nothing moved";

  const int idC = bp.CreateProxy(Box(0.6f, 0.2f, 0.2f, 0.2f), &c);
  bp.UpdatePairs(collect);
  EXPECT_EQ(pairs.size(), 2u) << "one moved proxy against two still ones";
  for (const auto& p : pairs) EXPECT_TRUE(p.first == &c || p.second == &c);

  pairs.clear();
  bp.TouchProxy(idC);
  bp.DestroyProxy(idC);
  bp.UpdatePairs(collect);
  EXPECT_TRUE(pairs.empty()) << "destroyed buffered proxy is skipped";
  EXPECT_EQ(bp.GetProxyCount(), 3);
  EXPECT_TRUE(bp.TestOverlap(idA, idB));
}

TEST(BroadPhaseTest, ADestroyedProxyLeavesNoMoveEntryForTheNextOwnerOfItsId) {
  BroadPhase bp;
  int a = 0, b = 0, c = 0;
  bp.CreateProxy(Box(0, 0, 1, 1), &b);
  const int idA = bp.CreateProxy(Box(0.5f, 0, 1, 1), &a);
  std::vector<std::pair<void*, void*>> pairs;
  auto collect = [&](void* x, void* y) { pairs.emplace_back(x, y); };
  bp.UpdatePairs(collect);
  pairs.clear();

  // A is buffered three times, then destroyed; C takes its id.
  bp.TouchProxy(idA);
  bp.MoveProxy(idA, Box(0.5f, 0.5f, 1, 1), {0, 0.5f});
  bp.TouchProxy(idA);
  bp.DestroyProxy(idA);
  const int idC = bp.CreateProxy(Box(0.2f, 0, 1, 1), &c);
  ASSERT_EQ(idC, idA) << "the freed leaf is reused first";
  bp.UpdatePairs(collect);
  EXPECT_EQ(pairs, (std::vector<std::pair<void*, void*>>{{&b, &c}})) << "C's own entry only, once";

  pairs.clear();
  bp.TouchProxy(idC);
  bp.DestroyProxy(idC);
  bp.UpdatePairs(collect);
  EXPECT_TRUE(pairs.empty());
  EXPECT_EQ(bp.GetProxyCount(), 1);
}

// The pair search walks the tree, a compact copy of it, or sweeps every leaf,
// depending on how many proxies are buffered; all must give the pairs of the
// plain algorithm (a tree query per buffered proxy, in buffer order), each where
// it first turns up, without the pairs the caller already knows.
TEST(BroadPhaseTest, PairSearchKeepsTheTreeQueryOrderWhateverShareOfProxiesMoved) {
  BroadPhase bp;
  std::mt19937 rng(2024u);
  auto unit = [&] { return static_cast<float>(rng() >> 8) / 16777216.0f; };
  constexpr int kProxies = 200;
  std::vector<int> owners(kProxies);
  std::vector<int> ids;
  std::vector<AABB> boxes;
  for (int i = 0; i < kProxies; ++i) {
    boxes.push_back(Box(60.0f * unit(), 20.0f * unit(), 0.5f + 3.5f * unit(), 0.5f + 3.5f * unit()));
    ids.push_back(bp.CreateProxy(boxes.back(), &owners[i]));
  }
  std::vector<std::pair<void*, void*>> pairs;
  auto collect = [&](void* x, void* y) { pairs.emplace_back(x, y); };
  bp.UpdatePairs(collect);

  // Pairs whose owners' indices sum to a multiple of 3 count as known, and so
  // do pairs of two owners whose index is a multiple of 4 (apart) and pairs
  // of owners in one group of 7 (the sweep never forms either).
  auto indexOf = [&](void* x) { return static_cast<int>(static_cast<int*>(x) - owners.data()); };
  auto apart = [&](void* x) { return indexOf(x) % 4 == 0; };
  auto group = [&](void* x) { return indexOf(x) / 7; };
  auto classify = [&](void* x) { return ProxyClass{&owners[group(x) * 7], apart(x)}; };
  auto known = [&](void* x, void* y) {
    return (indexOf(x) + indexOf(y)) % 3 == 0 || (apart(x) && apart(y)) || group(x) == group(y);
  };
  const DynamicTree& tree = bp.GetTree();
  int round = 0;
  for (const int moving : {1, 3, 12, 13, 40, 60, 200, 200, 7, 300, 120}) {
    SCOPED_TRACE(fw::Format("{0} moving", moving));
    const bool withKnown = ++round % 2 == 0;
    // A proxy replaced between searches: its id is taken again at once, and
    // the replacement has not moved (the search must still see it).
    if (round % 3 == 0) {
      const int i = static_cast<int>(rng() % kProxies);
      bp.DestroyProxy(ids[i]);
      ids[i] = bp.CreateProxy(boxes[i], &owners[i]);
      bp.UpdatePairs([](void*, void*) {});
    }
    std::vector<int> buffered;
    for (int m = 0; m < moving; ++m) {
      const int i = static_cast<int>(rng() % kProxies);
      if (m % 5 == 4) {
        bp.TouchProxy(ids[i]);
        buffered.push_back(ids[i]);
        continue;
      }
      const Vector2 d(unit() - 0.5f, unit() - 0.5f);
      boxes[i] = AABB(boxes[i].lowerBound + d, boxes[i].upperBound + d);
      const AABB before = tree.GetFatAABB(ids[i]);
      bp.MoveProxy(ids[i], boxes[i], d);
      const AABB& after = tree.GetFatAABB(ids[i]);
      // A reinsertion always stores a different fat box.
      if (!(after.lowerBound == before.lowerBound && after.upperBound == before.upperBound)) buffered.push_back(ids[i]);
    }
    std::vector<std::pair<void*, void*>> expected;
    std::set<std::pair<void*, void*>> seen;
    for (const int query : buffered) {
      tree.Query(
          [&](int proxy) {
            if (proxy == query || (proxy > query && tree.WasMoved(proxy))) return true;
            const std::pair<void*, void*> pair(tree.GetUserData(std::min(proxy, query)),
                                               tree.GetUserData(std::max(proxy, query)));
            if (seen.insert(pair).second && !(withKnown && known(pair.first, pair.second))) expected.push_back(pair);
            return true;
          },
          tree.GetFatAABB(query));
    }
    pairs.clear();
    if (withKnown && round % 4 == 0) {
      bp.UpdatePairs(collect, known, classify);
    } else if (withKnown) {
      bp.UpdatePairs(collect, known);
    } else {
      bp.UpdatePairs(collect);
    }
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(pairs, expected);
  }
}

TEST(CollisionTest, TouchingBoxesOverlap) {
  EXPECT_TRUE(Collision::TestOverlap(Box(0, 0, 1, 1), Box(1, 0, 1, 1)));
  EXPECT_TRUE(Collision::TestOverlap(Box(0, 0, 1, 1), Box(1, 1, 1, 1)));
  EXPECT_FALSE(Collision::TestOverlap(Box(0, 0, 1, 1), Box(1.0001f, 0, 1, 1)));
}

}  // namespace
}  // namespace physics
