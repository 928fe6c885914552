// LessGCList: a doubly linked list for lists that change every frame. It owns its
// nodes (two sentinels, the item nodes and a free-node pool) and never its items.
// A removed node goes back to the pool at once and the next add takes it from
// there, so once the list has reached its largest size, adding, removing and
// walking allocate nothing. A node is in exactly one of the live chain or the pool.
// Walks follow live links (no snapshot): items added behind the walk are visited,
// items removed ahead of it are skipped; the node a walk stands on must not be
// removed until the walk has stepped past it.
// NoIterateDictionary: a hash map that offers no enumeration, so no caller can
// depend on its order. Main thread only; neither type locks.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <unordered_map>
#include <utility>

#include "framework/text/Log.h"

namespace fw {

template <class T, class Alloc = std::allocator<T>>
class LessGCList {
 public:
  class Node {
   public:
    const T& Value() const { return m_item; }
    void SetValue(T value) { m_item = std::move(value); }
    Node* Next() const { return m_next; }
    Node* Previous() const { return m_prev; }

   private:
    friend class LessGCList;
    Node(const LessGCList* owner, const T& item) : m_item(item), m_owner(owner) {}
    T m_item;
    Node* m_next = nullptr;
    Node* m_prev = nullptr;
    const LessGCList* m_owner;
    std::uint32_t m_generation = 0;  // advanced each time the node is recycled
  };

  // A node as a caller saw it: removing through a handle whose node has since been
  // recycled fails loudly instead of removing whatever the node holds now.
  struct NodeHandle {
    Node* node = nullptr;
    std::uint32_t generation = 0;
  };

  // True when `a` belongs before `b`.
  using commpareFunc = std::function<bool(const T& a, const T& b)>;

  // A walk by value over the live links; it stands on the head sentinel at first.
  class NodeEnumerator {
   public:
    bool MoveNext() {
      if (m_cur == m_rail) return false;
      m_cur = m_cur->m_next;
      return m_cur != m_rail;
    }
    // The item the enumerator stands on; Empty before the first step and after the last.
    const T& Current() const { return m_cur->m_item; }
    const T& Value() const { return m_cur->m_item; }
    void Reset() { m_cur = m_head; }
    void Dispose() {}
    Node* InnerNode() const { return m_cur; }

   private:
    friend class LessGCList;
    NodeEnumerator(Node* head, Node* tail) : m_head(head), m_rail(tail), m_cur(head) {}
    Node* m_head;
    Node* m_rail;
    Node* m_cur;
  };

  explicit LessGCList(int capacity, const Alloc& alloc = Alloc()) : alloc_(alloc) { Init(capacity); }
  LessGCList(commpareFunc func, int capacity, const Alloc& alloc = Alloc()) : alloc_(alloc) {
    Init(capacity);
    m_compareFunc = std::move(func);
  }
  ~LessGCList();
  LessGCList(const LessGCList&) = delete;
  LessGCList& operator=(const LessGCList&) = delete;

  // The default value of T: what the sentinels and pooled nodes hold and what
  // lookups that find nothing give.
  static const T& Empty() {
    static const T empty{};
    return empty;
  }

  // ---- adding ----
  Node* AddItem(const T& item) { return InsertBefore(item, m_tail); }
  void Add(const T& item) { AddItem(item); }
  void AddLast(const T& item) { AddItem(item); }
  void AddFirst(const T& item) { AddAfter(m_head, item); }
  // `curNode` must be an item node of this list or its tail sentinel.
  void AddBefore(Node* curNode, const T& item);
  // `curNode` must be an item node of this list or its head sentinel.
  void AddAfter(Node* curNode, const T& item);
  // Inserts before the first item that `item` belongs before; equal items keep
  // the order in which they were added.
  void AddBySort(const T& item);
  // Inserts before the item at `index`; nothing when no item has that position.
  void Insert(int index, const T& item);

  // ---- reading ----
  int Count() const { return m_count; }
  bool IsReadOnly() const { return false; }
  Node* First() const { return m_head->m_next; }
  Node* Last() const { return m_tail->m_prev; }
  Node* Head() const { return m_head; }
  Node* End() const { return m_tail; }
  const T& ItemAt(int index) const;
  void SetItemAt(int index, const T& value);
  // Items match by T's ==: identity for pointers, same method and target for delegates.
  bool Contains(const T& item) const { return IndexOf(item) >= 0; }
  int IndexOf(const T& item) const;
  // Copies nothing unless 0 <= arrayIndex < size and the rest holds every item.
  void CopyTo(std::span<T> array, int arrayIndex) const;
  NodeEnumerator GetEnumerator() const { return NodeEnumerator(m_head, m_tail); }
  NodeHandle Handle(Node* node) const { return node ? NodeHandle{node, node->m_generation} : NodeHandle{}; }

  // ---- removing ----
  // False for null, a sentinel or a node already back in the pool. A node of
  // another list is a programming error (std::logic_error).
  bool Remove(Node* node);
  // As Remove(Node*); a handle whose node was recycled since is a programming error.
  bool Remove(NodeHandle handle);
  // Removes the node the enumerator stands on; that enumerator cannot go on.
  bool Remove(const NodeEnumerator& enumerator) { return Remove(enumerator.InnerNode()); }
  bool Remove(const T& item);
  void RemoveAt(int index) { Remove(NodeAt(index)); }
  void RemoveFirst() { Remove(First()); }
  void RemoveLast() { Remove(Last()); }
  void Clear();
  void Reset() {
    Clear();
    GC();
  }
  // Releases pooled nodes beyond the construction capacity.
  void GC();

  // Nodes waiting in the pool.
  int PooledCount() const { return m_poolCount; }

 private:
  using NodeAlloc = typename std::allocator_traits<Alloc>::template rebind_alloc<Node>;
  using NodeTraits = std::allocator_traits<NodeAlloc>;

  void Init(int capacity);
  Node* NewNode();
  void FreeNode(Node* node);
  Node* GetNodeFromPool();
  void RestituteNodeToPool(Node* node);
  Node* InsertBefore(const T& item, Node* curNode);
  Node* NodeAt(int index) const;
  void CheckOwner(const Node* node) const {
    if (node->m_owner != this) throw std::logic_error("LessGCList: node belongs to another list");
  }

  NodeAlloc alloc_;
  Node* m_nodeFreePool = nullptr;
  Node* m_head = nullptr;
  Node* m_tail = nullptr;
  int m_originalCapacity = 0;
  commpareFunc m_compareFunc;
  int m_count = 0;
  int m_poolCount = 0;
};

template <class T, class Alloc>
void LessGCList<T, Alloc>::Init(int capacity) {
  m_originalCapacity = capacity;
  m_count = 0;
  for (int i = 0; i < capacity; ++i) RestituteNodeToPool(NewNode());
  m_head = NewNode();
  m_tail = NewNode();
  m_head->m_next = m_tail;
  m_tail->m_prev = m_head;
}

template <class T, class Alloc>
LessGCList<T, Alloc>::~LessGCList() {
  Node* node = m_head;
  while (node) {
    Node* next = node->m_next;
    FreeNode(node);
    node = next;
  }
  while (m_nodeFreePool) {
    Node* next = m_nodeFreePool->m_next;
    FreeNode(m_nodeFreePool);
    m_nodeFreePool = next;
  }
}

template <class T, class Alloc>
typename LessGCList<T, Alloc>::Node* LessGCList<T, Alloc>::NewNode() {
  Node* node = NodeTraits::allocate(alloc_, 1);
  ::new (static_cast<void*>(node)) Node(this, Empty());
  return node;
}

template <class T, class Alloc>
void LessGCList<T, Alloc>::FreeNode(Node* node) {
  node->~Node();
  NodeTraits::deallocate(alloc_, node, 1);
}

template <class T, class Alloc>
typename LessGCList<T, Alloc>::Node* LessGCList<T, Alloc>::GetNodeFromPool() {
  if (!m_nodeFreePool) return NewNode();
  Node* node = m_nodeFreePool;
  m_nodeFreePool = node->m_next;
  --m_poolCount;
  node->m_next = nullptr;
  node->m_prev = nullptr;
  return node;
}

template <class T, class Alloc>
void LessGCList<T, Alloc>::RestituteNodeToPool(Node* node) {
  // Holding Empty, so that the pool keeps no item alive.
  node->m_prev = nullptr;
  node->m_item = Empty();
  ++node->m_generation;
  node->m_next = m_nodeFreePool;
  m_nodeFreePool = node;
  ++m_poolCount;
}

template <class T, class Alloc>
typename LessGCList<T, Alloc>::Node* LessGCList<T, Alloc>::InsertBefore(const T& item, Node* curNode) {
  Node* node = GetNodeFromPool();
  node->m_item = item;
  node->m_prev = curNode->m_prev;
  node->m_next = curNode;
  curNode->m_prev->m_next = node;
  curNode->m_prev = node;
  ++m_count;
  return node;
}

template <class T, class Alloc>
void LessGCList<T, Alloc>::AddBefore(Node* curNode, const T& item) {
  if (!curNode) {
    if (auto* log = Log::Error()) log->Put("curNode is null");
    return;
  }
  CheckOwner(curNode);
  InsertBefore(item, curNode);
}

template <class T, class Alloc>
void LessGCList<T, Alloc>::AddAfter(Node* curNode, const T& item) {
  if (!curNode) {
    if (auto* log = Log::Error()) log->Put("curNode is null");
    return;
  }
  CheckOwner(curNode);
  InsertBefore(item, curNode->m_next);
}

template <class T, class Alloc>
void LessGCList<T, Alloc>::AddBySort(const T& item) {
  if (!m_compareFunc) {
    if (auto* log = Log::Error()) log->Put("m_compareFunc is null");
    return;
  }
  Node* node = m_head->m_next;
  while (node != m_tail && !m_compareFunc(item, node->m_item)) node = node->m_next;
  InsertBefore(item, node);
}

template <class T, class Alloc>
void LessGCList<T, Alloc>::Insert(int index, const T& item) {
  if (Node* node = NodeAt(index)) InsertBefore(item, node);
}

template <class T, class Alloc>
typename LessGCList<T, Alloc>::Node* LessGCList<T, Alloc>::NodeAt(int index) const {
  if (index < 0 || index >= m_count) return nullptr;
  Node* node = m_head->m_next;
  for (int i = 0; i < index; ++i) node = node->m_next;
  return node;
}

template <class T, class Alloc>
const T& LessGCList<T, Alloc>::ItemAt(int index) const {
  Node* node = NodeAt(index);
  return node ? node->m_item : Empty();
}

template <class T, class Alloc>
void LessGCList<T, Alloc>::SetItemAt(int index, const T& value) {
  if (Node* node = NodeAt(index)) node->m_item = value;
}

template <class T, class Alloc>
int LessGCList<T, Alloc>::IndexOf(const T& item) const {
  int index = 0;
  for (Node* node = m_head->m_next; node != m_tail; node = node->m_next, ++index)
    if (node->m_item == item) return index;
  return -1;
}

template <class T, class Alloc>
void LessGCList<T, Alloc>::CopyTo(std::span<T> array, int arrayIndex) const {
  const auto size = static_cast<std::ptrdiff_t>(array.size());
  if (arrayIndex < 0 || arrayIndex >= size || size - arrayIndex < m_count) return;
  size_t i = static_cast<size_t>(arrayIndex);
  for (Node* node = m_head->m_next; node != m_tail; node = node->m_next) array[i++] = node->m_item;
}

template <class T, class Alloc>
bool LessGCList<T, Alloc>::Remove(Node* node) {
  if (!node) return false;
  CheckOwner(node);
  // Sentinels and pooled nodes lack a link on one side.
  if (!node->m_prev || !node->m_next) return false;
  node->m_next->m_prev = node->m_prev;
  node->m_prev->m_next = node->m_next;
  --m_count;
  RestituteNodeToPool(node);
  return true;
}

template <class T, class Alloc>
bool LessGCList<T, Alloc>::Remove(NodeHandle handle) {
  if (!handle.node) return false;
  CheckOwner(handle.node);
  if (handle.node->m_generation != handle.generation)
    throw std::logic_error("LessGCList: node was recycled since the handle was taken");
  return Remove(handle.node);
}

template <class T, class Alloc>
bool LessGCList<T, Alloc>::Remove(const T& item) {
  for (Node* node = m_head->m_next; node != m_tail; node = node->m_next)
    if (node->m_item == item) return Remove(node);
  return false;
}

template <class T, class Alloc>
void LessGCList<T, Alloc>::Clear() {
  // From first to last, so the last item's node ends on top of the pool.
  Node* node = m_head->m_next;
  while (node != m_tail) {
    Node* next = node->m_next;
    RestituteNodeToPool(node);
    node = next;
  }
  m_head->m_next = m_tail;
  m_tail->m_prev = m_head;
  m_count = 0;
}

template <class T, class Alloc>
void LessGCList<T, Alloc>::GC() {
  while (m_poolCount > m_originalCapacity && m_nodeFreePool) {
    Node* node = m_nodeFreePool;
    m_nodeFreePool = node->m_next;
    --m_poolCount;
    FreeNode(node);
  }
}

// A hash map without enumeration; every operation passes straight to the map.
template <class K, class T, class Hash = std::hash<K>, class KeyEqual = std::equal_to<K>>
class NoIterateDictionary {
 public:
  int Count() const { return static_cast<int>(m_InnerDict.size()); }
  // A missing key raises std::out_of_range.
  const T& Get(const K& key) const { return m_InnerDict.at(key); }
  void Set(const K& key, T value) { m_InnerDict.insert_or_assign(key, std::move(value)); }
  // A key already present raises std::invalid_argument and changes nothing.
  void Add(const K& key, T value) {
    if (!m_InnerDict.try_emplace(key, std::move(value)).second)
      throw std::invalid_argument("NoIterateDictionary: the key is already present");
  }
  void Remove(const K& key) { m_InnerDict.erase(key); }
  bool TryGetValue(const K& key, T& value) const {
    auto it = m_InnerDict.find(key);
    value = it == m_InnerDict.end() ? T{} : it->second;
    return it != m_InnerDict.end();
  }
  bool ContainsKey(const K& key) const { return m_InnerDict.contains(key); }
  bool ContainsValue(const T& value) const {
    for (const auto& entry : m_InnerDict)
      if (entry.second == value) return true;
    return false;
  }
  void Clear() { m_InnerDict.clear(); }

 private:
  std::unordered_map<K, T, Hash, KeyEqual> m_InnerDict;
};

}  // namespace fw
