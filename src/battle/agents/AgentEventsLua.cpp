/*
 * Exposes the battle's event records and event dispatchers to Lua. An untyped script handler is
 * wrapped by Handler, which passes the record on as an AnyRecord; PushEventRecord then tries the
 * listed record types in turn and pushes the one that matches. Scripts reach dispatchers through
 * DispatcherRef, which either owns a dispatcher or names a field of a C++ object and checks that
 * object's life token before use. Replace turns the first kind into the second when a script
 * assigns its dispatcher to a field. The same type list feeds the buses, so both routes know the
 * same records.
 */
#include "battle/agents/AgentEventsLua.h"

#include <any>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "battle/agents/AbilityEvents.h"
#include "battle/agents/AgentEntity.h"
#include "battle/agents/AgentFlagState.h"
#include "battle/agents/DamageRecords.h"
#include "battle/agents/EntityHandleLua.h"
#include "battle/agents/ReleasableAbility.h"
#include "battle/agents/TimeLineBehavior.h"
#include "battle/effects/Buff.h"
#include "battle/world/AgentEventBehavior.h"
#include "battle/world/EventRecords.h"
#include "battle/world/GameWorld.h"
#include "battle/world/GameWorldEventManager.h"
#include "battle/world/ScriptHandler.h"
#include "framework/FrameworkLua.h"

namespace GameLogic {
namespace {

// A record an untyped handler receives, pushed as its script form.
struct AnyRecord {
  // Borrowed from the dispatcher for the length of one handler call. It must not be stored,
  // because what the script keeps is the form that was pushed.
  const std::any* record;
};

// A dispatcher as the scripts hold it: one they made, or a field of a world's
// event manager or of an agent's event part, which goes dead with its owner.
template <class D>
struct DispatcherRef {
  // Set for a dispatcher made by a script and shared by copies of this reference. While it is set,
  // field and life are not looked at.
  std::shared_ptr<D> owned;
  D* field = nullptr;
  // Expires with the object that holds the field. Being weak, it lets a script keep the reference
  // without keeping that object alive.
  std::weak_ptr<const void> life;

  // The binding's methods go through here, so a call on a dispatcher whose owner has gone raises
  // an error before the stale pointer is followed.
  D& Get() const {
    if (owned) return *owned;
    if (field == nullptr || life.expired()) throw std::runtime_error("the event dispatcher is gone");
    return *field;
  }
};

// Leaves owned empty, which is how Replace later recognises a reference that names a field.
template <class D>
DispatcherRef<D> FieldRef(D* field, const std::shared_ptr<const void>& life) {
  DispatcherRef<D> ref;
  ref.field = field;
  ref.life = life;
  return ref;
}

using HandlerPtr = TimeLineBehavior::HandlerPtr;

}  // namespace
}  // namespace GameLogic

namespace platform::lua::detail {

// The specialization has to be declared before Handler first passes an AnyRecord to a Lua call,
// and it must stand in a namespace enclosing Stack. That is why GameLogic is closed and opened
// again around it.
template <>
struct Stack<GameLogic::AnyRecord> {
  static void Push(lua_State* L, const GameLogic::AnyRecord& value) { GameLogic::PushEventRecord(L, *value.record); }
};

}  // namespace platform::lua::detail

namespace GameLogic {
namespace {

using platform::lua::LuaFunction;

// Tries the types from left to right and stops at the first match. For a KillAgentEvent the six
// types listed before it fail, it is pushed, and the rest are not tried. The cast needs the exact
// stored type, so a record held as a pointer does not match. On false nothing has been pushed.
template <class... R>
bool PushAny(lua_State* L, const std::any& record) {
  return ([&] {
    const R* typed = std::any_cast<R>(&record);
    if (typed != nullptr) platform::lua::detail::Stack<R>::Push(L, *typed);
    return typed != nullptr;
  }() || ...);
}

// The interpreter is part of the key, so functions of two interpreters that happen to share an
// identity still count as different handlers.
fw::DelegateKey KeyOf(const LuaFunction& function) {
  return {function.identity(), reinterpret_cast<std::uintptr_t>(function.interpreter())};
}

// Handlers made from one function are equal, so the function that was added
// also removes. A failing one raises, and the dispatcher logs its message.
template <class D>
typename D::UntypedAction Handler(const LuaFunction& function) {
  // The action holds its own copy of the function, so the script need not keep a reference for the
  // handler to stay callable.
  return D::UntypedAction::Keyed(KeyOf(function), [function](const std::any& record) {
    auto called = function.Call(AnyRecord{&record});
    if (!called.ok()) throw std::runtime_error(called.error().message);
  });
}
// Listeners of this dispatcher also receive the agent concerned, so the script function is called
// with the agent first and the record second. The key is built the same way, and removal works as
// for the general form.
template <>
EventDispatcher<AgentEvent, AgentEntity>::UntypedAction Handler<EventDispatcher<AgentEvent, AgentEntity>>(
    const LuaFunction& function) {
  return EventDispatcher<AgentEvent, AgentEntity>::UntypedAction::Keyed(
      KeyOf(function), [function](AgentEntity* agent, const std::any& record) {
        auto called = function.Call(agent, AnyRecord{&record});
        if (!called.ok()) throw std::runtime_error(called.error().message);
      });
}

// Typed registration and DispatchEvent stay with the program.
template <class D, class Id>
void BindDispatcher(platform::lua::LuaEnv& env, const char* path) {
  using Ref = DispatcherRef<D>;
  // Binds one dispatcher type under the given path. What scripts hold is the reference, not the
  // dispatcher, so made ones and field ones share one Lua class and the same methods.
  env.Class<Ref>(path)
      .Constructor([] {
        auto ref = std::make_unique<Ref>();
        // Filling owned here marks the dispatcher as made by a script, the only kind that Replace
        // accepts for another field.
        ref->owned = std::make_shared<D>();
        return ref;
      })
      .Method("RegsiterLitsener",
              [](const Ref& d, Id id, LuaFunction f) {
                // A missing function is ignored without an error, so nothing is registered for it.
                if (f) d.Get().RegsiterLitsener(id, Handler<D>(f));
              })
      .Method("RegsiterLitsener",
              [](const Ref& d, Id id, LuaFunction f, EventDispatcheType type) {
                if (f) d.Get().RegsiterLitsener(id, Handler<D>(f), type);
              })
      .Method("RemoveLitsener", [](const Ref& d, Id id, LuaFunction f) { d.Get().RemoveLitsener(id, Handler<D>(f)); })
      .Method("UpdateEvent", [](const Ref& d) { d.Get().UpdateEvent(); })
      .Method("Clear", [](const Ref& d) { d.Get().Clear(); });
}

// Replacing a dispatcher field: the field takes over the listeners and queue
// of a dispatcher the scripts made, and the script's value names the field
// from then on, so both stay one dispatcher.
template <class D>
void Replace(D& field, DispatcherRef<D>& given, const std::shared_ptr<const void>& life) {
  // A reference without an owned dispatcher already names a field. Assigning a field to itself is
  // allowed and changes nothing; any other field is refused, because its contents belong to its
  // own holder. Get raises first if that holder is gone.
  if (!given.owned) {
    if (&given.Get() == &field) return;
    throw std::runtime_error("only a dispatcher made by the scripts can replace a field");
  }
  // The contents move while the field object stays where it is, so references already naming the
  // field remain valid. On refusal the error leaves given as it was, still owning its dispatcher.
  if (!field.TakeOver(*given.owned)) throw std::runtime_error("a dispatcher cannot be replaced while it delivers");
  // Get prefers owned, so without this reset the script's value would go on using the emptied
  // dispatcher instead of the field.
  given.owned.reset();
  given.field = &field;
  given.life = life;
}

// Resolves the reference each time a script reads the property, not when the record was made, so a
// record kept for later gives what the reference yields at that moment.
AgentEntity* AgentOf(const AgentRef& ref) { return ref.Get(); }

void BindWorldRecords(platform::lua::LuaEnv& env) {
  // The records below are bound with getters only, so a script cannot change what other listeners
  // receive. A new record also has to join GAMELOGIC_EVENT_RECORDS, or untyped handlers get nil
  // for it.
  env.Class<ArmorChangeEvent>("GameLogic.ArmorChangeEvent")
      .Property("oldValue", [](const ArmorChangeEvent& e) { return e.oldValue; })
      .Property("newValue", [](const ArmorChangeEvent& e) { return e.newValue; });
  env.Class<IntValueChangeEvent>("GameLogic.IntValueChangeEvent")
      .Property("oldValue", [](const IntValueChangeEvent& e) { return e.oldValue; })
      .Property("newValue", [](const IntValueChangeEvent& e) { return e.newValue; });
  env.Class<GetTreatmentEvent>("GameLogic.GetTreatmentEvent")
      .Property("value", [](const GetTreatmentEvent& e) { return e.value; })
      .Property("realValue", [](const GetTreatmentEvent& e) { return e.realValue; })
      .Property("source", [](const GetTreatmentEvent& e) { return AgentOf(e.source); })
      .Property("target", [](const GetTreatmentEvent& e) { return AgentOf(e.target); });
  env.Class<MakeTreatmentEvent>("GameLogic.MakeTreatmentEvent")
      .Property("value", [](const MakeTreatmentEvent& e) { return e.value; })
      .Property("realValue", [](const MakeTreatmentEvent& e) { return e.realValue; })
      .Property("source", [](const MakeTreatmentEvent& e) { return AgentOf(e.source); })
      .Property("target", [](const MakeTreatmentEvent& e) { return AgentOf(e.target); });
  env.Class<KillAgentEvent>("GameLogic.KillAgentEvent").Property("taret", [](const KillAgentEvent& e) {
    return AgentOf(e.taret);
  });
  env.Class<AgentRepelEvent>("GameLogic.AgentRepelEvent")
      .Property("direction", [](const AgentRepelEvent& e) { return e.direction; })
      .Property("immune", [](const AgentRepelEvent& e) { return e.immune; });
  env.Class<CreateAgentEvent>("GameLogic.CreateAgentEvent").Property("agent", [](const CreateAgentEvent& e) {
    return AgentOf(e.agent);
  });
  env.Class<GameStartEvent>("GameLogic.GameStartEvent").Property("value", [](const GameStartEvent& e) {
    return e.value;
  });
  env.Class<GameOverEvent>("GameLogic.GameOverEvent").Property("tag", [](const GameOverEvent& e) { return e.tag; });
  env.Class<GetGoldEvent>("GameLogic.GetGoldEvent")
      .Property("campId", [](const GetGoldEvent& e) { return e.campId; })
      .Property("addGold", [](const GetGoldEvent& e) { return e.addGold; })
      .Property("totalGold", [](const GetGoldEvent& e) { return e.totalGold; });
}

void BindCombatRecords(platform::lua::LuaEnv& env) {
  env.Enum<DamageFlag>("GameLogic.DamageFlag", {{"None", DamageFlag::None},
                                                {"Attack", DamageFlag::Attack},
                                                {"Range", DamageFlag::Range},
                                                {"Indirect", DamageFlag::Indirect},
                                                {"Melee", DamageFlag::Melee},
                                                {"Remote", DamageFlag::Remote}});
  env.Class<AttackInput>("GameLogic.AttackInput")
      .Property("attackProperty", [](const AttackInput& a) { return a.attackProperty; })
      .Property("damageCoefficient", [](const AttackInput& a) { return a.damageCoefficient; })
      .Property("fixedDamage", [](const AttackInput& a) { return a.fixedDamage; })
      .Property("weaponType", [](const AttackInput& a) { return a.weaponType; })
      .Property("damageType", [](const AttackInput& a) { return a.damageType; })
      .Property("damageFlag", [](const AttackInput& a) { return a.damageFlag; })
      .Property("attackCalcType", [](const AttackInput& a) { return a.attackCalcType; })
      .Property("isAoe", [](const AttackInput& a) { return a.isAoe; })
      .Property("attacker", [](const AttackInput& a) { return AgentOf(a.attacker); });
  env.Class<DamageInput>("GameLogic.DamageInput")
      .Property("damageType", [](const DamageInput& d) { return d.damageType; })
      .Property("damageFlag", [](const DamageInput& d) { return d.damageFlag; })
      .Property("weaponType", [](const DamageInput& d) { return d.weaponType; })
      .Property("damageValue", [](const DamageInput& d) { return d.damageValue; })
      .Property("addDamageRate", [](const DamageInput& d) { return d.addDamageRate; })
      .Property("source", [](const DamageInput& d) { return AgentOf(d.source); })
      .Property("tag", [](const DamageInput& d) { return d.tag; });
  // Lambdas without a declared return type return by value, so reading damageInput hands out a
  // copy of the member and not a reference into the record.
  env.Class<DamageResult>("GameLogic.DamageResult")
      .Property("damageInput", [](const DamageResult& d) { return d.damageInput; })
      .Property("damageValue", [](const DamageResult& d) { return d.damageValue; })
      .Property("isDodge", [](const DamageResult& d) { return d.isDodge; })
      .Property("isImmuned", [](const DamageResult& d) { return d.isImmuned; })
      .Property("isFatal", [](const DamageResult& d) { return d.isFatal; })
      .Property("isCrit", [](const DamageResult& d) { return d.isCrit; })
      .Property("damagefrom", [](const DamageResult& d) { return d.damagefrom; });
  env.Class<AttackResult>("GameLogic.AttackResult")
      .Property("attackInput", [](const AttackResult& r) { return r.attackInput; })
      .Property("damageResult", [](const AttackResult& r) { return r.damageResult; });
  env.Class<AttackEvent>("GameLogic.AttackEvent")
      .Property("target", [](const AttackEvent& e) { return AgentOf(e.target); })
      .Property("attackResult", [](const AttackEvent& e) { return e.attackResult; });
  env.Class<BeAttackEvent>("GameLogic.BeAttackEvent")
      .Property("source", [](const BeAttackEvent& e) { return AgentOf(e.source); })
      .Property("attackResult", [](const BeAttackEvent& e) { return e.attackResult; });
  env.Class<BeforeAttackEvent>("GameLogic.BeforeAttackEvent")
      .Property("target", [](const BeforeAttackEvent& e) { return AgentOf(e.target); })
      .Property("attackInput", [](const BeforeAttackEvent& e) { return e.attackInput; });
  env.Class<BeforeBeAttackEvent>("GameLogic.BeforeBeAttackEvent")
      .Property("source", [](const BeforeBeAttackEvent& e) { return AgentOf(e.source); })
      .Property("attackInput", [](const BeforeBeAttackEvent& e) { return e.attackInput; });
  env.Class<BeforeGetDamageEvent>("GameLogic.BeforeGetDamageEvent")
      .Property("damageInput", [](const BeforeGetDamageEvent& e) { return e.damageInput; });
  env.Class<GetFatalDamageEvent>("GameLogic.GetFatalDamageEvent")
      .Property("damageInput", [](const GetFatalDamageEvent& e) { return e.damageInput; });
  env.Class<AfterMakeDamageEvent>("GameLogic.AfterMakeDamageEvent")
      .Property("target", [](const AfterMakeDamageEvent& e) { return AgentOf(e.target); })
      .Property("damage", [](const AfterMakeDamageEvent& e) { return e.damage; });
  env.Class<AfterGetDamageEvent>("GameLogic.AfterGetDamageEvent")
      .Property("damage", [](const AfterGetDamageEvent& e) { return e.damage; });
  env.Class<ActiveAgentFlagStateEvent>("GameLogic.ActiveAgentFlagStateEvent")
      .Property("agentFlagState", [](const ActiveAgentFlagStateEvent& e) { return e.agentFlagState; });
  env.Class<DisactiveAgentFlagState>("GameLogic.DisactiveAgentFlagState")
      .Property("agentFlagState", [](const DisactiveAgentFlagState& e) { return e.agentFlagState; });
  // The target is wrapped in an EntityHandle built at the time of reading, while the ability is
  // returned as its reference yields it.
  env.Class<BeforeReleasableAbilityEvent>("GameLogic.BeforeReleasableAbilityEvent")
      .Property("ability", [](const BeforeReleasableAbilityEvent& e) { return e.ability.Get(); })
      .Property("abilityTarget",
                [](const BeforeReleasableAbilityEvent& e) { return EntityHandle{e.abilityTarget.Get()}; });
}

// The death's timeline as the scripts see it: they may end it or hear its end.
void BindDeathTimeline(platform::lua::LuaEnv& env) {
  // The bound type is the shared handler pointer itself, which can be null. Each getter then
  // answers with false or 0 and the methods do nothing, so a null handler reads as not finished.
  env.Class<HandlerPtr>("GameLogic.TimeLineBehavior.BehaviorHandler")
      .Property("finished", [](const HandlerPtr& h) { return h && h->finished(); })
      .Property("currentTime", [](const HandlerPtr& h) { return h ? h->currentTime() : 0.0f; })
      .Property("loopCount", [](const HandlerPtr& h) { return h ? h->loopCount() : 0; })
      .Property("speed", [](const HandlerPtr& h) { return h ? h->speed() : 0.0f; })
      .Property("isCharging", [](const HandlerPtr& h) { return h && h->isCharging(); })
      .Property("noStopd", [](const HandlerPtr& h) { return h && h->noStopd(); })
      .Method("Finish",
              [](const HandlerPtr& h, bool finish) {
                if (h) h->Finish(finish);
              })
      .Method("AddFinishListener", [](const HandlerPtr& h, LuaFunction f) {
        // The listener is added to the handler's own finish event and receives its bool argument.
        // A missing handler or function adds nothing.
        if (h && f) h->OnFinishEvent.Add(ScriptHandler<bool>(f));
      });
  env.Class<AgentDieEvent>("GameLogic.AgentDieEvent")
      .Property("behavior", [](const AgentDieEvent& e) -> std::optional<HandlerPtr> {
        // A death without a timeline gives nil here, so scripts must test behavior before using
        // it.
        if (!e.behavior) return std::nullopt;
        return e.behavior;
      });
}

void BindChannels(platform::lua::LuaEnv& env) {
  using AgentDispatcher = EventDispatcher<AgentEvent>;
  using WorldAgentDispatcher = EventDispatcher<AgentEvent, AgentEntity>;
  using WorldDispatcher = EventDispatcher<GameWorldEvent>;
  env.Enum<GameWorldEvent>("GameLogic.GameWorldEvent", {{"GameStart", GameWorldEvent::GameStart},
                                                        {"GameOver", GameWorldEvent::GameOver},
                                                        {"AfterCreateAgent", GameWorldEvent::AfterCreateAgent}});
  // These three differ in their key and in what a listener receives: this one and the world's pass
  // the record alone, while the AgentEntity one passes the agent before it.
  BindDispatcher<AgentDispatcher, AgentEvent>(env, "GameLogic.AgentEventDispatcher");
  BindDispatcher<WorldAgentDispatcher, AgentEvent>(env, "GameLogic.AgentEntityEventDispatcher");
  BindDispatcher<WorldDispatcher, GameWorldEvent>(env, "GameLogic.GameWorldEventDispatcher");
  // Keyed by death records; nothing of the battle dispatches on one.
  BindDispatcher<EventDispatcher<AgentDieEvent>, AgentDieEvent>(env, "GameLogic.AgentDieEventDispatcher");
  // An entity's string-keyed events, which serve the scripts.
  BindDispatcher<EventDispatcher<std::string>, std::string>(env, "GameLogic.UserEventDispatcher");
  // There is no setter, so scripts can register on an entity's userEvents but cannot replace it as
  // they can the manager's dispatchers. The reference ends with the entity's life token.
  env.Class<GameEntity>("GameLogic.GameEntity").Property("userEvents", [](GameEntity& e) {
    return FieldRef(&e.userEvents(), ScriptLife(e));
  });
  fw::BindEventBroadcasterWithArg<AgentEntity>(env);
  using Manager = GameWorldEventManager;
  // Scripts may create a manager of their own as well as use the world's. Assigning worldEvent or
  // agentEvent goes through Replace, so a dispatcher that is delivering at that moment raises an
  // error.
  env.Class<Manager>("GameLogic.GameWorldEventManager")
      .Constructor<>()
      .Method("Update", &Manager::Update)
      .Property(
          "worldEvent", [](Manager& m) { return FieldRef(&m.worldEvent, ScriptLife(m)); },
          [](Manager& m, DispatcherRef<WorldDispatcher>& d) { Replace(m.worldEvent, d, ScriptLife(m)); })
      .Property(
          "agentEvent", [](Manager& m) { return FieldRef(&m.agentEvent, ScriptLife(m)); },
          [](Manager& m, DispatcherRef<WorldAgentDispatcher>& d) { Replace(m.agentEvent, d, ScriptLife(m)); })
      .Property("worldEventBroadcaster", [](Manager& m) { return &m.worldEventBroadcaster; })
      .Property("agentEventBroadcaster", [](Manager& m) { return &m.agentEventBroadcaster; });
  env.Class<GameWorld>("GameLogic.GameWorld").StaticProperty("worldEventManager", []() -> Manager* {
    // The active world is looked up on every read, and without one the result is null. A manager a
    // script has stored does not follow a change of world.
    GameWorld* world = GameWorld::activedWorld();
    return world ? &world->worldEventManager() : nullptr;
  });
  env.Class<AgentEventBehavior>("GameLogic.AgentEventBehavior")
      .Property(
          "agentEvent",
          [](AgentEventBehavior& b) -> std::optional<DispatcherRef<AgentDispatcher>> {
            // The dispatcher may be absent: reading then gives nil, while assigning raises an
            // error, since Replace needs an existing object to move the listeners into.
            if (!b.agentEvent) return std::nullopt;
            return FieldRef(b.agentEvent.get(), ScriptLife(b));
          },
          [](AgentEventBehavior& b, DispatcherRef<AgentDispatcher>& d) {
            if (!b.agentEvent) throw std::runtime_error("the agent's event part has no dispatcher");
            Replace(*b.agentEvent, d, ScriptLife(b));
          });
  env.Class<AgentEntity>("GameLogic.AgentEntity").Property("agentEventBroadcaster", [](AgentEntity& a) {
    return &a.agentEventBroadcaster();
  });
}

// The comma fold registers the types one after another in list order.
template <class... R>
void OfferToBuses() {
  (fw::RegisterScriptEventRecord<R>(), ...);
}

}  // namespace

// One list serves both PushEventRecord and the buses, so a record added here becomes known to
// both. It is a macro because the types are pasted as template arguments in two places, and its
// order is the order PushAny tests.
#define GAMELOGIC_EVENT_RECORDS                                                                                   \
  HpChangeEvent, ManaChangeEvent, ArmorChangeEvent, IntValueChangeEvent, GetTreatmentEvent, MakeTreatmentEvent,   \
      KillAgentEvent, AgentRepelEvent, CreateAgentEvent, GameStartEvent, GameOverEvent, GetGoldEvent, AttackEvent, \
      BeAttackEvent, BeforeAttackEvent, BeforeBeAttackEvent, BeforeGetDamageEvent, GetFatalDamageEvent,           \
      AfterMakeDamageEvent, AfterGetDamageEvent, ActiveAgentFlagStateEvent, DisactiveAgentFlagState,              \
      AgentDieEvent, AddBuffEvent, RemoveBuffEvent, ReleasableAbilityEvent, BeforeReleasableAbilityEvent,         \
      FinishReleseAbilityEvent

void PushEventRecord(lua_State* L, const std::any& record) {
  // PushAny leaves the stack untouched when it fails, so nil takes the record's place and the
  // handler's argument positions stay the same. An empty any ends here too.
  if (!PushAny<GAMELOGIC_EVENT_RECORDS>(L, record)) lua_pushnil(L);
}

// Binds the classes and enums into the given environment first, then offers the record types to
// the buses.
void RegisterAgentEventsLua(platform::lua::LuaEnv& env) {
  BindWorldRecords(env);
  BindCombatRecords(env);
  BindDeathTimeline(env);
  BindChannels(env);
  OfferToBuses<GAMELOGIC_EVENT_RECORDS>();
}

#undef GAMELOGIC_EVENT_RECORDS

}  // namespace GameLogic
