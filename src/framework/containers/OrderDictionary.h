// OrderDictionary: a dictionary that remembers insertion order. A LessGCList of
// key-value pairs keeps the order; an index maps each key to the node holding its
// pair (every key maps to exactly one node, and the list holds no other pairs).
// Adds, reads and removals by key take constant time; walks follow the list's live
// links and allocate nothing; in steady state nothing allocates. Replacing a value
// keeps the key's place; removing a key and adding it again puts it at the end.
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <stdexcept>

#include "framework/containers/LessGCList.h"
#include "framework/detail/FlatIndex.h"

namespace fw {

template <class K, class T>
struct KeyValuePair {
  K Key{};
  T Value{};
  friend bool operator==(const KeyValuePair&, const KeyValuePair&) = default;
};

template <class K, class T, class Hash = std::hash<K>, class KeyEqual = std::equal_to<K>,
          class Alloc = std::allocator<KeyValuePair<K, T>>>
class OrderDictionary {
 public:
  using Pair = KeyValuePair<K, T>;
  using List = LessGCList<Pair, Alloc>;
  using NodeEnumerator = typename List::NodeEnumerator;

  explicit OrderDictionary(int capacity, const Alloc& alloc = Alloc())
      : m_innerList(capacity, alloc), m_innerDict(capacity, alloc) {}

  static const T& Empty() {
    static const T empty{};
    return empty;
  }

  // A key already present raises std::invalid_argument and changes nothing.
  void Add(const K& key, const T& value) {
    if (m_innerDict.Find(key)) throw std::invalid_argument("OrderDictionary: the key is already present");
    m_innerDict.Insert(key, m_innerList.AddItem(Pair{key, value}));
  }
  // The indexer's write: replaces in place, or adds at the end.
  void Set(const K& key, const T& value) {
    if (Node** node = m_innerDict.Find(key))
      (*node)->SetValue(Pair{key, value});
    else
      Add(key, value);
  }
  // The indexer's read: Empty for an absent key, which is not added.
  const T& Get(const K& key) const {
    Node* const* node = m_innerDict.Find(key);
    return node ? (*node)->Value().Value : Empty();
  }
  bool TryGetValue(const K& key, T& value) const {
    Node* const* node = m_innerDict.Find(key);
    value = node ? (*node)->Value().Value : Empty();
    return node != nullptr;
  }
  bool GetAndRemove(const K& key, T& value) {
    value = Empty();
    Node** node = m_innerDict.Find(key);
    if (!node) return false;
    Node* found = *node;
    value = found->Value().Value;
    m_innerDict.Erase(key);
    m_innerList.Remove(found);
    return true;
  }
  bool Remove(const K& key) {
    Node** node = m_innerDict.Find(key);
    if (!node) return false;
    Node* found = *node;
    m_innerDict.Erase(key);
    m_innerList.Remove(found);
    return true;
  }
  bool Contains(const K& key) const { return m_innerDict.Find(key) != nullptr; }
  bool ContainsKey(const K& key) const { return Contains(key); }
  // By T's ==, which for pointers is identity.
  bool ContainsValue(const T& item) const {
    for (auto e = m_innerList.GetEnumerator(); e.MoveNext();)
      if (e.Current().Value == item) return true;
    return false;
  }
  int Count() const { return m_innerList.Count(); }
  void Clear() {
    m_innerList.Clear();
    m_innerDict.Clear();
  }
  void Reset() {
    Clear();
    m_innerList.Reset();
  }
  // Values in insertion order; nothing unless 0 <= index < size and they all fit.
  void CopyTo(std::span<T> array, int index) const {
    const auto size = static_cast<std::ptrdiff_t>(array.size());
    if (index < 0 || index >= size || size - index < Count()) return;
    size_t i = static_cast<size_t>(index);
    for (auto e = m_innerList.GetEnumerator(); e.MoveNext();) array[i++] = e.Current().Value;
  }
  // Pairs in insertion order. The pair the enumerator stands on must not be
  // removed until it has stepped past it.
  NodeEnumerator GetEnumerator() const { return m_innerList.GetEnumerator(); }

 private:
  using Node = typename List::Node;
  List m_innerList;
  detail::FlatIndex<K, Node*, Hash, KeyEqual, Alloc> m_innerDict;
};

}  // namespace fw
