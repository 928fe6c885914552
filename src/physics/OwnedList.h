// The world's bodies and joints and a body's fixtures are owned through plain
// vectors of `unique_ptr`; each item keeps its own slot index (`m_ownerIndex`)
// so that releasing it takes constant time. Slot order is not an order of the
// engine: nothing walks these vectors except to free them.
#pragma once

#include <memory>
#include <vector>

namespace physics {

template <typename T>
T* AddOwned(std::vector<std::unique_ptr<T>>& owners, std::unique_ptr<T> item) {
  item->m_ownerIndex = owners.size();
  owners.push_back(std::move(item));
  return owners.back().get();
}

// Null when the item is not owned here.
template <typename T>
std::unique_ptr<T> ReleaseOwned(std::vector<std::unique_ptr<T>>& owners, T* item) {
  const std::size_t index = item->m_ownerIndex;
  if (index >= owners.size() || owners[index].get() != item) return nullptr;
  std::unique_ptr<T> released = std::move(owners[index]);
  if (index + 1 != owners.size()) {
    owners[index] = std::move(owners.back());
    owners[index]->m_ownerIndex = index;
  }
  owners.pop_back();
  return released;
}

}  // namespace physics
