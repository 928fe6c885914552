#pragma once
// The entity passes' walk over a hook list, shared by the entity's own passes
// and the manager's inlined loops over many entities.
#include <cstddef>
#include <type_traits>
#include <vector>

#include "battle/world/EntityBehavior.h"

namespace GameLogic::detail {

// Walks a pass's entries by index, each read just before its call, the count
// read again at every step: entries the entity holds, then the rest. Inlined
// into each pass, so that what the visit reads of its pass stays in registers
// across the hooks' calls.
template <class List, class Visit>
[[gnu::always_inline]] inline void WalkPassList(const List& list, const std::vector<typename List::Entry>& more,
                                                Visit&& visit) {
  constexpr std::size_t held = std::extent_v<decltype(List::held)>;
  for (std::size_t i = 0; i < held && i < list.count; ++i) {
    visit(i, typename List::Entry{list.held[i].hook, list.held[i].call, list.work[i]});
  }
  for (std::size_t i = held; i < list.count; ++i) visit(i, more[i - held]);
}

// Only behaviours end; other hooks are called while listed.
inline bool Gone(ISelfUpdate* hook) {
  const auto* behavior = dynamic_cast<const EntityBehavior*>(hook);
  return behavior && (behavior->destroied() || behavior->IsDestroyed());
}

}  // namespace GameLogic::detail
