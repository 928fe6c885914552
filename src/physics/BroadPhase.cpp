#include "physics/BroadPhase.h"

namespace physics {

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
    if (node.IsLeaf()) return LeafCode(treeNode, node.Moved);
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
