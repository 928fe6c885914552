// The serialisable key-value map of authored data. Content is authored as two
// parallel arrays, `keys` and `values`; after loading, OnAfterDeserialize folds them
// into the map (in array order, a repeated key keeping its later value) and drops
// them, unless their lengths differ, which leaves the map as it was. Before saving,
// OnBeforeSerialize writes the map back as the two arrays, one pair per key, in the
// map's own order: ascending keys, so that saved files do not depend on hashing.
// Main thread only.
#pragma once

#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace platform::engine {

template <class K, class V>
class SerializableDictionary {
 public:
  virtual ~SerializableDictionary() = default;

  std::vector<K> keys;
  std::vector<V> values;

  void OnAfterDeserialize() {
    if (keys.size() != values.size()) return;
    for (size_t i = 0; i < keys.size(); ++i) map_.insert_or_assign(keys[i], values[i]);
    keys.clear();
    values.clear();
  }
  void OnBeforeSerialize() {
    keys.clear();
    values.clear();
    for (const auto& [k, v] : map_) {
      keys.push_back(k);
      values.push_back(v);
    }
  }

  int Count() const { return static_cast<int>(map_.size()); }
  bool ContainsKey(const K& key) const { return map_.contains(key); }
  // A pointer to the value, or null; valid until the key is removed.
  const V* Find(const K& key) const {
    auto it = map_.find(key);
    return it == map_.end() ? nullptr : &it->second;
  }
  void Set(const K& key, V value) { map_.insert_or_assign(key, std::move(value)); }
  bool Remove(const K& key) { return map_.erase(key) > 0; }
  void Clear() { map_.clear(); }
  // The pairs in the map's order.
  const std::map<K, V, std::less<>>& Entries() const { return map_; }

 private:
  std::map<K, V, std::less<>> map_;
};

}  // namespace platform::engine
