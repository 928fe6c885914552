// The typed battle event bus: records are delivered, at once and in registration
// order, to the listener objects and then the callbacks registered for the
// record's type (keyed by fw::TypeKey; every record type needs FW_TYPE_KEY).
// Re-entrant: handlers may broadcast and may add or remove handlers; changes made
// while a broadcast runs take effect when the outermost broadcast ends, and a
// record type is broadcast at most once per outermost broadcast. The bus holds
// its handlers until they are removed; it does not own listener objects, which
// their owners remove before they go. EventBroadcasterWithArg hands one extra
// argument (the agent) to every handler. Main thread only.
#pragma once

#include <algorithm>
#include <any>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "framework/Delegate.h"
#include "framework/Format.h"
#include "framework/TypeKey.h"
#include "platform/engine/Debug.h"

namespace fw {

namespace broadcaster_detail {

template <class... Arg>
struct BusName {
  static constexpr std::string_view value = sizeof...(Arg) == 0 ? "EventBroadcaster" : "EventBroadcasterWithArg";
};

}  // namespace broadcaster_detail

template <class... Arg>
class BasicEventBroadcaster {
  static_assert(sizeof...(Arg) <= 1);

 public:
  template <class E>
  class EventListener {
   public:
    virtual ~EventListener() = default;
    virtual void OnEvent(const E& e, Arg*... arg) = 0;
  };
  template <class E>
  using EventCallback = Delegate<void(const E&, Arg*...)>;
  // Receives a copy of the record made for that one call.
  using UntypedCallback = Delegate<void(const std::any&, Arg*...)>;

  BasicEventBroadcaster() = default;
  BasicEventBroadcaster(const BasicEventBroadcaster&) = delete;
  BasicEventBroadcaster& operator=(const BasicEventBroadcaster&) = delete;

  template <class E>
  void AddEventListener(EventListener<E>* listener) {
    if (listener != nullptr) Change(_toAddListeners, Key<E>(), Entry::Listener(listener));
  }
  template <class E>
  void RemoveEventListener(EventListener<E>* listener) {
    if (listener != nullptr) Change(_toRemoveListeners, Key<E>(), Entry::Listener(listener));
  }
  template <class E>
  void AddEventCallback(const EventCallback<E>& callback) {
    if (callback) Change(_toAddCallbacks, Key<E>(), Entry::Typed(callback));
  }
  template <class E>
  void RemoveEventCallback(const EventCallback<E>& callback) {
    if (callback) Change(_toRemoveCallbacks, Key<E>(), Entry::Typed(callback));
  }
  void AddEventCallback(TypeKey type, const UntypedCallback& callback) {
    if (callback) Change(_toAddCallbacks, type.Hash(), Entry::Untyped(callback));
  }
  void RemoveEventCallback(TypeKey type, const UntypedCallback& callback) {
    if (callback) Change(_toRemoveCallbacks, type.Hash(), Entry::Untyped(callback));
  }

  template <class E>
  void Broadcast(const E& e, Arg*... arg) {
    const std::uint32_t key = Key<E>();
    if (std::find(m_broadcasting.begin(), m_broadcasting.end(), key) != m_broadcasting.end()) {
      platform::engine::Debug::LogWarning(Format("{0} m_broadcasting Contains {1}",
                                                 broadcaster_detail::BusName<Arg...>::value,
                                                 TypeKey::Of<E>().ShortName()));
      return;
    }
    m_broadcasting.push_back(key);
    ++m_isBroadcasting;
    struct Depth {
      BasicEventBroadcaster& bus;
      ~Depth() { bus.EndBroadcast(); }
    } depth{*this};
    // The lists are not changed while any broadcast runs, so they are walked in place.
    if (const auto it = _eventListeners.find(key); it != _eventListeners.end()) {
      for (const Entry& entry : it->second) static_cast<EventListener<E>*>(entry.listener)->OnEvent(e, arg...);
    }
    if (const auto it = _eventCallbacks.find(key); it != _eventCallbacks.end()) {
      for (const Entry& entry : it->second) {
        if (const auto* typed = std::any_cast<EventCallback<E>>(&entry.callback)) {
          (*typed)(e, arg...);
        } else if (entry.untyped) {
          entry.untyped(std::any(e), arg...);
        }
      }
    }
  }

 private:
  struct Entry {
    void* listener = nullptr;
    std::any callback;
    UntypedCallback untyped;
    bool (*compare)(const Entry&, const Entry&) = nullptr;

    template <class E>
    static Entry Listener(EventListener<E>* l) {
      return {l, {}, {}, nullptr};
    }
    template <class E>
    static Entry Typed(const EventCallback<E>& c) {
      return {nullptr, c, {}, &SameTyped<E>};
    }
    static Entry Untyped(const UntypedCallback& c) { return {nullptr, {}, c, nullptr}; }
  };
  struct ToProcessListener {
    std::uint32_t hash;
    Entry listener;
  };
  using Map = std::unordered_map<std::uint32_t, std::vector<Entry>>;

  template <class E>
  static std::uint32_t Key() {
    return TypeKey::Of<E>().Hash();
  }

  // A typed callback's equality needs its record type, which every entry under
  // one key shares.
  template <class E>
  static bool SameTyped(const Entry& a, const Entry& b) {
    const auto* x = std::any_cast<EventCallback<E>>(&a.callback);
    const auto* y = std::any_cast<EventCallback<E>>(&b.callback);
    return x != nullptr && y != nullptr && *x == *y;
  }
  static bool Same(const Entry& a, const Entry& b) {
    if (a.listener != nullptr || b.listener != nullptr) return a.listener == b.listener;
    if (a.untyped || b.untyped) return a.untyped == b.untyped;
    if (a.callback.type() != b.callback.type()) return false;
    return a.compare != nullptr && a.compare(a, b);
  }

  void Change(std::vector<ToProcessListener>& pending, std::uint32_t key, Entry entry) {
    if (m_isBroadcasting > 0) {
      pending.push_back({key, std::move(entry)});
      return;
    }
    Apply(pending, {key, std::move(entry)});
  }

  void Apply(const std::vector<ToProcessListener>& which, ToProcessListener change) {
    const bool listeners = &which == &_toAddListeners || &which == &_toRemoveListeners;
    const bool add = &which == &_toAddListeners || &which == &_toAddCallbacks;
    Map& map = listeners ? _eventListeners : _eventCallbacks;
    if (add) {
      map[change.hash].push_back(std::move(change.listener));
      return;
    }
    const auto it = map.find(change.hash);
    if (it == map.end()) return;
    auto& list = it->second;
    const auto found = std::find_if(list.begin(), list.end(), [&](const Entry& e) { return Same(e, change.listener); });
    if (found != list.end()) list.erase(found);
  }

  void EndBroadcast() {
    if (--m_isBroadcasting != 0) return;
    m_broadcasting.clear();
    for (auto* pending : {&_toAddListeners, &_toRemoveListeners, &_toAddCallbacks, &_toRemoveCallbacks}) {
      std::vector<ToProcessListener> batch;
      batch.swap(*pending);
      for (ToProcessListener& change : batch) Apply(*pending, std::move(change));
    }
  }

  std::int32_t m_isBroadcasting = 0;
  std::vector<std::uint32_t> m_broadcasting;
  Map _eventListeners;
  std::vector<ToProcessListener> _toAddListeners;
  std::vector<ToProcessListener> _toRemoveListeners;
  Map _eventCallbacks;
  std::vector<ToProcessListener> _toAddCallbacks;
  std::vector<ToProcessListener> _toRemoveCallbacks;
};

using EventBroadcaster = BasicEventBroadcaster<>;
template <class Arg>
using EventBroadcasterWithArg = BasicEventBroadcaster<Arg>;

}  // namespace fw
