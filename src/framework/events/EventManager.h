// The process-wide hub of numbered events inside the program: a table from
// event id to the handlers of that id, all of one handler type (zero to nine
// typed arguments). A dispatch reaches only handlers of exactly the type its
// arguments make; others drop it silently. The table lives for the process
// and is never cleared. A handler added with a guard is skipped, and dropped at
// the next change of its id, once the guard has expired: for handlers bound to
// objects that may go before they unsubscribe. Main thread only; nothing is locked.
#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "framework/events/Delegate.h"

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
  static void AddListener(int eventId, const EventHandler<T...>& handler) {
    Add(eventId, handler, {}, false);
  }
  template <class... T>
  static void AddListener(int eventId, const EventHandler<T...>& handler, std::weak_ptr<const void> guard) {
    Add(eventId, handler, std::move(guard), true);
  }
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
    std::shared_ptr<const void> handlers;  // a List<T...>
  };
  template <class... T>
  struct Stored {
    EventHandler<T...> handler;
    std::weak_ptr<const void> guard;
    bool guarded;
    bool Gone() const { return guarded && guard.expired(); }
  };
  template <class... T>
  using List = std::vector<Stored<T...>>;

  template <class... T>
  static void Add(int eventId, const EventHandler<T...>& handler, std::weak_ptr<const void> guard, bool guarded);
  // The id's live handlers, for a change to edit and store.
  template <class... T>
  static std::shared_ptr<List<T...>> LiveCopy(const Entry& entry);

  static std::map<int, Entry>& s_EventTableByIntKey();
  [[noreturn]] static void ThrowInvalidCast(int eventId, const Entry& entry, const std::type_info& wanted);
};

template <class... T>
std::shared_ptr<EventManager::List<T...>> EventManager::LiveCopy(const Entry& entry) {
  auto copy = std::make_shared<List<T...>>();
  if (!entry.handlers) return copy;
  for (const auto& stored : *static_cast<const List<T...>*>(entry.handlers.get())) {
    if (!stored.Gone()) copy->push_back(stored);
  }
  return copy;
}

template <class... T>
void EventManager::Add(int eventId, const EventHandler<T...>& handler, std::weak_ptr<const void> guard,
                       bool guarded) {
  Entry& entry = s_EventTableByIntKey()[eventId];
  const std::type_index type = typeid(EventHandler<T...>);
  if (!entry.handlers) {
    entry.type = type;
  } else if (entry.type != type) {
    ThrowInvalidCast(eventId, entry, typeid(EventHandler<T...>));
  }
  auto next = LiveCopy<T...>(entry);
  next->push_back(Stored<T...>{handler, std::move(guard), guarded});
  entry.handlers = std::move(next);
}

template <class... T>
void EventManager::RemoveListener(int eventId, const EventHandler<T...>& handler) {
  auto& table = s_EventTableByIntKey();
  auto found = table.find(eventId);
  if (found == table.end()) return;
  Entry& entry = found->second;
  if (entry.type != std::type_index(typeid(EventHandler<T...>))) {
    ThrowInvalidCast(eventId, entry, typeid(EventHandler<T...>));
  }
  auto next = LiveCopy<T...>(entry);
  for (size_t i = next->size(); i-- > 0;) {
    if ((*next)[i].handler == handler) {
      next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  }
  if (next->empty()) {
    table.erase(found);
    return;
  }
  entry.handlers = std::move(next);
}

template <class... T>
void EventManager::Dispatcher(int eventId, const std::type_identity_t<T>&... args) {
  auto& table = s_EventTableByIntKey();
  auto found = table.find(eventId);
  if (found == table.end() || found->second.type != std::type_index(typeid(EventHandler<T...>))) return;
  // Held for the walk: a handler that changes this id's list replaces it, not this one.
  std::shared_ptr<const void> held = found->second.handlers;
  for (const auto& stored : *static_cast<const List<T...>*>(held.get())) {
    if (!stored.Gone()) stored.handler(args...);
  }
}

}  // namespace fw
