// The shape that every effect item reacting to battle events shares: the
// instance base `TriggerIns` and `TriggerSubscription`, one subscription of an
// instance to one event channel (an agent's bus or dispatcher, the world's
// buses and dispatchers, a timer). A subscription keeps the object it
// subscribed on by weak reference and removes itself from that object, never
// from whatever world happens to be active when it ends. Handlers are
// delegates of (instance, method) that hold the instance's life weakly, so no
// delivery under way, queued or deferred reaches a freed instance; a handler
// of an instance that is no longer active does nothing (`Live`). An instance
// unsubscribes in its OnDisable and at the latest when it is freed.
// Main thread only, inside the world tick.
#pragma once

#include <cstdint>
#include <memory>
#include <tuple>
#include <type_traits>
#include <optional>
#include <utility>

#include "battle/agents/AgentEntity.h"
#include "battle/effects/EffectHandle.h"
#include "battle/world/AgentEvent.h"
#include "battle/world/AgentEventBehavior.h"
#include "battle/world/EventDispatcher.h"
#include "battle/world/GameWorld.h"
#include "battle/world/GameWorldEventManager.h"
#include "battle/world/Timer.h"
#include "framework/containers/BlockPool.h"
#include "framework/data/ClassRegistry.h"

namespace GameLogic {

// An authored record that may be absent: the handler then skips its test.
template <class T>
struct OptionalField {
  std::optional<T> value;

  explicit operator bool() const { return value.has_value(); }
  const T* operator->() const { return &*value; }
  void ReadJson(const nlohmann::json& in, const fw::JsonPath& path) {
    if (in.is_null()) {
      value.reset();
      return;
    }
    T read{};
    fw::json_detail::FromJson(in, read, path);
    value = std::move(read);
  }
  nlohmann::json WriteJson() const { return value ? fw::json_detail::ToJson(*value) : nlohmann::json(); }
};

// a + b held inside the int32 range: totals that events keep adding to.
std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b);

class TriggerIns : public EffectItemIns {
 public:
  TriggerIns() = default;
  TriggerIns(const TriggerIns&) = delete;
  TriggerIns& operator=(const TriggerIns&) = delete;

  // Expires when the instance is freed; handlers test it before they touch it.
  std::weak_ptr<const void> life() const { return m_life; }

 protected:
  // A handler goes on only while this is true: a walk that began before the
  // instance was disabled still holds its handler.
  bool Live() const { return actived && effectHandle != nullptr; }
  // Holds the effect, and with it this instance and its context, while a
  // handler's actions may remove the effect.
  std::shared_ptr<EffectHandle> Pin() const { return effectHandle->shared_from_this(); }
  // The effect's context, by reference: what a trigger writes there persists.
  InvokeContext& Context() const { return effectHandle->context; }
  // Counts one run and disables this instance once a positive `limit` is reached.
  void CountRun(std::int32_t& count, std::int32_t limit) {
    count = SaturatingAdd(count, 1);
    if (limit > 0 && count >= limit) Disable();
  }

 private:
  // Pooled: an instance is made per activation; the block is reused only once
  // the last weak reference to it has gone as well.
  std::shared_ptr<const void> m_life = fw::MakePooled<char>();
};

namespace trigger_detail {

template <class M>
struct Method;
template <class C, class... A>
struct Method<void (C::*)(A...)> {
  // The record type: a handler's last argument.
  using Last = std::remove_cvref_t<std::tuple_element_t<sizeof...(A) - 1, std::tuple<A...>>>;
  // The record type of a handler of a bus that hands an argument after it.
  using First = std::remove_cvref_t<std::tuple_element_t<0, std::tuple<A...>>>;
};

// One number per handler method: with the instance, the key of a keyed handler.
template <auto M>
struct MethodKey {
  static inline const char tag = 0;
  static std::uint64_t Id() { return reinterpret_cast<std::uintptr_t>(&tag); }
};

// A keyed delegate equal to every other made for the same instance and method,
// which calls the method only while the instance lives.
template <auto M, class Ins, class... A>
fw::Delegate<void(A...)> Weak(Ins* ins, void (Ins::*)(A...)) {
  return fw::Delegate<void(A...)>::Keyed({ins, MethodKey<M>::Id()}, [ins, life = ins->life()](A... args) {
    if (!life.expired()) (ins->*M)(std::forward<A>(args)...);
  });
}

}  // namespace trigger_detail

class TriggerSubscription {
 public:
  TriggerSubscription() = default;
  TriggerSubscription(const TriggerSubscription&) = delete;
  TriggerSubscription& operator=(const TriggerSubscription&) = delete;
  ~TriggerSubscription() { Unsubscribe(); }

  bool subscribed() const { return static_cast<bool>(m_remove); }

  // The host agent's typed bus: `M` is void (const E&).
  template <auto M, class Ins>
  void OnHostBus(AgentEntity& host, Ins* ins) {
    using E = typename trigger_detail::Method<decltype(M)>::Last;
    const fw::EventBroadcaster::EventCallback<E> callback(ins, M);
    Unsubscribe();
    const auto id = host.agentEventBroadcaster().AddEventCallback<E>(callback, ins->life());
    SetRemoval([agent = AgentRef(&host), id] {
      if (AgentEntity* owner = agent.Get()) owner->agentEventBroadcaster().RemoveEventCallback<E>(id);
    });
  }
  // The host agent's typed bus, the host handed along: `M` is
  // void (const E&, const AgentEntity&). The host is kept in its own bus, which
  // it owns, so it is never read once gone, and a handler needs no look-up of it.
  // `Quiet`, when given, is the handler's quiet test (see fw::EventBroadcaster):
  // bool (const E&, const AgentEntity&) const.
  template <auto M, auto Quiet = nullptr, class Ins>
  void OnHostBusWithHost(AgentEntity& host, Ins* ins) {
    using E = typename trigger_detail::Method<decltype(M)>::First;
    const auto callback = fw::EventBroadcaster::EventCallback<E>::Keyed(
        {ins, trigger_detail::MethodKey<M>::Id()}, [ins, agent = &host](const E& e) { (ins->*M)(e, *agent); });
    Unsubscribe();
    fw::EventBroadcaster::HandlerId id = 0;
    if constexpr (std::is_null_pointer_v<decltype(Quiet)>) {
      id = host.agentEventBroadcaster().AddEventCallback<E>(callback, ins->life());
    } else {
      const auto quiet = fw::EventBroadcaster::QuietTest<E>::Keyed(
          {ins, trigger_detail::MethodKey<Quiet>::Id()},
          [ins, agent = &host](const E& e) { return (ins->*Quiet)(e, *agent); });
      id = host.agentEventBroadcaster().AddEventCallback<E>(callback, ins->life(), quiet);
    }
    SetRemoval([agent = AgentRef(&host), id] {
      if (AgentEntity* owner = agent.Get()) owner->agentEventBroadcaster().RemoveEventCallback<E>(id);
    });
  }
  // The host agent's typed bus with the instance as listener.
  template <class E>
  void OnHostBus(AgentEntity& host, fw::EventBroadcaster::EventListener<E>* listener) {
    Unsubscribe();
    const auto id = host.agentEventBroadcaster().AddEventListener<E>(listener);
    SetRemoval([agent = AgentRef(&host), id] {
      if (AgentEntity* owner = agent.Get()) owner->agentEventBroadcaster().RemoveEventListener<E>(id);
    });
  }
  // The world's agent bus with the instance as listener (records of every agent).
  template <class E>
  void OnWorldAgentBus(GameWorld& world, fw::EventBroadcasterWithArg<AgentEntity>::EventListener<E>* listener) {
    Unsubscribe();
    const auto id = world.worldEventManager().agentEventBroadcaster.AddEventListener<E>(listener);
    SetRemoval([ref = WorldRef(&world), id] {
      if (GameWorld* owner = ref.Get()) owner->worldEventManager().agentEventBroadcaster.RemoveEventListener<E>(id);
    });
  }
  // The world's typed bus of world records: `M` is void (const E&).
  template <auto M, class Ins>
  void OnWorldBus(GameWorld& world, Ins* ins) {
    using E = typename trigger_detail::Method<decltype(M)>::Last;
    const fw::EventBroadcaster::EventCallback<E> callback(ins, M);
    Unsubscribe();
    const auto id = world.worldEventManager().worldEventBroadcaster.AddEventCallback<E>(callback, ins->life());
    SetRemoval([ref = WorldRef(&world), id] {
      if (GameWorld* owner = ref.Get()) owner->worldEventManager().worldEventBroadcaster.RemoveEventCallback<E>(id);
    });
  }
  // The world's agent bus: `M` is void (const E&, const AgentEntity&), the
  // agent the record was sent for.
  template <auto M, class Ins>
  void OnWorldAgentBus(GameWorld& world, Ins* ins) {
    using E = typename trigger_detail::Method<decltype(M)>::First;
    const fw::EventBroadcasterWithArg<AgentEntity>::EventCallback<E> callback(ins, M);
    Unsubscribe();
    const auto id = world.worldEventManager().agentEventBroadcaster.AddEventCallback<E>(callback, ins->life());
    SetRemoval([ref = WorldRef(&world), id] {
      if (GameWorld* owner = ref.Get()) owner->worldEventManager().agentEventBroadcaster.RemoveEventCallback<E>(id);
    });
  }
  // The host agent's own dispatcher: `M` is void (const E&).
  template <auto M, class Ins>
  void OnHostDispatcher(AgentEntity& host, AgentEvent id, Ins* ins, EventDispatcheType type) {
    using E = typename trigger_detail::Method<decltype(M)>::Last;
    AgentEventBehavior* events = host.agentEvent();
    if (events == nullptr) return;
    Unsubscribe();
    const auto handler = trigger_detail::Weak<M>(ins, M);
    events->RegsiterLitsener<E>(id, handler, type);
    SetRemoval([agent = AgentRef(&host), id, handler] {
      AgentEntity* owner = agent.Get();
      if (AgentEventBehavior* own = owner ? owner->agentEvent() : nullptr) own->RemoveLitsener<E>(id, handler);
    });
  }
  // The world's dispatcher of world events: `M` is void (const E&).
  template <auto M, class Ins>
  void OnWorldDispatcher(GameWorld& world, GameWorldEvent id, Ins* ins, EventDispatcheType type) {
    OnWorldChannel<M>(world, &GameWorldEventManager::worldEvent, id, ins, type);
  }
  // The world's dispatcher of agent events: `M` is void (AgentEntity*, const E&).
  template <auto M, class Ins>
  void OnWorldAgentDispatcher(GameWorld& world, AgentEvent id, Ins* ins, EventDispatcheType type) {
    OnWorldChannel<M>(world, &GameWorldEventManager::agentEvent, id, ins, type);
  }
  // A timer task: `M` is void (), run after `delay` and then every `circleTime`
  // when that is positive, at most `countLimit` times when that is positive.
  // The timer's handle needs no owner: it reads as ended once its timer is gone.
  template <auto M, class Ins>
  void OnTimer(Timer& timer, float delay, float circleTime, Ins* ins, std::int32_t countLimit = 0) {
    Unsubscribe();
    Timer::TaskHandle task = timer.AddDelayAction(delay, circleTime, [ins, life = ins->life()] {
      if (!life.expired()) (ins->*M)();
    });
    if (countLimit > 0) task.SetCountLimit(countLimit);
    SetRemoval([task]() mutable { task.Cancel(); });
  }

  // Removes the registration from the object it was made on, when that still
  // exists; nothing when not subscribed.
  void Unsubscribe() {
    if (auto remove = std::exchange(m_remove, nullptr)) remove->Run();
  }

 private:
  using WorldRef = platform::engine::ObjectRef<GameWorld>;

  // One of the world event manager's dispatchers, named by member.
  template <auto M, class Ins, class Dispatcher, class Id>
  void OnWorldChannel(GameWorld& world, Dispatcher GameWorldEventManager::*channel, Id id, Ins* ins,
                      EventDispatcheType type) {
    using E = typename trigger_detail::Method<decltype(M)>::Last;
    Unsubscribe();
    const auto handler = trigger_detail::Weak<M>(ins, M);
    (world.worldEventManager().*channel).template RegsiterLitsener<E>(id, handler, type);
    SetRemoval([ref = WorldRef(&world), channel, id, handler] {
      if (GameWorld* owner = ref.Get()) (owner->worldEventManager().*channel).template RemoveLitsener<E>(id, handler);
    });
  }

  // What leaves the channel again. One is made with every subscription, and
  // triggers subscribe all battle long, so its block comes from the pool.
  struct Removal : fw::Pooled {
    virtual ~Removal() = default;
    virtual void Run() = 0;
  };
  template <class F>
  struct RemovalOf final : Removal {
    explicit RemovalOf(F f) : run(std::move(f)) {}
    void Run() override { run(); }
    F run;
  };
  template <class F>
  void SetRemoval(F remove) {
    m_remove = std::make_unique<RemovalOf<F>>(std::move(remove));
  }

  std::unique_ptr<Removal> m_remove;
};

// A trigger that listens on one channel, left when the instance is disabled.
class SubscribedTriggerIns : public TriggerIns {
 public:
  void OnDisable() override { m_subscription.Unsubscribe(); }

 protected:
  TriggerSubscription m_subscription;
};

// The channels a HostEventTrigger listens on, each hung on what the instance
// holds (`On`): its host agent, or its host's world. Without that it stays silent.
namespace trigger_channel {
template <class On>
On* HolderOf(const EffectItemIns& ins) {
  if constexpr (std::is_same_v<On, AgentEntity>) {
    return ins.hostAgent();
  } else {
    return ins.hostWorld();
  }
}
// The host agent's typed bus.
struct HostBus {
  using On = AgentEntity;
  template <auto M, class Ins>
  static void Join(TriggerSubscription& s, On& host, Ins* ins) { s.OnHostBus<M>(host, ins); }
};
// The host agent's own dispatcher, for event `Id`.
template <AgentEvent Id, EventDispatcheType Type>
struct HostDispatcher {
  using On = AgentEntity;
  template <auto M, class Ins>
  static void Join(TriggerSubscription& s, On& host, Ins* ins) { s.OnHostDispatcher<M>(host, Id, ins, Type); }
};
// The world's typed bus of world records.
struct WorldBus {
  using On = GameWorld;
  template <auto M, class Ins>
  static void Join(TriggerSubscription& s, On& world, Ins* ins) { s.OnWorldBus<M>(world, ins); }
};
// The world's agent bus, the agent handed along.
struct WorldAgentBus {
  using On = GameWorld;
  template <auto M, class Ins>
  static void Join(TriggerSubscription& s, On& world, Ins* ins) { s.OnWorldAgentBus<M>(world, ins); }
};
// The world's dispatcher of world events, for event `Id`.
template <GameWorldEvent Id, EventDispatcheType Type>
struct WorldDispatcher {
  using On = GameWorld;
  template <auto M, class Ins>
  static void Join(TriggerSubscription& s, On& world, Ins* ins) { s.OnWorldDispatcher<M>(world, Id, ins, Type); }
};
}  // namespace trigger_channel

// The shape of the triggers that hear one event: on activation the instance
// `Ins` takes its authored record `Item` as `config`, asks `Ins::Prepare`
// whether to listen, and subscribes `Ins::OnEvent` to `Channel`;
// OnEvent filters and runs the record's actions; the base's OnDisable leaves
// the channel. `Base` is SubscribedTriggerIns or a base of shared helpers on it.
template <class Ins, class Item, class Channel = trigger_channel::HostBus, class Base = SubscribedTriggerIns>
class HostEventTrigger : public Base {
 public:
  void OnActive() override {
    config = static_cast<const Item*>(this->effectConfig);
    Ins& ins = static_cast<Ins&>(*this);
    if (!ins.Prepare()) return;
    if (auto* on = trigger_channel::HolderOf<typename Channel::On>(ins)) {
      Channel::template Join<&Ins::OnEvent>(this->m_subscription, *on, &ins);
    }
  }
  // What an instance sets up before it listens; false leaves it silent.
  bool Prepare() { return true; }

  const Item* config = nullptr;
};

}  // namespace GameLogic
