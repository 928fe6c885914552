#include "physics/BroadPhase.h"

#include <algorithm>
#include <bit>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace physics {
namespace {

int SelectInt(bool pick, int x, int y) {
  const int mask = -static_cast<int>(pick);
  return (x & mask) | (y & ~mask);
}

}  // namespace

BroadPhase::BroadPhase() {
  m_moveBuffer.reserve(16);
  m_earlierMoveEntry.reserve(16);
  m_pairBuffer.reserve(16);
  // Deeper than any tree of a battle's size: the search stacks never grow there.
  m_copyStack.resize(64);
  m_searchStack.resize(64);
}

void BroadPhase::BufferMove(int proxyId) {
  // Sized with the tree's pool, which only grows: no allocation once warm.
  if (m_lastMoveEntry.size() < static_cast<std::size_t>(m_tree.Capacity())) {
    m_lastMoveEntry.resize(static_cast<std::size_t>(m_tree.Capacity()), -1);
  }
  m_earlierMoveEntry.push_back(m_lastMoveEntry[proxyId]);
  m_lastMoveEntry[proxyId] = static_cast<int>(m_moveBuffer.size());
  m_moveBuffer.push_back(proxyId);
}

int BroadPhase::CreateProxy(const AABB& aabb, void* userData) {
  const int proxyId = m_tree.CreateProxy(aabb, userData);
  ++m_proxyCount;
  BufferMove(proxyId);
  return proxyId;
}

void BroadPhase::DestroyProxy(int proxyId) {
  if (static_cast<std::size_t>(proxyId) < m_inSweep.size() && m_inSweep[proxyId] != 0) {
    m_inSweep[proxyId] = 0;
    m_sweepStale = true;
  }
  for (int entry = m_lastMoveEntry[proxyId]; entry != -1; entry = m_earlierMoveEntry[entry]) {
    m_moveBuffer[entry] = DynamicTree::ProxyFree;
  }
  m_lastMoveEntry[proxyId] = -1;
  --m_proxyCount;
  m_tree.DestroyProxy(proxyId);
}

void BroadPhase::MoveProxy(int proxyId, const AABB& aabb, Vector2 displacement) {
  if (m_tree.MoveProxy(proxyId, aabb, displacement)) BufferMove(proxyId);
}

void BroadPhase::MarkFirstEntries() {
  if (m_firstEntry.size() < static_cast<std::size_t>(m_tree.Capacity())) {
    m_firstEntry.resize(static_cast<std::size_t>(m_tree.Capacity()), -1);
  }
  for (std::size_t entry = 0; entry < m_moveBuffer.size(); ++entry) {
    const int proxyId = m_moveBuffer[entry];
    if (proxyId != DynamicTree::ProxyFree && m_firstEntry[proxyId] < 0) m_firstEntry[proxyId] = static_cast<int>(entry);
  }
}

void BroadPhase::ClearFirstEntries() {
  for (const int proxyId : m_moveBuffer) {
    if (proxyId != DynamicTree::ProxyFree) m_firstEntry[proxyId] = -1;
  }
}

void BroadPhase::PrepareSweep() {
  const std::size_t capacity = static_cast<std::size_t>(m_tree.Capacity());
  if (m_inSweep.size() < capacity) m_inSweep.resize(capacity, 0);
  if (m_sweepStale) {
    std::size_t kept = 0;
    for (const SweepBox& box : m_sweep) {
      if (m_inSweep[box.proxyId] != 0) m_sweep[kept++] = box;
    }
    m_sweep.resize(kept);
    m_sweepStale = false;
  }
  const DynamicTree::Node* nodes = &m_tree.GetNode(0);
  auto refresh = [&](SweepBox& box) {
    const DynamicTree::Node& node = nodes[box.proxyId];
    box.lowerX = node.Aabb.lowerBound.x;
    box.lowerY = node.Aabb.lowerBound.y;
    box.upperX = node.Aabb.upperBound.x;
    box.upperY = node.Aabb.upperBound.y;
    box.entry = m_firstEntry[box.proxyId];
    box.moved = m_tree.WasMoved(box.proxyId);
    box.group = nullptr;
    box.apart = false;
  };
  for (SweepBox& box : m_sweep) refresh(box);
  bool added = false;
  if (m_sweep.size() < static_cast<std::size_t>(m_proxyCount)) {
    for (std::size_t id = 0; id < capacity; ++id) {
      const DynamicTree::Node& node = nodes[id];
      if (node.IsFree() || !node.IsLeaf() || m_inSweep[id] != 0) continue;
      m_inSweep[id] = 1;
      SweepBox box;
      box.proxyId = static_cast<int>(id);
      refresh(box);
      m_sweep.push_back(box);
      added = true;
    }
  }
  const auto byLowerX = [](const SweepBox& a, const SweepBox& b) { return a.lowerX < b.lowerX; };
  if (added) {
    std::sort(m_sweep.begin(), m_sweep.end(), byLowerX);
  } else {
    // A step moves a leaf past few others: nearly every box stays where it is.
    for (std::size_t i = 1; i < m_sweep.size(); ++i) {
      if (!byLowerX(m_sweep[i], m_sweep[i - 1])) continue;
      const SweepBox box = m_sweep[i];
      std::size_t j = i;
      for (; j > 0 && byLowerX(box, m_sweep[j - 1]); --j) m_sweep[j] = m_sweep[j - 1];
      m_sweep[j] = box;
    }
  }
}

void BroadPhase::SweepPairs() {
  const SweepBox* boxes = m_sweep.data();
  const std::size_t count = m_sweep.size();
  // First the boxes that meet, with no branch on the outcome of a test (whether
  // two boxes meet, or which query reports their pair, is a coin toss a branch
  // keeps losing); then what each meeting pair is.
  std::size_t hitCount = 0;
  auto reserveHits = [&](std::size_t more) {
    if (m_hits.size() < hitCount + more) m_hits.resize(2 * (hitCount + more));
    return m_hits.data();
  };
#if defined(__SSE2__)
  // The sides in lanes, four boxes a test, padded with boxes that meet nothing.
  constexpr float kFar = std::numeric_limits<float>::infinity();
  for (std::vector<float>& lane : m_sweepLanes) lane.resize(count + 4);
  float* lowerX = m_sweepLanes[0].data();
  float* lowerY = m_sweepLanes[1].data();
  float* upperX = m_sweepLanes[2].data();
  float* upperY = m_sweepLanes[3].data();
  float* apart = m_sweepLanes[4].data();
  for (std::size_t i = 0; i < count; ++i) {
    lowerX[i] = boxes[i].lowerX;
    lowerY[i] = boxes[i].lowerY;
    upperX[i] = boxes[i].upperX;
    upperY[i] = boxes[i].upperY;
    apart[i] = std::bit_cast<float>(0u - static_cast<unsigned>(boxes[i].apart));
  }
  for (std::size_t i = count; i < count + 4; ++i) {
    lowerX[i] = kFar;
    lowerY[i] = kFar;
    upperX[i] = -kFar;
    upperY[i] = -kFar;
    apart[i] = 0.0f;
  }
  for (std::size_t i = 0; i < count; ++i) {
    const SweepBox& a = boxes[i];
    const __m128 aLowerX = _mm_set1_ps(a.lowerX);
    const __m128 aLowerY = _mm_set1_ps(a.lowerY);
    const __m128 aUpperX = _mm_set1_ps(a.upperX);
    const __m128 aUpperY = _mm_set1_ps(a.upperY);
    const __m128 aApart = _mm_set1_ps(apart[i]);
    for (std::size_t j = i + 1;; j += 4) {
      const __m128 meetX = _mm_and_ps(_mm_cmple_ps(_mm_loadu_ps(lowerX + j), aUpperX),
                                      _mm_cmple_ps(aLowerX, _mm_loadu_ps(upperX + j)));
      const __m128 meetY = _mm_and_ps(_mm_cmple_ps(_mm_loadu_ps(lowerY + j), aUpperY),
                                      _mm_cmple_ps(aLowerY, _mm_loadu_ps(upperY + j)));
      const __m128 bothApart = _mm_and_ps(aApart, _mm_loadu_ps(apart + j));
      const auto mask = static_cast<unsigned>(_mm_movemask_ps(_mm_andnot_ps(bothApart, _mm_and_ps(meetX, meetY))));
      // Every lane is written; a lane that meets keeps its place.
      std::uint64_t* hits = reserveHits(4);
      const std::uint64_t at = (static_cast<std::uint64_t>(i) << 32) | j;
      hits[hitCount] = at;
      hitCount += mask & 1u;
      hits[hitCount] = at + 1;
      hitCount += (mask >> 1) & 1u;
      hits[hitCount] = at + 2;
      hitCount += (mask >> 2) & 1u;
      hits[hitCount] = at + 3;
      hitCount += mask >> 3;
      // Every later box starts at or right of these (the padding never
      // passes): the first that starts past a's right side ends its run.
      if (!(lowerX[j + 3] <= a.upperX)) break;
    }
  }
#else
  for (std::size_t i = 0; i < count; ++i) {
    const SweepBox& a = boxes[i];
    // Every later box starts at or right of a's left side: the first that
    // starts past its right side ends the run of those it can meet.
    for (std::size_t j = i + 1; j < count && boxes[j].lowerX <= a.upperX; ++j) {
      const SweepBox& b = boxes[j];
      std::uint64_t* hits = reserveHits(1);
      hits[hitCount] = (static_cast<std::uint64_t>(i) << 32) | j;
      hitCount += (b.lowerY <= a.upperY) & (a.lowerY <= b.upperY) & (a.lowerX <= b.upperX) & !(a.apart && b.apart);
    }
  }
#endif
  if (m_candidates.size() < hitCount) m_candidates.resize(hitCount);
  Candidate* candidates = m_candidates.data();
  const std::uint64_t* hits = m_hits.data();
  std::size_t kept = 0;
  constexpr int kNone = std::numeric_limits<int>::max();
  for (std::size_t h = 0; h < hitCount; ++h) {
    const SweepBox& a = boxes[hits[h] >> 32];
    const SweepBox& b = boxes[hits[h] & 0xFFFFFFFFu];
    // The query of each side reports the pair unless the other side moved
    // and has the larger id; the earlier of those that do is the one seen.
    // (In masks: a branch per test would be a coin toss again.)
    const bool aSkipped = (b.proxyId > a.proxyId) & b.moved;
    const bool bSkipped = (a.proxyId > b.proxyId) & a.moved;
    const int byA = SelectInt((a.entry >= 0) & !aSkipped, a.entry, kNone);
    const int byB = SelectInt((b.entry >= 0) & !bSkipped, b.entry, kNone);
    const int entry = SelectInt(byA < byB, byA, byB);
    const bool lowerA = a.proxyId < b.proxyId;
    candidates[kept] = {static_cast<std::uint64_t>(entry),
                        Pair{lowerA ? a.proxyId : b.proxyId, lowerA ? b.proxyId : a.proxyId}};
    kept += static_cast<std::size_t>((entry != kNone) & !((a.group != nullptr) & (a.group == b.group)));
  }
  m_candidates.resize(kept);
}

void BroadPhase::RankLeaves() {
  if (m_leafRank.size() < static_cast<std::size_t>(m_tree.Capacity())) {
    m_leafRank.resize(static_cast<std::size_t>(m_tree.Capacity()));
  }
  const std::size_t stackSize = static_cast<std::size_t>(m_tree.Height()) + 2;
  if (m_searchStack.size() < stackSize) m_searchStack.resize(stackSize);
  const DynamicTree::Node* nodes = &m_tree.GetNode(0);
  int* stack = m_searchStack.data();
  int count = 0;
  int rank = 0;
  stack[count++] = m_tree.Root();
  // A root query's walk: the second child is popped first.
  while (count > 0) {
    const int nodeId = stack[--count];
    const DynamicTree::Node& node = nodes[nodeId];
    if (node.IsLeaf()) {
      m_leafRank[nodeId] = rank++;
      continue;
    }
    stack[count++] = node.Child1;
    stack[count++] = node.Child2;
  }
}

void BroadPhase::CopyTreeForSearch() {
  const int root = m_tree.Root();
  if (root == DynamicTree::ProxyFree) return;
  // Popping a node of depth d leaves at most d pending siblings, and its two
  // children go on top: the height + 2 slots always suffice.
  const std::size_t stackSize = static_cast<std::size_t>(m_tree.Height()) + 2;
  if (m_searchStack.size() < stackSize) m_searchStack.resize(stackSize);
  if (m_copyStack.size() < stackSize) m_copyStack.resize(stackSize);
  // A tree of n leaves has n - 1 internal nodes, each copied once.
  const std::size_t internal = static_cast<std::size_t>(m_tree.NodeCount() - 1) / 2;
  if (m_searchCopy.size() < internal) m_searchCopy.resize(internal);
  const DynamicTree::Node* nodes = &m_tree.GetNode(0);
  SearchNode* copy = m_searchCopy.data();
  std::pair<int, int>* stack = m_copyStack.data();
  int pending = 0;
  // A leaf child is coded at once; an internal one is copied later and its
  // parent's slot patched then.
  auto copyChild = [&](int treeNode, int parentSlot) {
    const DynamicTree::Node& node = nodes[treeNode];
    if (node.IsLeaf()) return LeafCode(treeNode, m_tree.WasMoved(treeNode));
    stack[pending++] = {treeNode, parentSlot};
    return 0;
  };
  m_searchRootBox = nodes[root].Aabb;
  m_searchRoot = copyChild(root, -1);
  // A slot is 2 x the copy's index of the parent, + 1 for its second child.
  int index = 0;
  while (pending > 0) {
    const auto [nodeId, slot] = stack[--pending];
    if (slot >= 0) {
      SearchNode& parent = copy[slot / 2];
      (slot % 2 == 0 ? parent.child1 : parent.child2) = index;
    }
    const DynamicTree::Node& node = nodes[nodeId];
    SearchNode& copied = copy[index];
    copied.box1 = nodes[node.Child1].Aabb;
    copied.box2 = nodes[node.Child2].Aabb;
    // The second child is pushed last, so it is copied next: the search visits
    // it first.
    copied.child1 = copyChild(node.Child1, 2 * index);
    copied.child2 = copyChild(node.Child2, 2 * index + 1);
    ++index;
  }
}

void BroadPhase::SearchCopy(const AABB& aabb) {
  if (m_tree.Root() == DynamicTree::ProxyFree || !m_searchRootBox.Intersects(aabb)) return;
  const SearchNode* nodes = m_searchCopy.data();
  int* stack = m_searchStack.data();
  int count = 0;
  stack[count++] = m_searchRoot;
  while (count > 0) {
    const int entry = stack[--count];
    if (entry < 0) {
      CollectLeaf(entry);
      continue;
    }
    // The tree query's order: a child whose box misses would be popped and
    // dropped, so it is never kept; a leaf second child would be popped at
    // once, so it is taken at once. Children are written always and kept by the
    // box test: whether a box meets the query box is a coin toss the branch
    // predictor keeps losing.
    const SearchNode& node = nodes[entry];
    stack[count] = node.child1;
    count += node.box1.Intersects(aabb) ? 1 : 0;
    if (node.child2 < 0) {
      if (node.box2.Intersects(aabb)) CollectLeaf(node.child2);
      continue;
    }
    stack[count] = node.child2;
    count += node.box2.Intersects(aabb) ? 1 : 0;
  }
}

}  // namespace physics
