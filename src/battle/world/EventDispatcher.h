// Event-id keyed dispatch. Each id has one typed listener, whose record type is
// bound by the first typed registration on the id, and one untyped listener
// (records as std::any; the scripts register there). Each listener has handlers
// run inside the dispatch (Syn) and handlers run at the owner's flush (Asyn, the
// default). Handler lists are replaced as a whole, never changed in place, so a
// delivery finishes with the list it started with; a queued delivery reads its
// listener's queued list when it runs. Handlers are fw::Delegate, equal when they
// call the same method on the same target. A host handed to the two-parameter
// form is kept by weak reference in queued deliveries: one disposed before the
// flush reaches the handlers as null. A queued delivery takes a block of the
// thread's pool and gives it back once it has run or been dropped, so a warm
// dispatcher queues without allocating. Main thread only; no failure of a
// handler leaves the dispatcher.
#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "battle/world/EventFailure.h"
#include "battle/world/GameDebug.h"
#include "framework/containers/BlockPool.h"
#include "framework/events/Delegate.h"
#include "framework/containers/ScanTable.h"
#include "framework/data/TypeKey.h"
#include "platform/engine/Object.h"

namespace GameLogic {

enum class EventDispatcheType : std::int16_t { Asyn = 0, Syn = 1 };

namespace event_detail {

// The record type's registered full name ("GameLogic.AttackEvent").
template <class T>
std::string_view RecordTypeName() {
  if constexpr (std::is_same_v<T, std::any>) {
    return "System.Object";
  } else if constexpr (requires { fw::TypeName<T>::value; }) {
    return fw::TypeName<T>::value;
  } else {
    return typeid(T).name();
  }
}

// An enumerated id shows its member name (EventIdName, found beside the enum).
template <class EventID>
std::string IdText(const EventID& id) {
  if constexpr (requires { EventIdName(id); }) {
    return std::string(EventIdName(id));
  } else if constexpr (std::is_enum_v<EventID>) {
    return std::to_string(static_cast<std::int64_t>(id));
  } else {
    return std::string(id);
  }
}

// Queued deliveries keep engine objects by weak reference, anything else as given.
template <class Host>
struct HostKeep {
  using Ref = std::conditional_t<std::is_base_of_v<platform::engine::Object, Host>, platform::engine::ObjectRef<Host>,
                                 Host*>;
  static Host* Get(const Ref& ref) {
    if constexpr (std::is_pointer_v<Ref>) {
      return ref;
    } else {
      return ref.Get();
    }
  }
};

template <class T>
struct TypeTag {
  static constexpr char id = 0;
};

}  // namespace event_detail

template <class EventID, class... EventHost>
class EventDispatcher {
  static_assert(sizeof...(EventHost) <= 1, "an event has at most one host");

 public:
  template <class EventData>
  using EventAction = fw::Delegate<void(EventHost*..., const EventData&)>;
  using UntypedAction = EventAction<std::any>;

  // One queued delivery; its block goes back to the pool when released.
  class PendingBase {
   public:
    virtual ~PendingBase() = default;
    virtual void Invoke() = 0;
    // Drops the record copy and the listener reference, and frees the object.
    virtual void Recycle() noexcept = 0;
  };
  struct Recycler {
    void operator()(PendingBase* pending) const noexcept { pending->Recycle(); }
  };
  using Pending = std::unique_ptr<PendingBase, Recycler>;

  class ListenerBase {
   public:
    virtual ~ListenerBase() = default;
    virtual std::string_view TypeName() const = 0;
    const void* tag = nullptr;
  };

  template <class EventData>
  class EventLitsener final : public ListenerBase {
   public:
    using Handler = EventAction<EventData>;
    using List = std::vector<Handler>;

    EventLitsener() { this->tag = &event_detail::TypeTag<EventData>::id; }
    std::string_view TypeName() const override { return event_detail::RecordTypeName<EventData>(); }

    void AddSyn(const Handler& h) { Add(SynEvent, h); }
    void AddAsyn(const Handler& h) { Add(AsynEvent, h); }
    void RemoveSyn(const Handler& h) { Remove(SynEvent, h); }
    void RemoveAsyn(const Handler& h) { Remove(AsynEvent, h); }
    bool HasAsynLitsener() const { return AsynEvent && !AsynEvent->empty(); }

    void DistachSynEvent(EventHost*... host, const EventData& eventData) const {
      Run(SynEvent, "Error in DistachSynEvent {0}  {1}", host..., eventData);
    }
    void DistachAsynEvent(EventHost*... host, const EventData& eventData) const {
      Run(AsynEvent, "Error in DistachAsynEvent {0}  {1}", host..., eventData);
    }

    std::shared_ptr<const List> SynEvent;
    std::shared_ptr<const List> AsynEvent;

    // A delivery of `eventData` (and the host) to this listener's queued list,
    // which keeps the listener alive until it has run or been dropped.
    static Pending Queued(std::shared_ptr<EventLitsener> self, EventHost*... host, const EventData& eventData) {
      auto delivery = std::make_unique<Delivery>();
      delivery->hosts = {typename event_detail::HostKeep<EventHost>::Ref(host)...};
      delivery->eventData.emplace(eventData);
      delivery->listener = std::move(self);
      return Pending(delivery.release());
    }

   private:
    // Its block comes from the thread's pool and goes back there, so that a
    // warm dispatcher queues without allocating, whichever listener it serves.
    struct Delivery final : PendingBase, fw::Pooled {
      void Invoke() override {
        std::apply(
            [&](const auto&... kept) {
              listener->DistachAsynEvent(event_detail::HostKeep<EventHost>::Get(kept)..., *eventData);
            },
            hosts);
      }
      void Recycle() noexcept override {
        // The record first, then the listener, which may go with this reference.
        eventData.reset();
        delete this;
      }

      std::shared_ptr<EventLitsener> listener;
      std::tuple<typename event_detail::HostKeep<EventHost>::Ref...> hosts;
      std::optional<EventData> eventData;
    };

    static void Add(std::shared_ptr<const List>& list, const Handler& h) {
      if (!h) return;
      auto next = list ? std::make_shared<List>(*list) : std::make_shared<List>();
      next->push_back(h);
      list = std::move(next);
    }
    static void Remove(std::shared_ptr<const List>& list, const Handler& h) {
      if (!list) return;
      for (size_t i = list->size(); i-- > 0;) {
        if (!((*list)[i] == h)) continue;
        auto next = std::make_shared<List>(*list);
        next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
        list = std::move(next);
        return;
      }
    }
    static void Run(const std::shared_ptr<const List>& current, std::string_view message, EventHost*... host,
                    const EventData& eventData) {
      // The list as it is now; changes made by the handlers apply to the next delivery.
      const std::shared_ptr<const List> list = current;
      if (!list || list->empty()) return;
      try {
        for (const Handler& h : *list) h(host..., eventData);
      } catch (...) {
        GameDebug::ErrorLog(message, event_detail::RecordTypeName<EventData>(), FailureText(std::current_exception()));
      }
    }
  };

  EventDispatcher() = default;
  EventDispatcher(const EventDispatcher&) = delete;
  EventDispatcher& operator=(const EventDispatcher&) = delete;

  template <class EventData>
  void RegsiterLitsener(const EventID& eventId, const EventAction<EventData>& callback,
                        EventDispatcheType eventType = EventDispatcheType::Asyn) {
    EventLitsener<EventData>* listener = TypedListener<EventData>(eventId);
    if (listener == nullptr) return;
    Register(*listener, callback, eventType);
  }
  void RegsiterLitsener(const EventID& eventId, const UntypedAction& callback,
                        EventDispatcheType eventType = EventDispatcheType::Asyn) {
    std::shared_ptr<EventLitsener<std::any>>& listener = m_commonLitseners[eventId];
    m_untypedIds |= IdBit(eventId);
    if (!listener) listener = std::make_shared<EventLitsener<std::any>>();
    Register(*listener, callback, eventType);
  }

  template <class EventData>
  void RemoveLitsener(const EventID& eventId, const EventAction<EventData>& callback) {
    const auto* found = m_litseners.Find(eventId);
    if (found == nullptr || (*found)->tag != &event_detail::TypeTag<EventData>::id) return;
    Unregister(static_cast<EventLitsener<EventData>&>(**found), callback);
  }
  void RemoveLitsener(const EventID& eventId, const UntypedAction& callback) {
    const auto* found = m_commonLitseners.Find(eventId);
    if (found == nullptr) return;
    Unregister(**found, callback);
  }

  // Most dispatches find no listener: that test is all a sender inlines.
  template <class EventData>
  void DispatchEvent(const EventID& eventId, EventHost*... eventHost, const EventData& eventData) {
    if (MayDispatch(eventId)) DispatchToListeners(eventId, eventHost..., eventData);
  }

  // Runs the deliveries queued since the last flush; those queued by them run
  // in this flush too, those queued after that wait for the next one.
  void UpdateEvent() {
    // A flush started by a handler of this flush would walk the batch in hand.
    if (m_flushing || (m_afterInvokeActions.empty() && m_delayAfterInvokeActions.empty())) return;
    m_flushing = true;
    m_UpdatingLateEvent = true;
    RunBatch(m_afterInvokeActions);
    m_UpdatingLateEvent = false;
    RunBatch(m_delayAfterInvokeActions);
    m_flushing = false;
  }

  // Takes over the listeners and the queued deliveries of `other`, which is
  // left empty; this dispatcher's own are dropped, its queued mark kept. False,
  // and nothing changes, while either is delivering its queue.
  bool TakeOver(EventDispatcher& other) {
    if (&other == this) return true;
    if (m_flushing || other.m_flushing) return false;
    Clear();
    std::swap(m_litseners, other.m_litseners);
    std::swap(m_commonLitseners, other.m_commonLitseners);
    std::swap(m_typedIds, other.m_typedIds);
    std::swap(m_untypedIds, other.m_untypedIds);
    m_afterInvokeActions.swap(other.m_afterInvokeActions);
    m_delayAfterInvokeActions.swap(other.m_delayAfterInvokeActions);
    if (m_queuedMark && PendingCount() != 0) *m_queuedMark |= m_queuedBit;
    return true;
  }

  // Drops every handler, every id's record type and every pending delivery,
  // those of a flush in progress included.
  void Clear() {
    m_litseners.Clear();
    m_commonLitseners.Clear();
    m_typedIds = 0;
    m_untypedIds = 0;
    m_afterInvokeActions.clear();
    m_delayAfterInvokeActions.clear();
    ++m_clearCount;
  }

  // False when a dispatch to `eventId` would reach no listener: the id has
  // no entry of either kind.
  bool MayDispatch(const EventID& eventId) const { return ((m_typedIds | m_untypedIds) & IdBit(eventId)) != 0; }

  std::size_t PendingCount() const { return m_afterInvokeActions.size() + m_delayAfterInvokeActions.size(); }

  // Every delivery queued from now on also sets `bit` in `*mark`, so that the
  // owner can tell that a flush has work without reading the dispatcher. The
  // mark must live as long as the dispatcher (it is the owner's own).
  void SetQueuedMark(std::uint8_t* mark, std::uint8_t bit) {
    m_queuedMark = mark;
    m_queuedBit = bit;
  }

 private:
  template <class EventData>
  [[gnu::noinline]] void DispatchToListeners(const EventID& eventId, EventHost*... eventHost,
                                             const EventData& eventData) {
    const std::uint64_t bit = IdBit(eventId);
    if (const auto* found = (m_typedIds & bit) ? m_litseners.Find(eventId) : nullptr) {
      // Held here, since a handler may clear the dispatcher under this call.
      std::shared_ptr<ListenerBase> listener = *found;
      if (listener->tag == &event_detail::TypeTag<EventData>::id) {
        // The typed hold takes over the plain one rather than adding a count.
        auto typed = std::static_pointer_cast<EventLitsener<EventData>>(std::move(listener));
        typed->DistachSynEvent(eventHost..., eventData);
        if (typed->HasAsynLitsener()) Queue(std::move(typed), eventHost..., eventData);
      } else {
        GameDebug::ErrorLog("DispatchEvent litsener is nil {0} {1}", event_detail::IdText(eventId),
                            listener->TypeName());
      }
    }
    if ((m_untypedIds & bit) == 0) return;
    if (const auto* found = m_commonLitseners.Find(eventId)) {
      const std::shared_ptr<EventLitsener<std::any>> listener = *found;
      const std::any untyped(eventData);
      listener->DistachSynEvent(eventHost..., untyped);
      if (listener->HasAsynLitsener()) Queue(listener, eventHost..., untyped);
    }
  }

  template <class EventData>
  EventLitsener<EventData>* TypedListener(const EventID& eventId) {
    std::shared_ptr<ListenerBase>& slot = m_litseners[eventId];
    m_typedIds |= IdBit(eventId);
    if (!slot) slot = std::make_shared<EventLitsener<EventData>>();
    // Another record type on a bound id leaves the id's handlers as they are.
    if (slot->tag != &event_detail::TypeTag<EventData>::id) {
      GameDebug::ErrorLog("RegsiterLitsener {0} is bound to {1}, not {2}", event_detail::IdText(eventId),
                          slot->TypeName(), event_detail::RecordTypeName<EventData>());
      return nullptr;
    }
    return static_cast<EventLitsener<EventData>*>(slot.get());
  }

  template <class EventData>
  static void Register(EventLitsener<EventData>& listener, const EventAction<EventData>& callback,
                       EventDispatcheType eventType) {
    if (eventType == EventDispatcheType::Syn) {
      listener.AddSyn(callback);
    } else {
      listener.AddAsyn(callback);
    }
  }
  template <class EventData>
  static void Unregister(EventLitsener<EventData>& listener, const EventAction<EventData>& callback) {
    listener.RemoveSyn(callback);
    listener.RemoveAsyn(callback);
  }

  template <class EventData>
  void Queue(std::shared_ptr<EventLitsener<EventData>> listener, EventHost*... eventHost,
             const EventData& eventData) {
    auto& queue = m_UpdatingLateEvent ? m_delayAfterInvokeActions : m_afterInvokeActions;
    queue.push_back(EventLitsener<EventData>::Queued(std::move(listener), eventHost..., eventData));
    if (m_queuedMark) *m_queuedMark |= m_queuedBit;
  }

  // Takes the batch out first, so that deliveries queued while it runs, or a
  // Clear, never touch the list being walked.
  void RunBatch(std::vector<Pending>& queue) {
    m_running.swap(queue);
    const std::uint64_t clears = m_clearCount;
    for (size_t i = 0; i < m_running.size() && clears == m_clearCount; ++i) m_running[i]->Invoke();
    m_running.clear();
  }

  // What a flush reads first, together.
  std::vector<Pending> m_afterInvokeActions;
  std::vector<Pending> m_delayAfterInvokeActions;
  bool m_flushing = false;
  bool m_UpdatingLateEvent = false;
  std::uint8_t m_queuedBit = 0;
  std::uint8_t* m_queuedMark = nullptr;
  // A bit per id (an enumerated id's low six bits; every other id shares
  // one), set once the id got an entry in its table and cleared only with the
  // table: a clear bit means the table has no entry for the id, so a dispatch to
  // it skips the look-up.
  static std::uint64_t IdBit(const EventID& id) {
    if constexpr (std::is_enum_v<EventID> || std::is_integral_v<EventID>) {
      return std::uint64_t{1} << (static_cast<std::uint64_t>(id) & 63u);
    } else {
      return 1;
    }
  }
  std::uint64_t m_typedIds = 0;
  std::uint64_t m_untypedIds = 0;
  // An owner binds a handful of ids; no walk reads their order.
  fw::ScanTable<EventID, std::shared_ptr<ListenerBase>> m_litseners;
  fw::ScanTable<EventID, std::shared_ptr<EventLitsener<std::any>>> m_commonLitseners;
  std::vector<Pending> m_running;
  std::uint64_t m_clearCount = 0;
};

}  // namespace GameLogic
