// The process-wide hub of numbered events inside the program: a table from
// event id to the handlers of that id, all of one handler type (zero to nine
// typed arguments). A dispatch reaches only handlers of exactly the type its
// arguments make; others drop it silently. The table lives for the process
// and is never cleared. Main thread only; nothing is locked.
#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "framework/Delegate.h"

namespace fw {

// A handler of an event with these argument types. Two handlers are equal when
// they call the same method on the same target.
template <class... T>
using EventHandler = Delegate<void(T...)>;

// Raised when a handler's type differs from the handlers stored under its id.
class InvalidCastError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

class EventManager {
 public:
  // Appends the handler to the id's list; the same handler added twice runs twice.
  template <class... T>
  static void AddListener(int eventId, const EventHandler<T...>& handler);
  // Removes the last handler equal to `handler`; the id's entry goes with its last handler.
  template <class... T>
  static void RemoveListener(int eventId, const EventHandler<T...>& handler);
  // Runs the handlers stored when the dispatch began, in the order they were
  // added; a handler's failure ends the dispatch and reaches the caller. The
  // argument types are the handler type: Dispatcher<float, float>(6, a, b).
  template <class... T>
  static void Dispatcher(int eventId, const std::type_identity_t<T>&... args);

 private:
  // The handlers of one id: an immutable list, replaced whole on every change,
  // so a dispatch walks the list it started with.
  struct Entry {
    std::type_index type = typeid(void);
    std::shared_ptr<const void> handlers;  // std::vector<EventHandler<T...>>
  };
  template <class... T>
  using List = std::vector<EventHandler<T...>>;

  static std::map<int, Entry>& s_EventTableByIntKey();
  [[noreturn]] static void ThrowInvalidCast(int eventId, const Entry& entry, const std::type_info& wanted);
};

template <class... T>
void EventManager::AddListener(int eventId, const EventHandler<T...>& handler) {
  Entry& entry = s_EventTableByIntKey()[eventId];
  const std::type_index type = typeid(EventHandler<T...>);
  if (!entry.handlers) {
    entry.type = type;
  } else if (entry.type != type) {
    ThrowInvalidCast(eventId, entry, typeid(EventHandler<T...>));
  }
  auto next = entry.handlers ? std::make_shared<List<T...>>(*static_cast<const List<T...>*>(entry.handlers.get()))
                             : std::make_shared<List<T...>>();
  next->push_back(handler);
  entry.handlers = std::move(next);
}

template <class... T>
void EventManager::RemoveListener(int eventId, const EventHandler<T...>& handler) {
  auto& table = s_EventTableByIntKey();
  auto found = table.find(eventId);
  if (found == table.end()) return;
  Entry& entry = found->second;
  if (!entry.handlers) {
    table.erase(found);
    return;
  }
  if (entry.type != std::type_index(typeid(EventHandler<T...>))) {
    ThrowInvalidCast(eventId, entry, typeid(EventHandler<T...>));
  }
  const auto& current = *static_cast<const List<T...>*>(entry.handlers.get());
  for (size_t i = current.size(); i-- > 0;) {
    if (!(current[i] == handler)) continue;
    if (current.size() == 1) {
      table.erase(found);
      return;
    }
    auto next = std::make_shared<List<T...>>(current);
    next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
    entry.handlers = std::move(next);
    return;
  }
}

template <class... T>
void EventManager::Dispatcher(int eventId, const std::type_identity_t<T>&... args) {
  auto& table = s_EventTableByIntKey();
  auto found = table.find(eventId);
  if (found == table.end() || found->second.type != std::type_index(typeid(EventHandler<T...>))) return;
  // Held for the walk: a handler that changes this id's list replaces it, not this one.
  std::shared_ptr<const void> held = found->second.handlers;
  for (const auto& handler : *static_cast<const List<T...>*>(held.get())) handler(args...);
}

}  // namespace fw
