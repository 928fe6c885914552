// The script bindings of abilities, the release behaviour and the AI. Configs
// reach the scripts as shared references (a script's reference keeps the
// config alive, and the abilities learned from it share it); abilities, the
// release behaviour and the AI as weak handles. Lists are 1-based copies.
#include "battle/agents/AbilityLua.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "battle/agents/AbilityManager.h"
#include "battle/agents/AgentAI.h"
#include "battle/agents/AgentEntity.h"
#include "battle/agents/EntityHandleLua.h"
#include "battle/agents/ReleaseAbilityBehavior.h"
#include "battle/world/GameDataValue.h"
#include "battle/world/ScriptHandler.h"

namespace GameLogic {
namespace {

using ConfigRef = fw::AssetRef<ReleasableAbilityConfigAsset>;
using PassiveConfigRef = fw::AssetRef<PassiveAbilityConfigAsset>;

// What GetReleasableAbility and the index queries give the scripts: one
// ability, a list, or nil.
struct AbilityAnswer {
  // Read only while `list` is null; with both null the script receives nil.
  ReleasableAbility* one = nullptr;
  // Borrowed, not owned. Push copies the elements out as the binding returns, so an answer must
  // not be kept beyond the call that made it.
  const std::vector<ReleasableAbility*>* list = nullptr;
};

// The one argument of GetReleasableAbility: a config or a filter.
struct ConfigOrFilter {
  // Left empty when the argument was a filter. It shares ownership, so the config lives at least
  // as long as this argument does.
  ConfigRef config;
  // Points at the filter object the stack conversion returned and does not own it, so it is good
  // only during the call. Non-null is what marks the argument as a filter.
  const ReleasableAbilityFilter* filter = nullptr;
};

}  // namespace
}  // namespace GameLogic

namespace platform::lua::detail {

// The binder finds a conversion by type, so this specialisation and the next stand ahead of the
// bindings that use them: C++ requires an explicit specialisation to be declared before its first
// use. They sit in the binder's namespace, which is why GameLogic is closed and reopened around
// them.
template <>
struct Stack<GameLogic::AbilityAnswer> {
  static void Push(lua_State* L, const GameLogic::AbilityAnswer& answer) {
    // A list wins over `one`, even an empty one: a script then gets an empty list, not nil.
    if (answer.list != nullptr) {
      Stack<std::vector<GameLogic::ReleasableAbility*>>::Push(L, *answer.list);
    } else {
      Stack<GameLogic::ReleasableAbility*>::Push(L, answer.one);
    }
  }
};

// Only Get is defined, so the type serves as an argument and not as a result; AbilityAnswer is the
// reverse, with only Push.
template <>
struct Stack<GameLogic::ConfigOrFilter> {
  static GameLogic::ConfigOrFilter Get(lua_State* L, int index) {
    GameLogic::ConfigOrFilter value;
    // A filter first: an argument that is neither raises the config's error.
    try {
      value.filter = &Stack<GameLogic::ReleasableAbilityFilter>::Get(L, index);
    } catch (const ConversionError&) {
      // Runs only after the filter conversion threw. A ConversionError raised here is outside the
      // try block, so it leaves Get and reports the argument as a bad config.
      value.config = Stack<GameLogic::ConfigRef>::Get(L, index);
    }
    return value;
  }
};

}  // namespace platform::lua::detail

namespace GameLogic {
namespace {

using platform::lua::LuaFunction;

// A release's target as the value the abilities read it from; none for nil.
GameDataValue TargetValue(AgentEntity* target) {
  // The nil case gives a default-built value instead of one holding a null object. The cast fixes
  // the static type to the engine's base Object, so the choice of GameDataValue constructor does
  // not depend on AgentEntity.
  return target ? GameDataValue(static_cast<platform::engine::Object*>(target)) : GameDataValue();
}

void BindConfigs(platform::lua::LuaEnv& env) {
  env.Enum<ReleasableAbilityType>("GameLogic.ReleasableAbilityType", {{"None", ReleasableAbilityType::None},
                                                                      {"Normal", ReleasableAbilityType::Normal},
                                                                      {"Little", ReleasableAbilityType::Little},
                                                                      {"Ultimate", ReleasableAbilityType::Ultimate}});
  using E = ReleasableAbilityEffectType;
  // The strings are the names scripts use, apart from the C++ enumerators beside them, so changing
  // one breaks the scripts that spell it even though this still compiles.
  env.Enum<E>("GameLogic.ReleasableAbilityEffectType",
              {{"Attack", E::Attack}, {"Treatment", E::Treatment}, {"PossitiveBuff", E::PossitiveBuff},
               {"NagtiveBuff", E::NagtiveBuff}, {"Motion", E::Motion}, {"Control", E::Control},
               {"Summon", E::Summon}, {"SingleTarget", E::SingleTarget}, {"MultyTarget", E::MultyTarget}});
  env.Class<FloatVariable>("GameLogic.FloatVariable").Constructor<>().Property("value", &FloatVariable::value);
  // The ability configs are records (fw::RegisterRecordForms): every field of
  // their field table reads and writes by name.

  env.Class<ReleaseAbilityArg>("GameLogic.ReleaseAbilityArg")
      .Constructor<>()
      .Property("target", &ReleaseAbilityArg::target)
      .Property("position", &ReleaseAbilityArg::position)
      .Property("direction", &ReleaseAbilityArg::direction)
      .Property("radis", &ReleaseAbilityArg::radis);

  // Check answers false for a nil ability, because the filter's own Check takes a reference. With
  // enabelRelease set it also runs the ability's authored conditions, so calling it from a script
  // is more than a comparison of fields. The abilityAsset accessors pass the shared reference by
  // value: a read gives the script its own reference and a write replaces the one in the filter.
  env.Class<ReleasableAbilityFilter>("GameLogic.ReleasableAbilityFilter")
      .Constructor<>()
      .Property("abilityName", &ReleasableAbilityFilter::abilityName)
      .Property(
          "abilityAsset", [](const ReleasableAbilityFilter& f) { return f.abilityAsset; },
          [](ReleasableAbilityFilter& f, ConfigRef asset) { f.abilityAsset = std::move(asset); })
      .Property("abilityType", &ReleasableAbilityFilter::abilityType)
      .Property("enabelRelease", &ReleasableAbilityFilter::enabelRelease)
      .Property("costMana", &ReleasableAbilityFilter::costMana)
      .Method("Check", [](const ReleasableAbilityFilter& f, const ReleasableAbility* a) { return a && f.Check(*a); });
}

// The record holds its target weakly and as a GameEntity, so the result is an entity handle and
// not an agent, and it wraps null once the entity is gone.
EntityHandle TargetAgent(const platform::engine::ObjectRef<GameEntity>& target) { return EntityHandle{target.Get()}; }

// Both records get getters alone and no constructor, so scripts can read an event but neither
// build nor alter one. OnEvent of the release behaviour therefore takes the separate values and
// builds the record itself.
void BindEvents(platform::lua::LuaEnv& env) {
  env.Class<ReleasableAbilityEvent>("GameLogic.ReleasableAbilityEvent")
      .Property("ability", [](const ReleasableAbilityEvent& e) { return e.ability.Get(); })
      .Property("abilityTarget", [](const ReleasableAbilityEvent& e) { return TargetAgent(e.abilityTarget); });
  env.Class<FinishReleseAbilityEvent>("GameLogic.FinishReleseAbilityEvent")
      .Property("ability", [](const FinishReleseAbilityEvent& e) { return e.ability.Get(); })
      .Property("abilityTarget", [](const FinishReleseAbilityEvent& e) { return TargetAgent(e.abilityTarget); })
      .Property("finish", [](const FinishReleseAbilityEvent& e) { return e.finish; });
}

void BindAbilities(platform::lua::LuaEnv& env) {
  // A property given as a single lambda has no setter, so config and lastFinishReleaseTime are
  // read-only to scripts.
  env.Class<ReleasableAbility>("GameLogic.ReleasableAbility")
      .Property("config", [](const ReleasableAbility& a) {
        // The cast drops const but keeps the same shared ownership, so the script holds the very
        // config the ability reads. A field written through it changes for each ability learned
        // from that config.
        return ConfigRef(std::const_pointer_cast<ReleasableAbilityConfigAsset>(a.config()));
      })
      .Property("disableRelease", &ReleasableAbility::disableRelease)
      .Property("releasablePriority", &ReleasableAbility::releasablePriority)
      .Property("isReleasing", &ReleasableAbility::isReleasing)
      .Property("lastReleaseTime", &ReleasableAbility::lastReleaseTime)
      .Property("lastFinishReleaseTime", [](const ReleasableAbility& a) { return a.lastFinishReleaseTime; })
      .Method("AddFinishReleaseListener",
              [](ReleasableAbility& a, LuaFunction f) {
                // Nil is ignored when adding. Removal wraps its function in a new handler, so it
                // relies on handlers comparing by the function inside: a script has to pass the
                // same function value it added, since a new closure with the same body is a
                // different one.
                if (f) a.OnFinishReleaseEvent.Add(ScriptHandler<bool>(f));
              })
      .Method("RemoveFinishReleaseListener",
              [](ReleasableAbility& a, LuaFunction f) { a.OnFinishReleaseEvent.Remove(ScriptHandler<bool>(f)); })
      .Method("EnableRelese", &ReleasableAbility::EnableRelese)
      .Method("GetManaCost", &ReleasableAbility::GetManaCost)
      .Method("IsEnableRelese", [](const ReleasableAbility& a) { return a.IsEnableRelese(); })
      .Method("ReleseAbility",
              [](ReleasableAbility& a, AgentEntity* target, const ReleaseAbilityArg& arg) {
                // Goes straight to the ability, not through the agent's release behaviour, and
                // returns nothing to the script. The ReleseAbility of the behaviour, bound further
                // down, does return its result.
                a.ReleseAbility(TargetValue(target), nullptr, arg);
              })
      .Method("StopReleseAbility", &ReleasableAbility::StopReleseAbility)
      .Method("TryReleaseAbility", &ReleasableAbility::TryReleaseAbility);
  // `actived` can only be read here; scripts change the state through Active and DisActive, so the
  // ability's own code runs with the change.
  env.Class<PassiveAbility>("GameLogic.PassiveAbility")
      .Property("config", [](const PassiveAbility& p) {
        return PassiveConfigRef(std::const_pointer_cast<PassiveAbilityConfigAsset>(p.config()));
      })
      .Property("actived", [](const PassiveAbility& p) { return p.actived; })
      .Method("Active", &PassiveAbility::Active)
      .Method("DisActive", &PassiveAbility::DisActive);
}

// Takes a pointer because a lookup by name or type may have no list to give. Null then reaches the
// script as nil, so a script must test the result before walking it.
AbilityAnswer Indexed(const std::vector<ReleasableAbility*>* list) { return AbilityAnswer{nullptr, list}; }

void BindManager(platform::lua::LuaEnv& env) {
  // Both Learn methods pass on the shared pointer inside the script's reference, so the config can
  // outlive that reference. What the manager returns goes back to the script.
  env.Class<AbilityManager>("GameLogic.AbilityManager")
      .Property("disablePassiveAbility", [](const AbilityManager& m) { return m.disablePassiveAbility; })
      .Method("LearnReleasableAbility",
              [](AbilityManager& m, const ConfigRef& c) { return m.LearnReleasableAbility(c.shared()); })
      .Method("LearnPassiveAbility",
              [](AbilityManager& m, const PassiveConfigRef& c) { return m.LearnPassiveAbility(c.shared()); })
      .Method("GetReleasableAbility",
              [](const AbilityManager& m, ConfigOrFilter which) {
                // The filter query returns a reference, so its address can be taken without a copy
                // here, and the answer is always a list, never nil. The copy for the script is
                // made in Push, before the script can make another query.
                if (which.filter != nullptr) return Indexed(&m.GetReleasableAbility(*which.filter));
                // A config names a single ability, so this branch fills `one`. An empty reference
                // skips the lookup and answers nil.
                return AbilityAnswer{which.config ? m.GetReleasableAbility(which.config.get()) : nullptr, nullptr};
              })
      .Method("GetReleasableAbilityWithName",
              [](const AbilityManager& m, const std::string& name) { return Indexed(m.GetReleasableAbilityWithName(name)); })
      .Method("GetReleasableAbilityWithType",
              [](const AbilityManager& m, ReleasableAbilityType type) {
                return Indexed(m.GetReleasableAbilityWithType(type));
              })
      .Method("GetAllReleasableAbility", [](const AbilityManager& m) { return m.GetAllReleasableAbility(); })
      .Method("GetAllPassiveAbility", [](const AbilityManager& m) { return m.GetAllPassiveAbility(); })
      .Method("RemoveReleasableAbility", [](AbilityManager& m, ReleasableAbility* a) { m.RemoveReleasableAbility(a); })
      .Method("RemoveAllAbilities", &AbilityManager::RemoveAllAbilities)
      .Method("DisablePassiveAbility", &AbilityManager::DisablePassiveAbility);
}

void BindDecisions(platform::lua::LuaEnv& env) {
  // releaseAbilityArg is returned by value, so a script that edits its fields changes only its own
  // copy; to use other values it passes an argument to ReleseAbility or TryReleaseAbility.
  // IsEnableRelese and TryReleaseAbility are each bound twice under one name, and a lambda per
  // form pins down which call each set of arguments makes.
  env.Class<ReleaseAbilityBehavior>("GameLogic.ReleaseAbilityBehavior")
      .Property("currentReleasableAbility", [](const ReleaseAbilityBehavior& b) { return b.currentReleasableAbility(); })
      .Property("currentTryAbility", [](const ReleaseAbilityBehavior& b) { return b.currentTryAbility(); })
      .Property("releaseAbilityArg", [](const ReleaseAbilityBehavior& b) { return b.releaseAbilityArg; })
      .Property("tryReleaseTarget", [](const ReleaseAbilityBehavior& b) { return b.tryReleaseTarget(); })
      .Property("isCharging", &ReleaseAbilityBehavior::isCharging)
      .Property("isEnableReleaseUltimateAbility", &ReleaseAbilityBehavior::isEnableReleaseUltimateAbility)
      .Property(
          "lockedEnemy", [](const ReleaseAbilityBehavior& b) { return b.lockedEnemy.Get(); },
          [](ReleaseAbilityBehavior& b, AgentEntity* enemy) { b.lockedEnemy = enemy; })
      .Property("noReleaseManaCostCount", &ReleaseAbilityBehavior::noReleaseManaCostCount)
      .Property("preUltimateAbility", &ReleaseAbilityBehavior::preUltimateAbility)
      .Method("AddReleaseStateChangeEvent",
              [](ReleaseAbilityBehavior& b, LuaFunction f) {
                // The handler carries no arguments, so a listener learns only that the state
                // changed and has to read the new one from the behaviour. Nil and removal work as
                // for the ability's finish listeners.
                if (f) b.ReleaseStateChangeEvent.Add(ScriptHandler<>(f));
              })
      .Method("RemoveReleaseStateChangeEvent",
              [](ReleaseAbilityBehavior& b, LuaFunction f) { b.ReleaseStateChangeEvent.Remove(ScriptHandler<>(f)); })
      .Method("ClearCurrentTryAbility", &ReleaseAbilityBehavior::ClearCurrentTryAbility)
      .Method("DoAIBehavior", &ReleaseAbilityBehavior::DoAIBehavior)
      .Method("FindTarget", [](ReleaseAbilityBehavior& b, const ReleasableAbility* a) { return b.FindTarget(a); })
      // A copy of the shared result.
      .Method("GetAbilityToRelease",
              [](ReleaseAbilityBehavior& b, std::vector<ReleasableAbility*> list) {
                // The list came in by value, so erasing touches neither the script's table nor a
                // shared list. Null entries go before the behaviour sees them and the order of the
                // rest is kept: a, null, b becomes a, b. A list of nothing but nulls is passed on
                // empty.
                std::erase(list, nullptr);
                return b.GetAbilityToRelease(list);
              })
      .Method("IsEnableRelese", [](const ReleaseAbilityBehavior& b) { return b.IsEnableRelese(); })
      .Method("IsEnableRelese", [](const ReleaseAbilityBehavior& b, const ReleasableAbility* a) {
        return b.IsEnableRelese(a);
      })
      .Method("IsReleasingAbility", &ReleaseAbilityBehavior::IsReleasingAbility)
      .Method("OnEvent",
              [](ReleaseAbilityBehavior& b, ReleasableAbility* a, bool finish) {
                // Builds the finish record by hand with no target, so code handling it reads
                // abilityTarget as absent whatever the release was aimed at.
                b.OnEvent(FinishReleseAbilityEvent{a, nullptr, finish});
              })
      .Method("ReleseAbility",
              [](ReleaseAbilityBehavior& b, ReleasableAbility* a, AgentEntity* target, const ReleaseAbilityArg& arg) {
                // The target is wrapped as a data value here, while both forms of
                // TryReleaseAbility take the agent pointer itself.
                return b.ReleseAbility(a, TargetValue(target), arg);
              })
      .Method("StopCurrentRelesingAbility", &ReleaseAbilityBehavior::StopCurrentRelesingAbility)
      .Method("TryReleaseAbility",
              [](ReleaseAbilityBehavior& b, ReleasableAbility* a, AgentEntity* target) {
                return b.TryReleaseAbility(a, target);
              })
      .Method("TryReleaseAbility",
              [](ReleaseAbilityBehavior& b, ReleasableAbility* a, AgentEntity* target, const ReleaseAbilityArg& arg) {
                return b.TryReleaseAbility(a, target, arg);
              });
  env.Class<AgentAI>("GameLogic.AgentAI")
      .Property("Active", &AgentAI::Active)
      .Method("DoAIBehavior", [](AgentAI& ai) { return ai.DoAIBehavior(); });
  // The getter casts at run time, so an installed behaviour that is not a ReleaseAbilityBehavior
  // reads as nil, which does not mean that none is set. Active and DoAIBehavior come from the
  // AgentAI binding through Base.
  env.Class<CommonBattleAI>("GameLogic.CommonBattleAI")
      .Base<AgentAI>()
      .Property("autoReleaseUltimateAbility", &CommonBattleAI::autoReleaseUltimateAbility)
      .Property("stopReleaseAbility", &CommonBattleAI::stopReleaseAbility)
      .Property(
          "releaseAbilityAIBehavior",
          [](const CommonBattleAI& ai) { return dynamic_cast<ReleaseAbilityBehavior*>(ai.releaseAbilityAIBehavior()); },
          [](CommonBattleAI& ai, ReleaseAbilityBehavior* behavior) { ai.SetReleaseAbilityAIBehavior(behavior); });
  // agentAI is narrowed in the same way: an agent whose AI is not a CommonBattleAI shows nil to
  // scripts. All three properties are read-only.
  env.Class<AgentEntity>("GameLogic.AgentEntity")
      .Property("abilityManager", [](const AgentEntity& a) { return a.abilityManager(); })
      .Property("releaseAbilityBehavior", [](const AgentEntity& a) { return a.releaseAbilityBehavior(); })
      .Property("agentAI", [](const AgentEntity& a) { return dynamic_cast<CommonBattleAI*>(a.agentAI()); });
}

}  // namespace

// Goes from plain values to the objects that use them: configs, filters and arguments first, then
// events, abilities, the manager and last the behaviour and AI, whose methods take or return the
// earlier types.
void RegisterAbilityLua(platform::lua::LuaEnv& env) {
  BindConfigs(env);
  BindEvents(env);
  BindAbilities(env);
  BindManager(env);
  BindDecisions(env);
}

}  // namespace GameLogic
