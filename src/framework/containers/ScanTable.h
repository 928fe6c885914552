// ScanTable: a table of a handful of keys, found by a scan of its packed keys.
// For the owners that bind a few keys and look one up on every send: a scan of
// adjacent keys finds one faster than a hash table, whose bucket modulo is a
// division on every look-up, or a tree's pointer chase. Entries keep the order
// they were made in; a value's address holds until the next entry is made.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace fw {

template <class K, class V>
class ScanTable {
 public:
  // The key's value, or null.
  V* Find(const K& key) {
    const auto it = std::find(m_keys.begin(), m_keys.end(), key);
    return it == m_keys.end() ? nullptr : &m_values[static_cast<std::size_t>(it - m_keys.begin())];
  }
  // The key's value, made empty on first use. The value is made first, so that
  // a failure leaves no key without its value.
  V& operator[](const K& key) {
    if (V* found = Find(key)) return *found;
    m_values.emplace_back();
    try {
      m_keys.push_back(key);
    } catch (...) {
      m_values.pop_back();
      throw;
    }
    return m_values.back();
  }
  void Clear() {
    m_keys.clear();
    m_values.clear();
  }

  std::size_t size() const { return m_keys.size(); }
  const K& KeyAt(std::size_t i) const { return m_keys[i]; }
  V& ValueAt(std::size_t i) { return m_values[i]; }

 private:
  std::vector<K> m_keys;
  std::vector<V> m_values;
};

}  // namespace fw
