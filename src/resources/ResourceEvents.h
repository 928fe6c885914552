// Process-wide registries of resource event handlers, one per handler shape
// (no argument up to four; each combination of argument types is a registry
// of its own), keyed by the event kind. Handlers of one kind run in the order
// they were added; a handler is found again by fw::Delegate equality. Main
// thread only.
#pragma once

#include <map>

#include "framework/events/Delegate.h"
#include "resources/AssetObject.h"

namespace res {

template <class... A>
class ResourceEvents {
  static_assert(sizeof...(A) <= 4, "resource events take at most four arguments");

 public:
  using Handler = fw::Delegate<void(A...)>;

  // Combined behind the kind's handlers: all run, in the order added.
  static void AddMessageHandler(EventType eventType, const Handler& handler) { messageDict()[eventType].Add(handler); }
  // Removes the last added occurrence; the kind keeps an entry even when
  // emptied. Unknown kinds are ignored.
  static void RemoveMessageHandler(EventType eventType, const Handler& handler) {
    auto found = messageDict().find(eventType);
    if (found != messageDict().end()) found->second.Remove(handler);
  }
  static void DispatchMessage(EventType eventType, A... args) {
    auto found = messageDict().find(eventType);
    if (found != messageDict().end()) found->second.Invoke(args...);
  }
  // Tests: forgets every handler of this registry.
  static void Clear() { messageDict().clear(); }

 private:
  static std::map<EventType, fw::LocalMulticastDelegate<void(A...)>>& messageDict() {
    static std::map<EventType, fw::LocalMulticastDelegate<void(A...)>> dict;
    return dict;
  }
};

}  // namespace res
