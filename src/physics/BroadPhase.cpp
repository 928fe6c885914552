#include "physics/BroadPhase.h"

namespace physics {

BroadPhase::BroadPhase() {
  m_moveBuffer.reserve(16);
  m_earlierMoveEntry.reserve(16);
  m_pairBuffer.reserve(16);
  // Deeper than any tree of a battle's size: the search stacks never grow there.
  m_copyStack.reserve(64);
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

void BroadPhase::CopyTreeForSearch() {
  m_searchCopy.clear();
  if (m_tree.Root() == DynamicTree::ProxyFree) return;
  // Popping a node of depth d leaves at most d pending siblings, and its two
  // children go on top: the height + 2 slots always suffice.
  const std::size_t stackSize = static_cast<std::size_t>(m_tree.Height()) + 2;
  if (m_searchStack.size() < stackSize) m_searchStack.resize(stackSize);
  // A slot is 2 x the copy's index of the parent, + 1 for its second child.
  m_copyStack.clear();
  m_copyStack.emplace_back(m_tree.Root(), -1);
  while (!m_copyStack.empty()) {
    const auto [nodeId, slot] = m_copyStack.back();
    m_copyStack.pop_back();
    const int index = static_cast<int>(m_searchCopy.size());
    if (slot >= 0) {
      SearchNode& parent = m_searchCopy[static_cast<std::size_t>(slot / 2)];
      (slot % 2 == 0 ? parent.child1 : parent.child2) = index;
    }
    const DynamicTree::Node& node = m_tree.GetNode(nodeId);
    if (node.IsLeaf()) {
      m_searchCopy.push_back({node.Aabb, nodeId, node.Moved ? kMovedLeaf : kStillLeaf});
      continue;
    }
    m_searchCopy.push_back({node.Aabb, -1, -1});
    m_copyStack.emplace_back(node.Child1, 2 * index);
    m_copyStack.emplace_back(node.Child2, 2 * index + 1);
  }
}

void BroadPhase::SearchCopy(const AABB& aabb) {
  if (m_searchCopy.empty() || !m_searchCopy[0].box.Intersects(aabb)) return;
  const SearchNode* nodes = m_searchCopy.data();
  int* stack = m_searchStack.data();
  int count = 0;
  stack[count++] = 0;
  while (count > 0) {
    const SearchNode& node = nodes[stack[--count]];
    if (node.child2 < 0) {
      CollectPair(node.child1, node.child2 == kMovedLeaf);
      continue;
    }
    // Both children are written and kept only when their boxes meet the query
    // box: whether they do is a coin toss the branch predictor keeps losing.
    // A child that misses would be popped and dropped, so the order of the
    // others is the tree query's.
    stack[count] = node.child1;
    count += nodes[node.child1].box.Intersects(aabb) ? 1 : 0;
    stack[count] = node.child2;
    count += nodes[node.child2].box.Intersects(aabb) ? 1 : 0;
  }
}


}  // namespace physics
