// `ContactPairSet`: the (fixture, child) pairs that have a live contact, so that
// the pair search asks "is there a contact already?" in constant time instead of
// walking a body's contact list. Owned by the contact manager, which adds a key
// with every contact it links and removes it with every contact it destroys.
// Membership only: nothing ever iterates it, so its hash order cannot reach a
// result. Open addressing over one reused array: no allocation once grown.
#pragma once

#include <cstdint>
#include <vector>

namespace physics {

struct FixtureProxy;

class ContactPairSet {
 public:
  // The two children in either order name the same pair.
  bool Contains(const FixtureProxy* a, const FixtureProxy* b) const;
  void Insert(const FixtureProxy* a, const FixtureProxy* b);
  void Erase(const FixtureProxy* a, const FixtureProxy* b);
  std::size_t Size() const { return m_size; }

 private:
  struct Key {
    std::uintptr_t low = 0;  // 0 marks an empty slot: no proxy lives at address 0
    std::uintptr_t high = 0;
    bool operator==(const Key&) const = default;
  };
  static Key MakeKey(const FixtureProxy* a, const FixtureProxy* b);
  std::size_t Home(const Key& key) const;
  // The slot holding the key, or the empty slot that ends its probe run.
  std::size_t Find(const Key& key) const;
  void Grow();

  std::vector<Key> m_slots;
  std::size_t m_size = 0;
};

}  // namespace physics
