/*
 * Holds the one table the header's templates share and raises their type-mismatch error.
 */
#include "framework/events/EventManager.h"

namespace fw {

// Built on the first call, so static initializers may already add handlers.
std::map<int, EventManager::Entry>& EventManager::s_EventTableByIntKey() {
  static std::map<int, Entry> table;
  return table;
}

// Callers reach this before changing the entry, so its handlers stay intact.
void EventManager::ThrowInvalidCast(int eventId, const Entry& entry, const std::type_info& wanted) {
  throw InvalidCastError("event " + std::to_string(eventId) + " holds handlers of type " + entry.type.name() +
                         ", not " + wanted.name());
}

}  // namespace fw
