/*
 * Keeps a balanced binary tree of boxes in which leaves are proxies and inner nodes enclose their
 * two children. Creating, moving and destroying proxies comes down to InsertLeaf and RemoveLeaf,
 * which relink nodes and then let RebalanceAndRefit repair heights and boxes up to the root. Nodes
 * are addressed by index in one growing array, with user data and moved flags in parallel arrays,
 * and unused slots form a list linked through Parent. Leaf boxes are enlarged, so small movements
 * need no change to the tree.
 */
#include "physics/DynamicTree.h"

#include <cstdint>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

#include "physics/PhysicsException.h"

namespace physics {
namespace {

float Perimeter(const AABB& box) {
  return 2.0f * ((box.upperBound.x - box.lowerBound.x) + (box.upperBound.y - box.lowerBound.y));
}

int MaxInt(int a, int b) { return a > b ? a : b; }

#if defined(__SSE2__)
// (lower x, lower y, upper x, upper y).
__m128 LoadBox(const AABB& box) {
  // The copy relies on AABB beginning with four packed floats, lower corner first.
  float sides[4];
  std::memcpy(sides, &box, sizeof sides);
  return _mm_loadu_ps(sides);
}

// Lane for lane what AABB::Combine does: min and max pick as its comparisons
// do (the second operand unless the first is smaller, or larger).
void StoreCombined(AABB& out, const AABB& a, const AABB& b) {
  // Both inputs are loaded before out is written, so out may be one of them. Boxes (0, 0, 2, 2)
  // and (1, -1, 3, 1) give (0, -1, 3, 2).
  const __m128 boxA = LoadBox(a);
  const __m128 boxB = LoadBox(b);
  const __m128 united = _mm_shuffle_ps(_mm_min_ps(boxA, boxB), _mm_max_ps(boxA, boxB), _MM_SHUFFLE(3, 2, 1, 0));
  float sides[4];
  _mm_storeu_ps(sides, united);
  std::memcpy(&out, sides, sizeof sides);
}

// Lanes 0 and 2 of extents (width, height, width, height): 2 x (width + height).
__m128 Perimeters(__m128 extents) {
  // The shuffle swaps neighbouring lanes: extents (3, 4, 5, 6) sum to (7, 7, 11, 11), so lanes 0
  // and 2 end as 14 and 22.
  const __m128 sums = _mm_add_ps(extents, _mm_shuffle_ps(extents, extents, _MM_SHUFFLE(2, 3, 0, 1)));
  return _mm_mul_ps(_mm_set1_ps(2.0f), sums);
}
#endif

// Callers run this before they change the tree, so a throw leaves it as it was.
void RequireFinite(const AABB& aabb) {
  if (!Vectex::IsValid(aabb.lowerBound) || !Vectex::IsValid(aabb.upperBound)) {
    throw PhysicsException("DynamicTree: proxy box must be finite");
  }
}

}  // namespace

// Links the slots into the free list, with -1 as its end. A height of -1 marks a slot as free,
// while a leaf has height 0.
DynamicTree::DynamicTree() : _nodes(256), _userData(256, nullptr), _moved(256, 0) {
  for (int i = 0; i < Capacity(); ++i) {
    _nodes[i].Parent = i + 1 < Capacity() ? i + 1 : -1;
    _nodes[i].Height = -1;
  }
}

// Takes the head of the free list and resets its links, height, user data and flag, but not its
// box, which the caller must set. Growing may reallocate the arrays, so references to nodes taken
// before this call must not be used after it.
int DynamicTree::AllocateNode() {
  if (_freeNodes == -1) {
    const std::int64_t grown = static_cast<std::int64_t>(Capacity()) + 256;
    if (grown > std::numeric_limits<int>::max()) {
      throw PhysicsException(
          "Growth function returned invalid new capacity, must be greater than current capacity.");
    }
    const int oldCount = Capacity();
    const auto grownSize = static_cast<std::size_t>(GrowthFunc(oldCount));
    _nodes.resize(grownSize);
    _userData.resize(grownSize, nullptr);
    _moved.resize(grownSize, 0);
    for (int i = oldCount; i < Capacity(); ++i) {
      _nodes[i] = Node();
      _nodes[i].Parent = i + 1 < Capacity() ? i + 1 : -1;
      _nodes[i].Height = -1;
    }
    // Growth happens only when the list is empty, so pointing it at the first new slot loses
    // nothing.
    _freeNodes = oldCount;
  }
  const int nodeId = _freeNodes;
  Node& node = _nodes[nodeId];
  _freeNodes = node.Parent;
  node.Parent = -1;
  node.Child1 = -1;
  node.Child2 = -1;
  node.Height = 0;
  _userData[nodeId] = nullptr;
  _moved[nodeId] = 0;
  ++_nodeCount;
  return nodeId;
}

// Pushes the slot on the front of the list, so it is the next to be handed out. The caller must
// have unlinked the node from the tree.
void DynamicTree::FreeNode(int nodeId) {
  Node& node = _nodes[nodeId];
  _userData[nodeId] = nullptr;
  node.Height = -1;
  node.Parent = _freeNodes;
  _freeNodes = nodeId;
  --_nodeCount;
}

int DynamicTree::CreateProxy(const AABB& aabb, void* userData) {
  RequireFinite(aabb);
  const int proxyId = AllocateNode();
  Node& node = _nodes[proxyId];
  node.Aabb = aabb.Enlarged(AABBExtendSize);
  _userData[proxyId] = userData;
  node.Height = 0;
  _moved[proxyId] = 1;
  // InsertLeaf may grow the arrays, which is why node is not used past this point.
  InsertLeaf(proxyId);
  return proxyId;
}

void DynamicTree::DestroyProxy(int proxy) {
  LiveLeaf(proxy);
  RemoveLeaf(proxy);
  FreeNode(proxy);
}

// Returns true when the leaf was reinserted. A false return leaves the box and the moved flag
// untouched; the proxy id stays the same either way.
bool DynamicTree::MoveProxy(int proxy, const AABB& aabb, Vector2 displacement) {
  LiveLeaf(proxy);
  RequireFinite(aabb);
  if (!Vectex::IsValid(displacement)) throw PhysicsException("DynamicTree: displacement must be finite");
  AABB fat = aabb.Enlarged(AABBExtendSize);
  const Vector2 d = AABBMultiplier * displacement;
  // Stretches the box only on the side it is heading for: if d is (-2, 1), the lower x drops by 2
  // and the upper y rises by 1.
  if (d.x < 0.0f) {
    fat.lowerBound.x += d.x;
  } else {
    fat.upperBound.x += d.x;
  }
  if (d.y < 0.0f) {
    fat.lowerBound.y += d.y;
  } else {
    fat.upperBound.y += d.y;
  }
  const AABB& stored = _nodes[proxy].Aabb;
  if (stored.Contains(aabb)) {
    // Small moves inside the fat box (and fat boxes not grown far past the
    // needed one) leave the tree alone.
    const AABB huge = fat.Enlarged(4.0f * AABBExtendSize);
    // A stored box that sticks out of huge has become too loose, for example after a fast move,
    // and is replaced even though it still contains the proxy.
    if (huge.Contains(stored)) return false;
  }
  // Removal frees one inner node and insertion takes one, so a move does not grow the arrays. The
  // new box must be in place before InsertLeaf reads it.
  RemoveLeaf(proxy);
  _nodes[proxy].Aabb = fat;
  InsertLeaf(proxy);
  _moved[proxy] = 1;
  return true;
}

// Walks down from the root to the cheapest sibling, then puts a new parent above that sibling and
// the leaf. The leaf's box must be set beforehand.
void DynamicTree::InsertLeaf(int leaf) {
  ++_revision;
  if (_root == -1) {
    _root = leaf;
    _nodes[leaf].Parent = -1;
    return;
  }
  const AABB leafAABB = _nodes[leaf].Aabb;
  int index = _root;
  // A node's two perimeters are the ones its parent's step measured for it: the
  // step down carries them instead of measuring them again. The united box is
  // the same whichever side it is formed from (boxes are finite; only the sign
  // of a zero could differ, and these sums only reach comparisons).
#if defined(__SSE2__)
  const __m128 leafBox = LoadBox(leafAABB);
  const __m128 leafLower = _mm_movelh_ps(leafBox, leafBox);
  const __m128 leafUpper = _mm_movehl_ps(leafBox, leafBox);
#endif
  float area = Perimeter(_nodes[index].Aabb);
  float combinedArea = Perimeter(AABB::Combine(_nodes[index].Aabb, leafAABB));
  while (!_nodes[index].IsLeaf()) {
    const int child1 = _nodes[index].Child1;
    const int child2 = _nodes[index].Child2;
    // cost is the price of pairing the leaf with this node; inheritance is the growth that going
    // deeper forces on it. With area 10 and combinedArea 12 they are 24 and 4. A leaf child with a
    // combined perimeter of 8 then costs 12, and an inner child of 9 growing to 11 costs 6, so the
    // walk takes the inner child.
    const float cost = 2.0f * combinedArea;
    const float inheritance = 2.0f * (combinedArea - area);
    const Node& c1 = _nodes[child1];
    const Node& c2 = _nodes[child2];
#if defined(__SSE2__)
    // Both children's perimeters, alone and with the leaf, in one set of lane
    // operations; each lane does what Perimeter and Combine do, in their order.
    const __m128 box1 = LoadBox(c1.Aabb);
    const __m128 box2 = LoadBox(c2.Aabb);
    const __m128 lower = _mm_movelh_ps(box1, box2);
    // _mm_movehl_ps puts its second operand's upper half in the low lanes, so box1 comes second to
    // match the order in lower.
    const __m128 upper = _mm_movehl_ps(box2, box1);
    const __m128 perimeters = Perimeters(_mm_sub_ps(_mm_max_ps(leafUpper, upper), _mm_min_ps(leafLower, lower)));
    const __m128 own = Perimeters(_mm_sub_ps(upper, lower));
    const float combined1 = _mm_cvtss_f32(perimeters);
    const float combined2 = _mm_cvtss_f32(_mm_movehl_ps(perimeters, perimeters));
    // The 0 for a leaf is never used as an area: choosing a leaf ends the loop.
    const float area1 = c1.IsLeaf() ? 0.0f : _mm_cvtss_f32(own);
    const float area2 = c2.IsLeaf() ? 0.0f : _mm_cvtss_f32(_mm_movehl_ps(own, own));
#else
    const float combined1 = Perimeter(AABB::Combine(leafAABB, c1.Aabb));
    const float combined2 = Perimeter(AABB::Combine(leafAABB, c2.Aabb));
    const float area1 = c1.IsLeaf() ? 0.0f : Perimeter(c1.Aabb);
    const float area2 = c2.IsLeaf() ? 0.0f : Perimeter(c2.Aabb);
#endif
    float cost1 = combined1 + inheritance;
    if (!c1.IsLeaf()) cost1 = cost1 - area1;
    float cost2 = combined2 + inheritance;
    if (!c2.IsLeaf()) cost2 = cost2 - area2;
    if (cost < cost1 && cost < cost2) break;
    const bool first = cost1 < cost2;
    index = first ? child1 : child2;
    area = first ? area1 : area2;
    combinedArea = first ? combined1 : combined2;
  }

  const int sibling = index;
  const int oldParent = _nodes[sibling].Parent;
  // This may move the node array, so the steps after it go through indices again.
  const int newParent = AllocateNode();
  _nodes[newParent].Parent = oldParent;
  _nodes[newParent].Aabb = AABB::Combine(leafAABB, _nodes[sibling].Aabb);
  _nodes[newParent].Height = _nodes[sibling].Height + 1;
  _nodes[newParent].Child1 = sibling;
  _nodes[newParent].Child2 = leaf;
  if (oldParent != -1) {
    if (_nodes[oldParent].Child1 == sibling) {
      _nodes[oldParent].Child1 = newParent;
    } else {
      _nodes[oldParent].Child2 = newParent;
    }
  } else {
    _root = newParent;
  }
  _nodes[sibling].Parent = newParent;
  _nodes[leaf].Parent = newParent;
  RebalanceAndRefit(newParent);
}

// Dissolves the leaf's parent and puts the sibling in its place, so inner nodes keep exactly two
// children. The leaf's own slot is not freed, which lets MoveProxy insert it again.
void DynamicTree::RemoveLeaf(int leaf) {
  ++_revision;
  if (leaf == _root) {
    _root = -1;
    return;
  }
  const int parent = _nodes[leaf].Parent;
  const int grandParent = _nodes[parent].Parent;
  const int sibling = _nodes[parent].Child1 == leaf ? _nodes[parent].Child2 : _nodes[parent].Child1;
  if (grandParent != -1) {
    if (_nodes[grandParent].Child1 == parent) {
      _nodes[grandParent].Child1 = sibling;
    } else {
      _nodes[grandParent].Child2 = sibling;
    }
    _nodes[sibling].Parent = grandParent;
    FreeNode(parent);
    RebalanceAndRefit(grandParent);
  } else {
    // The sibling's subtree is unchanged and has no ancestors left, so nothing needs refitting.
    _root = sibling;
    _nodes[sibling].Parent = -1;
    FreeNode(parent);
  }
}

// Must start at an inner node, since both children are read without a check. Going upward means
// the children's heights and boxes are already correct when their parent is computed.
void DynamicTree::RebalanceAndRefit(int index) {
  while (index != -1) {
    // Balance's own test, made here: on the way up nearly every node is
    // balanced already, and the call would only find that out.
    const Node& at = _nodes[index];
    if (!at.IsLeaf() && at.Height >= 2) {
      const int balance = _nodes[at.Child2].Height - _nodes[at.Child1].Height;
      // A rotation puts another node in this position, so the walk continues from the one
      // returned.
      if (balance > 1 || balance < -1) index = Balance(index);
    }
    Node& node = _nodes[index];
    const Node& c1 = _nodes[node.Child1];
    const Node& c2 = _nodes[node.Child2];
    node.Height = 1 + MaxInt(c1.Height, c2.Height);
#if defined(__SSE2__)
    StoreCombined(node.Aabb, c1.Aabb, c2.Aabb);
#else
    node.Aabb = AABB::Combine(c1.Aabb, c2.Aabb);
#endif
    index = node.Parent;
  }
}

int DynamicTree::Balance(int iA) {
  Node& A = _nodes[iA];
  if (A.IsLeaf() || A.Height < 2) return iA;
  const int iB = A.Child1;
  const int iC = A.Child2;
  const int balance = _nodes[iC].Height - _nodes[iB].Height;
  if (balance > 1) return Raise(iA, iC, iB, A.Child2);
  if (balance < -1) return Raise(iA, iB, iC, A.Child1);
  return iA;
}

// Rotates iUp into the place of its parent iA, which becomes its first child. slot is the child
// field of A that held iUp and receives the grandchild that moves. The height difference of at
// least 2 guarantees that iUp has children.
int DynamicTree::Raise(int iA, int iUp, int iKeep, int& slot) {
  Node& A = _nodes[iA];
  Node& U = _nodes[iUp];
  const Node& K = _nodes[iKeep];
  const int iF = U.Child1;
  const int iG = U.Child2;
  Node& F = _nodes[iF];
  Node& G = _nodes[iG];
  U.Child1 = iA;
  U.Parent = A.Parent;
  A.Parent = iUp;
  if (U.Parent != -1) {
    if (_nodes[U.Parent].Child1 == iA) {
      _nodes[U.Parent].Child1 = iUp;
    } else {
      _nodes[U.Parent].Child2 = iUp;
    }
  } else {
    _root = iUp;
  }
  // The taller grandchild stays under the raised node; the shorter one moves
  // down to A, in the place the raised node leaves.
  if (G.Height < F.Height) {
    U.Child2 = iF;
    slot = iG;
    G.Parent = iA;
    A.Aabb = AABB::Combine(K.Aabb, G.Aabb);
    U.Aabb = AABB::Combine(A.Aabb, F.Aabb);
    A.Height = 1 + MaxInt(K.Height, G.Height);
    U.Height = 1 + MaxInt(A.Height, F.Height);
  } else {
    U.Child2 = iG;
    slot = iF;
    F.Parent = iA;
    A.Aabb = AABB::Combine(K.Aabb, F.Aabb);
    U.Aabb = AABB::Combine(A.Aabb, G.Aabb);
    A.Height = 1 + MaxInt(K.Height, F.Height);
    U.Height = 1 + MaxInt(A.Height, G.Height);
  }
  return iUp;
}

void DynamicTree::ShiftOrigin(Vector2 newOrigin) {
  ++_revision;
  // Free slots are shifted as well; their boxes are overwritten when they are reused.
  for (Node& node : _nodes) {
    node.Aabb.lowerBound -= newOrigin;
    node.Aabb.upperBound -= newOrigin;
  }
}

// Discards the inner nodes and repeatedly joins the two subtrees whose united box has the smallest
// perimeter. Leaves keep their slots, so proxy ids survive. Every round compares all pairs, so the
// time grows with the cube of the leaf count.
void DynamicTree::RebuildBottomUp(int free) {
  ++_revision;
  std::vector<int> nodes(static_cast<std::size_t>(_nodeCount + free));
  int count = 0;
  for (int i = 0; i < Capacity(); ++i) {
    if (_nodes[i].Height < 0) continue;
    if (_nodes[i].IsLeaf()) {
      _nodes[i].Parent = -1;
      nodes[count++] = i;
    } else {
      FreeNode(i);
    }
  }
  while (count > 1) {
    float minCost = 3.4028235e38f;
    int iMin = -1;
    int jMin = -1;
    for (int i = 0; i < count; ++i) {
      const AABB& aabbi = _nodes[nodes[i]].Aabb;
      for (int j = i + 1; j < count; ++j) {
        const float cost = AABB::Combine(aabbi, _nodes[nodes[j]].Aabb).GetPerimeter();
        if (cost < minCost) {
          iMin = i;
          jMin = j;
          minCost = cost;
        }
      }
    }
    const int index1 = nodes[iMin];
    const int index2 = nodes[jMin];
    const int parentIndex = AllocateNode();
    Node& parent = _nodes[parentIndex];
    parent.Child1 = index1;
    parent.Child2 = index2;
    parent.Height = 1 + MaxInt(_nodes[index1].Height, _nodes[index2].Height);
    parent.Aabb = AABB::Combine(_nodes[index1].Aabb, _nodes[index2].Aabb);
    parent.Parent = -1;
    _nodes[index1].Parent = parentIndex;
    _nodes[index2].Parent = parentIndex;
    // The last entry fills jMin and the parent replaces iMin. Joining the first two of [5, 7, 9,
    // 4] under node 12 gives [12, 4, 9]. Since iMin is below jMin, the parent is not in the part
    // cut off.
    nodes[jMin] = nodes[count - 1];
    nodes[iMin] = parentIndex;
    --count;
  }
  _root = count == 1 ? nodes[0] : -1;
}

int DynamicTree::MaxBalance() const {
  int maxBalance = 0;
  for (const Node& node : _nodes) {
    // Skips free slots and leaves, which have no children to read, and nodes of height 1, whose
    // children are both leaves.
    if (node.Height <= 1) continue;
    const int balance = _nodes[node.Child2].Height - _nodes[node.Child1].Height;
    const int absBalance = balance < 0 ? -balance : balance;
    maxBalance = MaxInt(maxBalance, absBalance);
  }
  return maxBalance;
}

// Sums the perimeters of the nodes in use, root included, relative to the root's: a root of 10
// with leaves of 6 and 5 gives 2.1. An empty tree gives 0.
float DynamicTree::AreaRatio() const {
  if (_root == -1) return 0.0f;
  const float rootArea = _nodes[_root].Aabb.GetPerimeter();
  float totalArea = 0.0f;
  for (const Node& node : _nodes) {
    if (node.Height < 0) continue;
    totalArea += node.Aabb.GetPerimeter();
  }
  return totalArea / rootArea;
}

// The pointers refer into the node array, so a later insertion that grows it invalidates them.
std::vector<std::pair<int, const DynamicTree::Node*>> DynamicTree::DebugListing() const {
  std::vector<std::pair<int, const Node*>> listing;
  for (int i = 0; i < Capacity(); ++i) {
    if (!_nodes[i].IsFree()) listing.emplace_back(i, &_nodes[i]);
  }
  return listing;
}

}  // namespace physics
