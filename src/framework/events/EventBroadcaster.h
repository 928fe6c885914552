// The battle event bus: typed event records delivered to the listeners and
// callbacks of their record type. `EventBroadcaster` hands handlers the record
// alone, `EventBroadcasterWithArg<Arg>` the record and one argument.
// Re-entrant: a handler may broadcast and may add or remove handlers. Changes
// made during a broadcast wait for the end of the outermost broadcast (the
// cycle), and each record type is broadcast at most once per cycle. A handler
// that throws ends the broadcast and reaches the caller; the bus is idle and
// consistent again afterwards. A callback may come with a quiet test, which
// tells for a record that the call would change nothing: outside a cycle, a
// broadcast whose every handler has one answering true calls no one and opens
// no cycle, which is exact, since that cycle would have nothing to apply.
// The bus never owns a listener: a destroyed listener drops out by itself, and
// a callback added with a guard drops out when its guard expires. Each add
// hands back a HandlerId, by which the handler is removed in constant time
// (amortized), the others keeping their order: a host tearing down many
// subscriptions at once does not walk its list for each. Owned by its
// agent or world event manager; it stays in the framework because the scripts'
// event interface binds it. Main thread only.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/containers/BlockPool.h"
#include "framework/events/Delegate.h"
#include "framework/text/Format.h"
#include "framework/containers/ScanTable.h"
#include "framework/data/TypeKey.h"
#include "platform/engine/Debug.h"
#include "platform/lua/ScriptObject.h"

namespace fw {

// The type-erased record an untyped callback receives: its own copy, made for
// that one call and valid only during it.
class EventObject {
 public:
  template <class E>
  explicit EventObject(E& copy) : type_(TypeKey::Of<E>()), record_(&copy) {}

  TypeKey Type() const { return type_; }
  // The record as E, or null when it is of another type.
  template <class E>
  E* As() const {
    return type_ == TypeKey::Of<E>() ? static_cast<E*>(record_) : nullptr;
  }
  void* Record() const { return record_; }

 private:
  TypeKey type_;
  void* record_;
};

namespace detail {

// Ties a listener's registrations to its life: a copy is a new listener.
class ListenerLife {
 public:
  ListenerLife() = default;
  ListenerLife(const ListenerLife&) : ListenerLife() {}
  ListenerLife& operator=(const ListenerLife&) { return *this; }
  const std::shared_ptr<const void>& Life() const { return life_; }

 private:
  std::shared_ptr<const void> life_ = std::make_shared<char>();
};

template <class E, class... Extra>
struct CallbackOf {
  using type = Delegate<void(const E&, Extra...)>;
};
template <class... Extra>
struct CallbackOf<void, Extra...> {
  using type = Delegate<void(EventObject&, Extra...)>;
};

// Both buses; Extra is empty or the argument's `const Arg&`.
template <class... Extra>
class BroadcasterCore : public platform::lua::ScriptObject {
 public:
  template <class E>
  class EventListener : public ListenerLife {
   public:
    virtual void OnEvent(const E& eventInstance, Extra... arg) = 0;

   protected:
    ~EventListener() = default;
  };
  // EventCallback<E> is typed; EventCallback<> takes the record type-erased.
  template <class E = void>
  using EventCallback = typename CallbackOf<E, Extra...>::type;
  // True only when calling the callback with the record would change nothing
  // at all; the test itself changes nothing and is called at most once per
  // broadcast, before any handler runs.
  template <class E>
  using QuietTest = Delegate<bool(const E&, Extra...)>;

  // Names one registration; 0 names none.
  using HandlerId = std::uint64_t;

  BroadcasterCore(const BroadcasterCore&) = delete;
  BroadcasterCore& operator=(const BroadcasterCore&) = delete;

  template <class E>
  HandlerId AddEventListener(EventListener<E>* listener) {
    if (!listener) return 0;
    const HandlerId id = m_nextId++;
    Change(_toAddListeners, TypeKey::Of<E>().Key(), ListenerEntry{listener, listener->Life(), id});
    return id;
  }
  // Removes the registration `id` made by an add for E; nothing when it is
  // gone already. During a broadcast it waits for the cycle's end, as every
  // removal does.
  template <class E>
  void RemoveEventListener(HandlerId id) {
    RemoveById(TypeKey::Of<E>().Key(), id, true);
  }
  template <class E>
  void RemoveEventCallback(HandlerId id) {
    RemoveById(TypeKey::Of<E>().Key(), id, false);
  }
  template <class E>
  void RemoveEventListener(EventListener<E>* listener) {
    if (listener) Change(_toRemoveListeners, TypeKey::Of<E>().Key(), ListenerEntry{listener, listener->Life()});
  }

  template <class E>
  HandlerId AddEventCallback(const EventCallback<E>& callback) {
    return AddCallback(TypeKey::Of<E>().Key(), Typed<E>(callback));
  }
  // The callback is skipped, and dropped, once `guard` has expired: for
  // callbacks bound to an object that may go before it unsubscribes.
  template <class E>
  HandlerId AddEventCallback(const EventCallback<E>& callback, std::weak_ptr<const void> guard) {
    return AddCallback(TypeKey::Of<E>().Key(), Guarded(Typed<E>(callback), std::move(guard)));
  }
  // Guarded, with its quiet test: the test is never called once `guard` has
  // expired, so it may read what the guard stands for.
  template <class E>
  HandlerId AddEventCallback(const EventCallback<E>& callback, std::weak_ptr<const void> guard,
                             const QuietTest<E>& quiet) {
    return AddCallback(TypeKey::Of<E>().Key(), Guarded(Typed<E>(callback, quiet), std::move(guard)));
  }
  template <class E>
  void RemoveEventCallback(const EventCallback<E>& callback) {
    const std::int32_t hash = TypeKey::Of<E>().Key();
    if (m_isBroadcasting > 0) {
      Change(_toRemoveCallbacks, hash, Typed<E>(callback));
      return;
    }
    // At once, the entry's test made on the callback itself: an entry built
    // for it would be compared once and dropped, and every trigger that ends
    // removes one.
    RemoveFirstCallback(hash, [&callback](const CallbackEntry& e) {
      return e.typed && e.typedEquals == &SameCall<E> &&
             static_cast<const TypedCallback<E>*>(e.typed.get())->call == callback;
    });
  }
  HandlerId AddEventCallback(TypeKey type, const EventCallback<>& callback) {
    return AddCallback(type.Key(), Untyped(callback));
  }
  HandlerId AddEventCallback(TypeKey type, const EventCallback<>& callback, std::weak_ptr<const void> guard) {
    return AddCallback(type.Key(), Guarded(Untyped(callback), std::move(guard)));
  }
  void RemoveEventCallback(TypeKey type, const EventCallback<>& callback) {
    Change(_toRemoveCallbacks, type.Key(), Untyped(callback));
  }

  // True while a broadcast of this bus is running.
  bool IsBroadcasting() const { return m_isBroadcasting > 0; }

  // False when a broadcast of E now would change nothing at all: no handler
  // of a type sharing E's key bit is registered and no cycle is open (in a
  // cycle even a broadcast that reaches no one marks its type). A sender that
  // finds it false for every channel may leave the record unbuilt.
  template <class E>
  bool MayReach() const {
    return m_isBroadcasting > 0 || Maybe(m_listenerKeys | m_callbackKeys, TypeKey::Of<E>().Key());
  }

 protected:
  // `refusedFormat` is the warning for a type broadcast again in one cycle.
  explicit BroadcasterCore(std::string_view refusedFormat) : m_refusedFormat(refusedFormat) {}
  ~BroadcasterCore() = default;

  // Most broadcasts reach no one: that test is all a sender inlines.
  template <class E>
  void BroadcastWith(const E& eventInstance, Extra... arg) {
    if (MayReach<E>()) BroadcastToHandlers(eventInstance, arg...);
  }

 private:
  struct ListenerEntry {
    void* listener;  // an EventListener<E>* for the key's E
    std::weak_ptr<const void> life;
    HandlerId id = 0;
    bool removed = false;  // removed by its id: skipped, and dropped in a while
  };
  // The block a typed callback entry points to.
  template <class E>
  struct TypedCallback {
    EventCallback<E> call;
    QuietTest<E> quiet;  // empty: the callback is always called
  };
  struct CallbackEntry {
    std::shared_ptr<const void> typed;  // a TypedCallback<E> for the key's E; null when untyped
    bool (*typedEquals)(const void*, const void*);
    bool guarded;
    // Typed, with a quiet test. Beside the block's pointer, so that AllQuiet
    // turns away an entry without a test before it reads the guard or the block.
    bool quiet;
    EventCallback<> untyped;
    std::weak_ptr<const void> guard;
    HandlerId id = 0;
    bool removed = false;  // removed by its id: skipped, and dropped in a while

    bool SameAs(const CallbackEntry& other) const {
      if (typed) return other.typed && typedEquals == other.typedEquals && typedEquals(typed.get(), other.typed.get());
      return !other.typed && untyped == other.untyped;
    }
    bool Gone() const { return removed || (guarded && guard.expired()); }
  };
  template <class T>
  struct ToProcessListener {
    std::int32_t hash;
    T listener;
  };

  // The typed entries' test of sameness: one per record type.
  template <class E>
  static bool SameCall(const void* a, const void* b) {
    return static_cast<const TypedCallback<E>*>(a)->call == static_cast<const TypedCallback<E>*>(b)->call;
  }
  template <class E>
  static CallbackEntry Typed(const EventCallback<E>& callback, const QuietTest<E>& quiet = {}) {
    return CallbackEntry{MakePooled<TypedCallback<E>>(TypedCallback<E>{callback, quiet}), &SameCall<E>, false,
                         static_cast<bool>(quiet), {}, {}};
  }
  // True when each entry is a live typed callback whose quiet test answers true.
  template <class E>
  static bool AllQuiet(const std::vector<CallbackEntry>& list, const E& eventInstance, Extra... arg) {
    for (const CallbackEntry& entry : list) {
      if (entry.removed) continue;
      if (!entry.quiet) return false;
      // A dead entry is dropped only by a walk, and its test may read what is gone.
      if (entry.Gone()) return false;
      const QuietTest<E>& quiet = static_cast<const TypedCallback<E>*>(entry.typed.get())->quiet;
      if (!quiet(eventInstance, arg...)) return false;
    }
    return true;
  }
  static CallbackEntry Untyped(const EventCallback<>& callback) {
    return CallbackEntry{nullptr, nullptr, false, false, callback, {}};
  }
  static CallbackEntry Guarded(CallbackEntry entry, std::weak_ptr<const void> guard) {
    entry.guard = std::move(guard);
    entry.guarded = true;
    return entry;
  }

  HandlerId AddCallback(std::int32_t hash, CallbackEntry entry) {
    const HandlerId id = entry.id = m_nextId++;
    Change(_toAddCallbacks, hash, std::move(entry));
    return id;
  }
  void RemoveById(std::int32_t hash, HandlerId id, bool listener) {
    if (id == 0) return;
    if (m_isBroadcasting > 0) {
      _toRemoveIds.push_back({hash, id, listener});
      m_hasPending = true;
      return;
    }
    ApplyRemoveById(hash, id, listener);
  }
  // Ids grow with each add and lists keep the order of their adds, so a list
  // is sorted by id. The entry is marked; the list drops its marked entries
  // once they are more than half of it.
  template <class Entry>
  static bool MarkRemoved(std::vector<Entry>& list, std::size_t& removed, HandlerId id) {
    const auto it = std::lower_bound(list.begin(), list.end(), id, [](const Entry& e, HandlerId x) { return e.id < x; });
    if (it == list.end() || it->id != id || it->removed) return false;
    it->removed = true;
    if (++removed * 2 > list.size()) {
      std::erase_if(list, [](const Entry& e) { return e.removed; });
      removed = 0;
    }
    return true;
  }
  void ApplyRemoveById(std::int32_t hash, HandlerId id, bool listener) {
    KeyLists* const found = m_lists.Find(hash);
    if (found == nullptr) return;
    const bool done = listener ? MarkRemoved(found->listeners, found->removedListeners, id)
                               : MarkRemoved(found->callbacks, found->removedCallbacks, id);
    if (done && (listener ? found->listeners.empty() : found->callbacks.empty())) RecountKeys();
  }

  template <class T>
  void Change(std::vector<ToProcessListener<T>>& pending, std::int32_t hash, T handler) {
    if (m_isBroadcasting > 0) {
      pending.push_back({hash, std::move(handler)});
      m_hasPending = true;
      return;
    }
    Apply(pending, hash, std::move(handler));
  }
  template <class E>
  [[gnu::noinline]] void BroadcastToHandlers(const E& eventInstance, Extra... arg);
  // The immediate add or removal; `pending` (an add list or a removal list) says which.
  void Apply(std::vector<ToProcessListener<ListenerEntry>>& pending, std::int32_t hash, ListenerEntry entry);
  void Apply(std::vector<ToProcessListener<CallbackEntry>>& pending, std::int32_t hash, CallbackEntry entry);
  // Removes the first callback of the key that `same` picks, if any.
  template <class Same>
  void RemoveFirstCallback(std::int32_t hash, const Same& same);
  // The type's name is only looked up for the refusal warning: every
  // broadcast passes through here.
  bool Enter(std::int32_t hash, TypeKey type);
  void Leave();
  void DropGone();
  // The key bits again from the lists that still hold handlers: after a
  // removal emptied a list, since other keys may share its bit.
  void RecountKeys();

  // A bit per key's low six bits, set while a list of a key with those bits
  // holds a handler (a dead one included, until it is dropped): a clear bit
  // means the table has no handler for the key, so the broadcast skips its look-up.
  static std::uint64_t KeyBit(std::int32_t hash) { return std::uint64_t{1} << (static_cast<std::uint32_t>(hash) & 63u); }
  static bool Maybe(std::uint64_t keys, std::int32_t hash) { return (keys & KeyBit(hash)) != 0; }
  // A key's handlers, each list in registration order.
  struct KeyLists {
    std::vector<ListenerEntry> listeners;
    std::vector<CallbackEntry> callbacks;
    // The entries of each list marked removed by id.
    std::size_t removedListeners = 0;
    std::size_t removedCallbacks = 0;
  };
  struct RemovalById {
    std::int32_t hash;
    HandlerId id;
    bool listener;
  };

  // What every sender's test and a broadcast's look-up read come first, together.
  int m_isBroadcasting = 0;
  bool m_sawGone = false;  // a walk met a dead handler: drop them when the cycle ends
  bool m_hasPending = false;  // a change waits for the end of the cycle
  std::uint64_t m_listenerKeys = 0;
  std::uint64_t m_callbackKeys = 0;
  // A bus holds a handful of keys. A key stays once it got lists, and no walk
  // reads their order. Lists are made outside a cycle only: making one may
  // move the others.
  ScanTable<std::int32_t, KeyLists> m_lists;
  std::vector<std::int32_t> m_broadcasting;  // a few keys per cycle: a scan beats a hash set
  std::vector<ToProcessListener<ListenerEntry>> _toAddListeners;
  std::vector<ToProcessListener<ListenerEntry>> _toRemoveListeners;
  std::vector<ToProcessListener<CallbackEntry>> _toAddCallbacks;
  std::vector<ToProcessListener<CallbackEntry>> _toRemoveCallbacks;
  std::vector<RemovalById> _toRemoveIds;
  HandlerId m_nextId = 1;
  std::string_view m_refusedFormat;
};

// Outside a cycle, a broadcast that reaches no one changes nothing: no
// refusal is possible, and the cycle it would open has nothing to apply.
// So only broadcasts that MayReach come here.
template <class... Extra>
template <class E>
void BroadcasterCore<Extra...>::BroadcastToHandlers(const E& eventInstance, Extra... arg) {
  const TypeKey type = TypeKey::Of<E>();
  const std::int32_t hash = type.Key();
  const bool listeners = Maybe(m_listenerKeys, hash);
  const bool callbacks = Maybe(m_callbackKeys, hash);
  // The table is not changed before the outermost broadcast ends, so the
  // lists found now are the ones the walk below reaches.
  KeyLists* const lists = listeners || callbacks ? m_lists.Find(hash) : nullptr;
  const std::vector<CallbackEntry>* const calls = callbacks && lists ? &lists->callbacks : nullptr;
  if (m_isBroadcasting == 0 && !listeners && calls && AllQuiet(*calls, eventInstance, arg...)) return;
  if (!Enter(hash, type)) return;
  try {
    if (listeners && lists) {
      for (const ListenerEntry& entry : lists->listeners) {
        if (entry.removed) continue;
        if (entry.life.expired()) {
          m_sawGone = true;
          continue;
        }
        static_cast<EventListener<E>*>(entry.listener)->OnEvent(eventInstance, arg...);
      }
    }
    if (calls) {
      for (const CallbackEntry& entry : *calls) {
        if (entry.removed) continue;
        if (entry.Gone()) {
          m_sawGone = true;
          continue;
        }
        if (entry.typed) {
          static_cast<const TypedCallback<E>*>(entry.typed.get())->call(eventInstance, arg...);
        } else {
          E copy = eventInstance;
          EventObject object(copy);
          entry.untyped(object, arg...);
        }
      }
    }
  } catch (...) {
    Leave();
    throw;
  }
  Leave();
}

template <class... Extra>
void BroadcasterCore<Extra...>::Apply(std::vector<ToProcessListener<ListenerEntry>>& pending, std::int32_t hash,
                                      ListenerEntry entry) {
  if (&pending == &_toAddListeners) {
    m_lists[hash].listeners.push_back(std::move(entry));
    m_listenerKeys |= KeyBit(hash);
    return;
  }
  KeyLists* const found = m_lists.Find(hash);
  if (found == nullptr) return;
  auto& list = found->listeners;
  // The same object: a dead listener's entry at a reused address is not it.
  auto same = std::find_if(list.begin(), list.end(), [&](const ListenerEntry& e) {
    return !e.removed && e.listener == entry.listener && !e.life.owner_before(entry.life) &&
           !entry.life.owner_before(e.life);
  });
  if (same == list.end()) return;
  list.erase(same);
  if (list.empty()) RecountKeys();
}

template <class... Extra>
void BroadcasterCore<Extra...>::Apply(std::vector<ToProcessListener<CallbackEntry>>& pending, std::int32_t hash,
                                      CallbackEntry entry) {
  if (&pending == &_toAddCallbacks) {
    m_lists[hash].callbacks.push_back(std::move(entry));
    m_callbackKeys |= KeyBit(hash);
    return;
  }
  RemoveFirstCallback(hash, [&entry](const CallbackEntry& e) { return e.SameAs(entry); });
}

template <class... Extra>
template <class Same>
void BroadcasterCore<Extra...>::RemoveFirstCallback(std::int32_t hash, const Same& same) {
  KeyLists* const found = m_lists.Find(hash);
  if (found == nullptr) return;
  auto& list = found->callbacks;
  const auto it = std::find_if(list.begin(), list.end(), [&same](const CallbackEntry& e) { return !e.removed && same(e); });
  if (it == list.end()) return;
  list.erase(it);
  if (list.empty()) RecountKeys();
}

template <class... Extra>
bool BroadcasterCore<Extra...>::Enter(std::int32_t hash, TypeKey type) {
  if (std::find(m_broadcasting.begin(), m_broadcasting.end(), hash) != m_broadcasting.end()) {
    platform::engine::Debug::LogWarning(Format(m_refusedFormat, type.ShortName()));
    return false;
  }
  m_broadcasting.push_back(hash);
  ++m_isBroadcasting;
  return true;
}

template <class... Extra>
void BroadcasterCore<Extra...>::Leave() {
  if (--m_isBroadcasting != 0) return;
  m_broadcasting.clear();
  if (m_hasPending) {
    // Adds before removals, each in request order: a handler added and removed
    // in one cycle ends up not registered.
    auto flush = [this](auto& pending) {
      for (auto& change : pending) Apply(pending, change.hash, std::move(change.listener));
      pending.clear();
    };
    flush(_toAddListeners);
    flush(_toRemoveListeners);
    flush(_toAddCallbacks);
    flush(_toRemoveCallbacks);
    for (const RemovalById& removal : _toRemoveIds) ApplyRemoveById(removal.hash, removal.id, removal.listener);
    _toRemoveIds.clear();
    m_hasPending = false;
  }
  if (m_sawGone) DropGone();
}

template <class... Extra>
void BroadcasterCore<Extra...>::DropGone() {
  m_sawGone = false;
  for (std::size_t i = 0; i < m_lists.size(); ++i) {
    KeyLists& lists = m_lists.ValueAt(i);
    std::erase_if(lists.listeners, [](const ListenerEntry& e) { return e.removed || e.life.expired(); });
    std::erase_if(lists.callbacks, [](const CallbackEntry& e) { return e.Gone(); });
    lists.removedListeners = 0;
    lists.removedCallbacks = 0;
  }
  RecountKeys();
}

template <class... Extra>
void BroadcasterCore<Extra...>::RecountKeys() {
  m_listenerKeys = 0;
  m_callbackKeys = 0;
  for (std::size_t i = 0; i < m_lists.size(); ++i) {
    const KeyLists& lists = m_lists.ValueAt(i);
    if (!lists.listeners.empty()) m_listenerKeys |= KeyBit(m_lists.KeyAt(i));
    if (!lists.callbacks.empty()) m_callbackKeys |= KeyBit(m_lists.KeyAt(i));
  }
}

}  // namespace detail

class EventBroadcaster : public detail::BroadcasterCore<> {
 public:
  EventBroadcaster() : BroadcasterCore("EventBroadcaster m_broadcasting Contains {0}") {}

  template <class E>
  void Broadcast(const E& eventInstance) {
    BroadcastWith(eventInstance);
  }
};

template <class Arg>
class EventBroadcasterWithArg : public detail::BroadcasterCore<const Arg&> {
 public:
  EventBroadcasterWithArg() : detail::BroadcasterCore<const Arg&>("EventBroadcasterWithArg m_broadcasting Contains {0}") {}

  template <class E>
  void Broadcast(const E& e, const Arg& arg) {
    this->BroadcastWith(e, arg);
  }
};

}  // namespace fw
