// `BroadPhase`: the dynamic tree plus a move buffer of proxies that were created,
// reinserted or touched since the last pair search, and the pair buffer that
// search fills. `UpdatePairs` reports each new overlapping pair once per search.
// Owned by the contact manager; battle thread only. Buffers keep their
// capacity, so a warm broad phase allocates nothing. When many proxies moved,
// the search walks a compact copy of the tree made for it (the tree does not
// change while pairs are collected), in the tree's own order.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "physics/Collision.h"
#include "physics/DynamicTree.h"

namespace physics {

struct Pair {
  int proxyIdA = -1;
  int proxyIdB = -1;
};

class BroadPhase {
 public:
  BroadPhase();

  int CreateProxy(const AABB& aabb, void* userData);
  void DestroyProxy(int proxyId);
  void MoveProxy(int proxyId, const AABB& aabb, Vector2 displacement);
  void TouchProxy(int proxyId) { BufferMove(proxyId); }

  void* GetUserData(int proxyId) const { return m_tree.GetUserData(proxyId); }
  const AABB& GetFatAABB(int proxyId) const { return m_tree.GetFatAABB(proxyId); }
  int GetProxyCount() const { return m_proxyCount; }
  int GetTreeHeight() const { return m_tree.Height(); }
  bool TestOverlap(int proxyIdA, int proxyIdB) const {
    return Collision::TestOverlap(m_tree.GetFatAABB(proxyIdA), m_tree.GetFatAABB(proxyIdB));
  }

  // addPair(void* userDataA, void* userDataB) for every new candidate pair.
  template <typename AddPair>
  void UpdatePairs(AddPair&& addPair);

  template <typename Callback>
  void Query(Callback&& callback, const AABB& aabb) const {
    m_tree.Query(callback, aabb);
  }
  template <typename Callback>
  void RayCast(Callback&& callback, const RayCastInput& input) const {
    m_tree.RayCast(callback, input);
  }
  void ShiftOrigin(Vector2 newOrigin) { m_tree.ShiftOrigin(newOrigin); }
  const DynamicTree& GetTree() const { return m_tree; }

 private:
  // An internal node of the search copy, carrying its children's boxes so that
  // both are tested from one record. A child is the copy's index of an
  // internal node, or a leaf's code (negative, see `LeafCode`).
  struct SearchNode {
    AABB box1;
    AABB box2;
    int child1 = -1;
    int child2 = -1;
  };
  // Proxy ids stay far below 2^30 (a pool that large would not fit in memory).
  static int LeafCode(int proxyId, bool moved) { return -(2 * proxyId + (moved ? 1 : 0)) - 1; }
  void CollectLeaf(int code) {
    const int leaf = -code - 1;
    CollectPair(leaf >> 1, (leaf & 1) != 0);
  }
  // The copy pays for itself once the moved proxies are this many times fewer
  // than the tree's nodes: it costs about one node visit per node, and saves
  // about half the visits of every query.
  static constexpr std::size_t kSearchCopyRatio = 32;

  void BufferMove(int proxyId);
  void CollectPair(int proxyId, bool moved) {
    if (proxyId == m_queryProxyId) return;
    // The pair of two moved proxies is collected by the query of the larger one.
    if (proxyId > m_queryProxyId && moved) return;
    const Pair pair = proxyId < m_queryProxyId ? Pair{proxyId, m_queryProxyId} : Pair{m_queryProxyId, proxyId};
    m_pairBuffer.push_back(pair);
  }
  void CopyTreeForSearch();
  // The tree's `Query` over the search copy, collecting pairs.
  void SearchCopy(const AABB& aabb);

  DynamicTree m_tree;
  std::vector<int> m_moveBuffer;  // -1 marks an entry removed since it was buffered
  // A destroyed proxy's entries are found without scanning the buffer: per proxy
  // id, its latest entry; per entry, the same proxy's entry before it (-1 ends).
  std::vector<int> m_lastMoveEntry;
  std::vector<int> m_earlierMoveEntry;
  // Laid out in the order the search visits it: a node's second child (visited
  // first) follows it directly. Only grows: its first n - 1 records are the
  // copy of a tree of n leaves.
  std::vector<SearchNode> m_searchCopy;
  AABB m_searchRootBox;
  int m_searchRoot = 0;
  std::vector<std::pair<int, int>> m_copyStack;  // (tree node, parent slot to patch), sized like m_searchStack
  std::vector<int> m_searchStack;
  std::vector<Pair> m_pairBuffer;
  int m_proxyCount = 0;
  int m_queryProxyId = -1;
};

template <typename AddPair>
void BroadPhase::UpdatePairs(AddPair&& addPair) {
  m_pairBuffer.clear();
  const bool useCopy = m_moveBuffer.size() * kSearchCopyRatio >= static_cast<std::size_t>(m_tree.NodeCount());
  if (useCopy) CopyTreeForSearch();
  for (const int moved : m_moveBuffer) {
    if (moved == DynamicTree::ProxyFree) continue;
    m_queryProxyId = moved;
    if (useCopy) {
      SearchCopy(m_tree.GetFatAABB(moved));
    } else {
      m_tree.Query(
          [this](int proxyId) {
            CollectPair(proxyId, m_tree.WasMoved(proxyId));
            return true;
          },
          m_tree.GetFatAABB(moved));
    }
  }
  for (const Pair& pair : m_pairBuffer) {
    addPair(m_tree.GetUserData(pair.proxyIdA), m_tree.GetUserData(pair.proxyIdB));
  }
  for (const int moved : m_moveBuffer) {
    if (moved == DynamicTree::ProxyFree) continue;
    m_tree.ClearMoved(moved);
    m_lastMoveEntry[moved] = -1;
  }
  m_moveBuffer.clear();
  m_earlierMoveEntry.clear();
}

}  // namespace physics
