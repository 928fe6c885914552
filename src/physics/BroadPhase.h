// `BroadPhase`: the dynamic tree plus a move buffer of proxies that were created,
// reinserted or touched since the last pair search, and the pair buffer that
// search fills. `UpdatePairs` reports each new overlapping pair once per search,
// in the order of the plain search (a tree query per buffered proxy, in buffer
// order, each pair where it first turns up). Owned by the contact manager;
// battle thread only. Buffers keep their capacity, so a warm broad phase
// allocates nothing. When a few proxies moved, the search queries the tree, or a
// compact copy of it; when a large share moved, one sweep over every leaf finds
// the overlaps at once, and the pairs it keeps are put back into the plain
// order by their query's place in the buffer and their leaf's place in the tree.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "physics/Collision.h"
#include "physics/DynamicTree.h"

namespace physics {

struct Pair {
  int proxyIdA = -1;
  int proxyIdB = -1;
};

// What a sweep learns of a proxy before pairing it: two proxies of one
// non-null group, or two apart ones, make a pair the caller's `known` would
// answer true for, and the sweep never forms it.
struct ProxyClass {
  const void* group = nullptr;
  bool apart = false;
};

class BroadPhase {
 public:
  BroadPhase();

  int CreateProxy(const AABB& aabb, void* userData);
  void DestroyProxy(int proxyId);
  void MoveProxy(int proxyId, const AABB& aabb, Vector2 displacement);
  void TouchProxy(int proxyId) { BufferMove(proxyId); }

  void* GetUserData(int proxyId) const { return m_tree.GetUserData(proxyId); }
  // Asks the memory for a proxy's box and its owner's record ahead of use.
  void PrefetchProxy(int proxyId) const { m_tree.Prefetch(proxyId); }
  const AABB& GetFatAABB(int proxyId) const { return m_tree.GetFatAABB(proxyId); }
  int GetProxyCount() const { return m_proxyCount; }
  int GetTreeHeight() const { return m_tree.Height(); }
  bool TestOverlap(int proxyIdA, int proxyIdB) const {
    return Collision::TestOverlap(m_tree.GetFatAABB(proxyIdA), m_tree.GetFatAABB(proxyIdB));
  }

  // addPair(void* userDataA, void* userDataB) for every new candidate pair,
  // the lower proxy id's first. known(userDataA, userDataB) may answer true for
  // a pair addPair would do nothing with: it is asked first, about every
  // candidate, and such pairs are never reported. classify(userData) ->
  // ProxyClass tells of proxies whose pairs known would answer true for (see
  // ProxyClass); a sweep asks it of every leaf and never forms those pairs.
  // None may change anything.
  template <typename AddPair, typename Known, typename Classify>
  void UpdatePairs(AddPair&& addPair, Known&& known, Classify&& classify);
  template <typename AddPair, typename Known>
  void UpdatePairs(AddPair&& addPair, Known&& known) {
    UpdatePairs(addPair, known, [](void*) { return ProxyClass{}; });
  }
  template <typename AddPair>
  void UpdatePairs(AddPair&& addPair) {
    UpdatePairs(addPair, [](void*, void*) { return false; });
  }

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
  // The sweep pays once a quarter of the leaves are to be queried.
  static constexpr std::size_t kSweepRatio = 4;
  // The copy pays for itself once the moved proxies are this many times fewer
  // than the tree's nodes: it costs about one node visit per node, and saves
  // about half the visits of every query.
  static constexpr std::size_t kSearchCopyRatio = 32;

  void BufferMove(int proxyId);
  void CollectPair(int proxyId, bool moved) {
    if (proxyId == m_queryProxyId) return;
    // The pair of two moved proxies is collected by the query of the larger one.
    if (proxyId > m_queryProxyId && moved) return;
    // A buffered proxy whose query ran earlier has reported this pair already,
    // unless the rule above kept it from this query's proxy.
    const int other = m_firstEntry[proxyId];
    if (other >= 0 && other < m_queryEntry && !(m_queryProxyId > proxyId && m_queryMoved)) return;
    const Pair pair = proxyId < m_queryProxyId ? Pair{proxyId, m_queryProxyId} : Pair{m_queryProxyId, proxyId};
    m_pairBuffer.push_back(pair);
  }
  // Each buffered proxy's first entry in the move buffer (-1: none); sized with
  // the tree's pool, all -1 between searches.
  void MarkFirstEntries();
  void ClearFirstEntries();
  void CopyTreeForSearch();
  // Brings m_sweep up to date: every live leaf once, with its box and entry,
  // in the order of the boxes' lower x. Each box's `apart` is the caller's.
  void PrepareSweep();
  // Fills m_candidates with every overlapping leaf pair a query of the buffer
  // would report, each once, keyed by the query's buffer entry (not yet by the
  // other leaf's rank), but for the pairs the boxes' classes rule out.
  void SweepPairs();
  void RankLeaves();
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
  std::vector<int> m_firstEntry;
  int m_proxyCount = 0;
  int m_queryProxyId = -1;
  int m_queryEntry = -1;
  bool m_queryMoved = false;

  // The sweep's state. Leaves are kept in the order of their boxes' lower x
  // from one sweep to the next, which a step barely changes: sorting them again
  // costs about one pass. A destroyed proxy's place is dropped at the next sweep.
  struct SweepBox {
    float lowerX, lowerY, upperX, upperY;
    int proxyId;
    int entry;  // the proxy's first entry in the move buffer, -1 for none
    const void* group;
    bool moved;
    bool apart;
  };
  struct Candidate {
    std::uint64_t order;  // the query's buffer entry, then the other leaf's rank in the tree
    Pair pair;
  };
  std::vector<SweepBox> m_sweep;
  // Lower x, lower y, upper x, upper y and an all-ones lane where apart, by sweep place.
  std::array<std::vector<float>, 5> m_sweepLanes;
  // The meeting pairs of sweep places (i << 32 | j, i < j); its size only
  // grows, and only the first entries of a sweep are its own.
  std::vector<std::uint64_t> m_hits;
  std::vector<unsigned char> m_inSweep;  // per proxy id: has a place in m_sweep
  bool m_sweepStale = false;
  std::vector<int> m_leafRank;  // per proxy id: its place in a root query's order
  std::vector<Candidate> m_candidates;
};

template <typename AddPair, typename Known, typename Classify>
void BroadPhase::UpdatePairs(AddPair&& addPair, Known&& known, Classify&& classify) {
  m_pairBuffer.clear();
  MarkFirstEntries();
  const std::size_t leaves = static_cast<std::size_t>(m_tree.NodeCount() + 1) / 2;
  if (m_moveBuffer.size() * kSweepRatio >= leaves && m_tree.Root() != DynamicTree::ProxyFree) {
    PrepareSweep();
    for (SweepBox& box : m_sweep) {
      const ProxyClass proxyClass = classify(m_tree.GetUserData(box.proxyId));
      box.group = proxyClass.group;
      box.apart = proxyClass.apart;
    }
    SweepPairs();
    // Most overlaps already have a contact: only the others are ordered.
    std::size_t kept = 0;
    for (const Candidate& candidate : m_candidates) {
      if (known(m_tree.GetUserData(candidate.pair.proxyIdA), m_tree.GetUserData(candidate.pair.proxyIdB))) continue;
      m_candidates[kept++] = candidate;
    }
    m_candidates.resize(kept);
    if (kept > 0) {
      RankLeaves();
      for (Candidate& candidate : m_candidates) {
        const int entry = static_cast<int>(candidate.order);
        const int query = m_moveBuffer[static_cast<std::size_t>(entry)];
        const int other = query == candidate.pair.proxyIdA ? candidate.pair.proxyIdB : candidate.pair.proxyIdA;
        candidate.order = (static_cast<std::uint64_t>(entry) << 32) | static_cast<std::uint32_t>(m_leafRank[other]);
      }
      std::sort(m_candidates.begin(), m_candidates.end(),
                [](const Candidate& a, const Candidate& b) { return a.order < b.order; });
    }
    for (const Candidate& candidate : m_candidates) m_pairBuffer.push_back(candidate.pair);
  } else {
    const bool useCopy = m_moveBuffer.size() * kSearchCopyRatio >= static_cast<std::size_t>(m_tree.NodeCount());
    if (useCopy) CopyTreeForSearch();
    for (std::size_t entry = 0; entry < m_moveBuffer.size(); ++entry) {
      const int moved = m_moveBuffer[entry];
      // A proxy buffered again would only find the same pairs again.
      if (moved == DynamicTree::ProxyFree || m_firstEntry[moved] != static_cast<int>(entry)) continue;
      m_queryProxyId = moved;
      m_queryEntry = static_cast<int>(entry);
      m_queryMoved = m_tree.WasMoved(moved);
      const std::size_t before = m_pairBuffer.size();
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
      std::size_t kept = before;
      for (std::size_t i = before; i < m_pairBuffer.size(); ++i) {
        const Pair pair = m_pairBuffer[i];
        if (!known(m_tree.GetUserData(pair.proxyIdA), m_tree.GetUserData(pair.proxyIdB))) m_pairBuffer[kept++] = pair;
      }
      m_pairBuffer.resize(kept);
    }
  }
  for (const Pair& pair : m_pairBuffer) {
    addPair(m_tree.GetUserData(pair.proxyIdA), m_tree.GetUserData(pair.proxyIdB));
  }
  ClearFirstEntries();
  for (const int moved : m_moveBuffer) {
    if (moved == DynamicTree::ProxyFree) continue;
    m_tree.ClearMoved(moved);
    m_lastMoveEntry[moved] = -1;
  }
  m_moveBuffer.clear();
  m_earlierMoveEntry.clear();
}

}  // namespace physics
