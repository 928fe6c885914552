// `DynamicTree`: the balanced AABB tree of the broad phase. Leaves hold
// fattened boxes and an untyped owner reference; internal nodes hold the union
// of their children. Node indices are stable for the life of a proxy: the pool
// only grows, in blocks of 256, and never moves a live index. Battle thread
// only; callbacks must not create or destroy proxies during a traversal.
// A node holds only what the walks read: a leaf's owner and moved flag live in
// arrays beside the pool, so that two nodes share a cache line and a battle's
// tree stays within the first-level cache.
#pragma once

#include <array>
#include <cassert>
#include <cstdint>
#include <utility>
#include <vector>

#include "physics/AABB.h"
#include "physics/GrowableStack.h"
#include "physics/Vector2.h"

namespace physics {

class DynamicTree {
 public:
  struct alignas(32) Node {
    AABB Aabb;
    int Parent = -1;  // for a free node: the next free node
    int Child1 = -1;
    int Child2 = -1;
    int Height = -1;

    bool IsLeaf() const { return Child2 == -1; }
    bool IsFree() const { return Height == -1; }
  };
  static_assert(sizeof(Node) == 32, "two nodes to a cache line");

  static constexpr int ProxyFree = -1;
  static constexpr float AABBExtendSize = 0.03125f;
  static constexpr float AABBMultiplier = 2.0f;
  static constexpr int GrowthFunc(int x) { return x + 256; }

  DynamicTree();

  // Refuses a non-finite box with a `PhysicsException`: one NaN corrupts the
  // descent costs of every later insertion.
  int CreateProxy(const AABB& aabb, void* userData);
  void DestroyProxy(int proxy);
  // True when the leaf was reinserted.
  bool MoveProxy(int proxy, const AABB& aabb, Vector2 displacement);

  // A live leaf's node and the record its owner reference points at, asked
  // for ahead of use; no effect on the tree.
  void Prefetch(int proxy) const {
    LiveLeaf(proxy);
    __builtin_prefetch(&_nodes[proxy]);
    __builtin_prefetch(_userData[proxy]);
  }
  void* GetUserData(int proxy) const {
    LiveLeaf(proxy);
    return _userData[proxy];
  }
  const AABB& GetFatAABB(int proxy) const { return LiveLeaf(proxy).Aabb; }
  bool WasMoved(int proxy) const {
    LiveLeaf(proxy);
    return _moved[proxy] != 0;
  }
  void ClearMoved(int proxy) {
    LiveLeaf(proxy);
    _moved[proxy] = 0;
  }

  // callback(int proxy) -> bool; false stops the query.
  template <typename Callback>
  void Query(Callback&& callback, const AABB& aabb) const;
  // visit(int proxy) for every leaf, in the order a query over the root's box
  // reports them: that query meets every node (a node's box holds its
  // children's), so this walk tests no box. visit must not change the tree.
  template <typename Visit>
  void VisitLeaves(Visit&& visit) const;
  // callback(const RayCastInput&, int proxy) -> float: 0 stops, negative ignores
  // the leaf, positive clips the pruning box (the caller's ray is passed as given).
  template <typename Callback>
  void RayCast(Callback&& callback, const RayCastInput& input) const;

  void ShiftOrigin(Vector2 newOrigin);
  void RebuildBottomUp(int free = 0);

  int Capacity() const { return static_cast<int>(_nodes.size()); }
  int Height() const { return _root == -1 ? 0 : _nodes[_root].Height; }
  int NodeCount() const { return _nodeCount; }
  int Root() const { return _root; }
  // Counts the changes of the tree's shape (a leaf in or out, a shift, a
  // rebuild): while it stands, every query visits its leaves in one order.
  std::uint64_t Revision() const { return _revision; }
  int MaxBalance() const;
  float AreaRatio() const;
  const Node& GetNode(int index) const { return _nodes[index]; }
  // Any allocated node's owner reference: null for an internal node.
  void* GetNodeUserData(int index) const { return _userData[index]; }
  // (index, node) of every allocated node, in index order.
  std::vector<std::pair<int, const Node*>> DebugListing() const;

 private:
  const Node& LiveLeaf(int proxy) const {
    assert(proxy >= 0 && proxy < Capacity() && "proxy id out of range");
    assert(!_nodes[proxy].IsFree() && _nodes[proxy].IsLeaf() && "proxy id is not a live leaf");
    return _nodes[proxy];
  }
  int AllocateNode();
  void FreeNode(int node);
  void InsertLeaf(int leaf);
  void RemoveLeaf(int leaf);
  int Balance(int iA);
  // Rotates the child `iUp` of `iA` into A's place; `slot` is the field of A
  // that held it. Returns the new subtree root.
  int Raise(int iA, int iUp, int iKeep, int& slot);
  void RebalanceAndRefit(int index);
  // The depth-first walk of queries and leaf visits: `keep(child node)` says
  // whether a child is entered, `leaf(proxy)` returns false to stop.
  template <typename Keep, typename Leaf>
  void Walk(Keep&& keep, Leaf&& leaf) const;

  std::vector<Node> _nodes;
  // Per node, sized with the pool.
  std::vector<void*> _userData;
  std::vector<unsigned char> _moved;
  int _root = -1;
  int _freeNodes = 0;
  int _nodeCount = 0;
  std::uint64_t _revision = 0;
};

template <typename Keep, typename Leaf>
void DynamicTree::Walk(Keep&& keep, Leaf&& leaf) const {
  std::array<int, 256> buffer;
  GrowableStack<int> stack(buffer);
  stack.Push(_root);
  // Read again after each leaf, whose callback may grow the pool (and move it).
  const Node* nodes = _nodes.data();
  while (stack.Count() > 0) {
    const int nodeId = stack.Pop();
    const Node& node = nodes[nodeId];
    if (node.IsLeaf()) {
      if (!leaf(nodeId)) return;
      nodes = _nodes.data();
      continue;
    }
    // A child that is not kept would be popped and dropped: testing it before
    // the push visits the others in the same order, with half the stack work.
    const int child1 = node.Child1;
    const int child2 = node.Child2;
    if (keep(nodes[child1])) stack.Push(child1);
    if (keep(nodes[child2])) stack.Push(child2);
  }
}

template <typename Callback>
void DynamicTree::Query(Callback&& callback, const AABB& aabb) const {
  if (_root == ProxyFree || !_nodes[_root].Aabb.Intersects(aabb)) return;
  Walk([&aabb](const Node& child) { return child.Aabb.Intersects(aabb); },
       [&callback](int proxy) { return static_cast<bool>(callback(proxy)); });
}

template <typename Visit>
void DynamicTree::VisitLeaves(Visit&& visit) const {
  if (_root == ProxyFree) return;
  Walk([](const Node&) { return true; },
       [&visit](int proxy) {
         visit(proxy);
         return true;
       });
}

template <typename Callback>
void DynamicTree::RayCast(Callback&& callback, const RayCastInput& input) const {
  const Vector2 p1 = input.p1;
  const Vector2 p2 = input.p2;
  Vector2 r = p2 - p1;
  r = r * (1.0f / std::sqrt(Dot(r, r)));
  const Vector2 v = Vectex::Cross(1.0f, r);
  const Vector2 absV = Abs(v);

  float maxFraction = input.maxFraction;
  Vector2 t = p1 + maxFraction * (p2 - p1);
  AABB segment(Min(p1, t), Max(p1, t));

  std::array<int, 256> buffer;
  GrowableStack<int> stack(buffer);
  stack.Push(_root);
  while (stack.Count() > 0) {
    const int nodeId = stack.Pop();
    if (nodeId == ProxyFree) continue;
    const Node& node = _nodes[nodeId];
    if (!node.Aabb.Intersects(segment)) continue;
    const Vector2 c = (node.Aabb.lowerBound + node.Aabb.upperBound) * 0.5f;
    const Vector2 h = (node.Aabb.upperBound - node.Aabb.lowerBound) * 0.5f;
    const float separation = std::fabs(Dot(v, p1 - c)) - Dot(absV, h);
    if (separation > 0.0f) continue;
    if (node.IsLeaf()) {
      const float value = callback(input, nodeId);
      if (value == 0.0f) return;
      if (value > 0.0f) {
        maxFraction = value;
        t = p1 + maxFraction * (p2 - p1);
        segment = AABB(Min(p1, t), Max(p1, t));
      }
    } else {
      stack.Push(node.Child1);
      stack.Push(node.Child2);
    }
  }
}

}  // namespace physics
