// `ContactPairSet`: the (fixture, child) pairs that have a live contact, so that
// the pair search asks "is there a contact already?" in constant time instead of
// walking a body's contact list. Owned by the contact manager, which adds a key
// with every contact it links and removes it with every contact it destroys.
// Membership only: nothing ever iterates it, so its hash order cannot reach a
// result. No allocation once grown.
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/detail/FlatIndex.h"

namespace physics {

struct FixtureProxy;

class ContactPairSet {
 public:
  // The two children in either order name the same pair.
  bool Contains(const FixtureProxy* a, const FixtureProxy* b) const { return m_pairs.Find(MakeKey(a, b)) != nullptr; }
  void Insert(const FixtureProxy* a, const FixtureProxy* b) { m_pairs.Insert(MakeKey(a, b), true); }
  void Erase(const FixtureProxy* a, const FixtureProxy* b) { m_pairs.Erase(MakeKey(a, b)); }
  std::size_t Size() const { return m_pairs.size(); }

 private:
  struct Key {
    std::uintptr_t low = 0;
    std::uintptr_t high = 0;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    // Proxies are records a few dozen bytes apart: fold both addresses before
    // the index spreads the result.
    std::size_t operator()(const Key& key) const {
      std::uint64_t h = static_cast<std::uint64_t>(key.low) * 0x9E3779B97F4A7C15ull;
      h ^= static_cast<std::uint64_t>(key.high) + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2);
      return static_cast<std::size_t>(h ^ (h >> 29));
    }
  };
  static Key MakeKey(const FixtureProxy* a, const FixtureProxy* b) {
    const auto x = reinterpret_cast<std::uintptr_t>(a);
    const auto y = reinterpret_cast<std::uintptr_t>(b);
    return x < y ? Key{x, y} : Key{y, x};
  }

  fw::detail::FlatIndex<Key, bool, KeyHash> m_pairs{64};
};

}  // namespace physics
