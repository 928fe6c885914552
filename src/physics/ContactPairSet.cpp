#include "physics/ContactPairSet.h"

#include <utility>

namespace physics {

ContactPairSet::Key ContactPairSet::MakeKey(const FixtureProxy* a, const FixtureProxy* b) {
  const auto x = reinterpret_cast<std::uintptr_t>(a);
  const auto y = reinterpret_cast<std::uintptr_t>(b);
  return x < y ? Key{x, y} : Key{y, x};
}

std::size_t ContactPairSet::Home(const Key& key) const {
  // Proxies are records a few dozen bytes apart: mix every bit before masking.
  std::uint64_t h = static_cast<std::uint64_t>(key.low) * 0x9E3779B97F4A7C15ull;
  h ^= static_cast<std::uint64_t>(key.high) + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2);
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9ull;
  h ^= h >> 32;
  return static_cast<std::size_t>(h) & (m_slots.size() - 1);
}

std::size_t ContactPairSet::Find(const Key& key) const {
  const std::size_t mask = m_slots.size() - 1;
  std::size_t i = Home(key);
  while (m_slots[i].low != 0 && !(m_slots[i] == key)) i = (i + 1) & mask;
  return i;
}

bool ContactPairSet::Contains(const FixtureProxy* a, const FixtureProxy* b) const {
  if (m_size == 0) return false;
  return m_slots[Find(MakeKey(a, b))].low != 0;
}

void ContactPairSet::Insert(const FixtureProxy* a, const FixtureProxy* b) {
  // At most half full, so probe runs stay short.
  if (2 * (m_size + 1) > m_slots.size()) Grow();
  const Key key = MakeKey(a, b);
  Key& slot = m_slots[Find(key)];
  if (slot.low != 0) return;
  slot = key;
  ++m_size;
}

void ContactPairSet::Erase(const FixtureProxy* a, const FixtureProxy* b) {
  if (m_size == 0) return;
  const std::size_t mask = m_slots.size() - 1;
  std::size_t hole = Find(MakeKey(a, b));
  if (m_slots[hole].low == 0) return;
  // Backward-shift deletion: later keys of the run move into the hole when
  // their home lies at or before it, so no lookup ever stops short.
  for (std::size_t next = (hole + 1) & mask; m_slots[next].low != 0; next = (next + 1) & mask) {
    const std::size_t home = Home(m_slots[next]);
    const bool homeBetween = hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
    if (homeBetween) continue;
    m_slots[hole] = m_slots[next];
    hole = next;
  }
  m_slots[hole] = Key();
  --m_size;
}

void ContactPairSet::Grow() {
  std::vector<Key> old(m_slots.empty() ? 64 : 2 * m_slots.size());
  std::swap(old, m_slots);
  m_size = 0;
  for (const Key& key : old) {
    if (key.low == 0) continue;
    m_slots[Find(key)] = key;
    ++m_size;
  }
}

}  // namespace physics
