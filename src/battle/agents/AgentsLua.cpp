/*
 * Publishes the agent side of the battle to Lua: configs, enums, events, the agent's parts, the
 * agent itself, its manager and the world lookup. RegisterAgentsLua is the entry point and runs
 * the Bind functions below together with the registrations of neighbouring modules. Calls from
 * scripts pass through small lambdas that turn script arguments into native ones, helped by the
 * Stack specialisations for arguments that take more than one form. Calls in the other direction,
 * through the manager's config delegates and the event handlers, go through wrappers around a
 * LuaFunction that turn a script error into a log line or an exception. Agent and character
 * configs handed over by a script are copied, since the collector may free the script's object
 * while the native side still uses the data.
 */
#include "battle/agents/AgentsLua.h"

#include <any>
#include <map>
#include <stdexcept>
#include <memory>
#include <vector>

#include "battle/agents/AbilityEvents.h"
#include "battle/agents/AbilityLua.h"
#include "battle/agents/AgentEventsLua.h"
#include "battle/agents/AgentEntity.h"
#include "battle/agents/AgentManager.h"
#include "battle/agents/AgentStateBehavior.h"
#include "battle/agents/EntityHandleLua.h"
#include "battle/agents/DamageBahavior.h"
#include "battle/agents/DamageRecords.h"
#include "battle/agents/AgentAnimationConfig.h"
#include "presentation/config/AgentRepresentConfig.h"
#include "battle/agents/EntityMovementControl.h"
#include "battle/agents/EntityMovementControlLua.h"
#include "battle/effects/Buff.h"
#include "battle/world/AgentEventBehavior.h"
#include "battle/world/ConfigManager.h"
#include "battle/world/EntityManager.h"
#include "battle/world/GameDebug.h"
#include "battle/world/GameEntityLua.h"
#include "battle/world/GameEntityState.h"
#include "battle/world/GameWorld.h"
#include "framework/data/RecordLua.h"
#include "battle/world/CharactorRepresent.h"
#include "platform/gui/GuiLua.h"

namespace GameLogic {
namespace {
// The second argument of AgentManager.CreateAgent: an npc id or a config.
struct ConfigOrNpc {
  // Read only while config is null; it stays 0 when a config was given.
  std::int32_t npcId = 0;
  // Borrowed from the script for the length of the call, so CreateAgent copies it before an agent
  // may keep it.
  AgentConfig* config = nullptr;
};
// The one argument of AgentEntity.OnEvent: a damage record either way.
struct DamageRecordArg {
  // Both pointers are borrowed from the script's own object and hold for the length of the call.
  // The conversion sets one and leaves the other null.
  const AfterGetDamageEvent* got = nullptr;
  const AfterMakeDamageEvent* made = nullptr;
};
// A record as a script handler gets it: a copy in its script form.
struct ScriptRecord {
  // Borrowed from the dispatcher. Push dereferences it without a null test, so whoever builds a
  // ScriptRecord must set it.
  const std::any* record = nullptr;
};
}  // namespace
}  // namespace GameLogic

namespace platform::lua::detail {

// The three specialisations teach the binding how to move these types across the Lua stack. C++
// wants a specialisation declared before the first use that would instantiate the template, which
// is why the namespace is closed and reopened here, ahead of the Bind functions.
template <>
struct Stack<GameLogic::ConfigOrNpc> {
  // The Lua type of the argument decides the form. Integer 12 gives npcId 12 and a null config;
  // anything that is not an integer is read as an AgentConfig, and a failure of that conversion is
  // the error the script sees.
  static GameLogic::ConfigOrNpc Get(lua_State* L, int index) {
    GameLogic::ConfigOrNpc value;
    // lua_isinteger holds only for numbers stored as integers, so neither 12.0 nor the string "12"
    // counts as an npc id; both go to the config branch.
    if (lua_isinteger(L, index)) {
      value.npcId = Stack<std::int32_t>::Get(L, index);
    } else {
      value.config = Stack<GameLogic::AgentConfig*>::Get(L, index);
    }
    return value;
  }
};

template <>
struct Stack<GameLogic::DamageRecordArg> {
  // Tries the two record types in turn, as nothing cheaper tells them apart here. A
  // ConversionError from the first means "not a damage taken record" and is swallowed; one from
  // the second leaves the function, so an argument of neither type still fails. A normal return
  // therefore has one pointer set.
  static GameLogic::DamageRecordArg Get(lua_State* L, int index) {
    GameLogic::DamageRecordArg value;
    try {
      value.got = &Stack<GameLogic::AfterGetDamageEvent>::Get(L, index);
    } catch (const ConversionError&) {
      value.made = &Stack<GameLogic::AfterMakeDamageEvent>::Get(L, index);
    }
    return value;
  }
};

// There is a Push and no Get: a ScriptRecord goes to a script as a call argument and cannot be
// read back as one.
template <>
struct Stack<GameLogic::ScriptRecord> {
  static void Push(lua_State* L, const GameLogic::ScriptRecord& value) { GameLogic::PushEventRecord(L, *value.record); }
};

}  // namespace platform::lua::detail

namespace GameLogic {
namespace {

using platform::lua::LuaFunction;

// The script functions behind the manager's two delegates. A failing one is
// logged and gives no config.
struct ScriptNpcConfig {
  // Kept by value in the delegate, which lets ScriptFunctionOf hand the same function back when a
  // script reads the property.
  LuaFunction function;
  // A null result has two causes that the caller cannot tell apart: the call failed, which is
  // logged, or the script returned no config, which is not.
  std::shared_ptr<AgentConfig> operator()(std::int32_t npcId) const {
    auto made = function.Call<AgentConfig*>(npcId);
    if (!made.ok()) {
      GameDebug::ErrorLog("GetAgentConfigWithNpcIdDelegate {0}: {1}", npcId, made.error().message);
      return nullptr;
    }
    // The script's object may be collected while the agent lives: the agent gets its own.
    return made.value() ? std::make_shared<AgentConfig>(*made.value()) : nullptr;
  }
};
struct ScriptFillConfig {
  LuaFunction function;
  // Returns the script's own answer, or false when the call failed. The caller cannot tell a
  // refusal from an error except by the log.
  bool operator()(AgentConfig& config, std::int32_t npcId) const {
    // The address is passed so that the script writes into the caller's object. Writes made before
    // an error are not undone here, so after false the config may be partly filled.
    auto filled = function.Call<bool>(&config, npcId);
    if (filled.ok()) return filled.value();
    GameDebug::ErrorLog("FillAgentConfigWithNpcIdDelegate {0}: {1}", npcId, filled.error().message);
    return false;
  }
};

// Recovers the Lua function from a delegate. target gives a pointer only if the stored callable is
// exactly a Wrapper, so an unset delegate, or one set from native code with another callable,
// reads as an empty function instead of failing.
template <class Wrapper, class Fn>
LuaFunction ScriptFunctionOf(const Fn& delegate) {
  const Wrapper* wrapper = delegate.template target<Wrapper>();
  return wrapper ? wrapper->function : LuaFunction();
}

// This overload and the next let one expression take a config field held either as a shared_ptr or
// as an AssetRef; both come out as a shared_ptr.
template <class T>
std::shared_ptr<T> SharedOf(const std::shared_ptr<T>& p) {
  return p;
}
template <class T>
std::shared_ptr<T> SharedOf(const fw::AssetRef<T>& p) {
  return p.shared();
}

// Looked up anew on each call, so a script that reads the property again after a change of world
// gets the new world's manager. Null when no world is active.
AgentManager* ActiveAgentManager() {
  GameWorld* world = GameWorld::activedWorld();
  return world ? world->agentManager() : nullptr;
}

void BindConfigs(platform::lua::LuaEnv& env) {
  // Enum is called once per member with a one-entry list, so this relies on repeated calls under
  // one name adding to the same enum. The same pattern serves the property types and flag states
  // below.
  for (const auto& [name, value] : WeaponTypeMembers()) env.Enum<WeaponType>("GameLogic.WeaponType", {{name, value}});
  env.Class<ArmCategory>("GameLogic.ArmCategory")
      .Property("weaponType", &ArmCategory::weaponType)
      .Method("ToString", [](const ArmCategory& c) { return c.ToString(); });
  // Getters without setters: a script can read a character but cannot change it through these
  // properties.
  env.Class<CharacterConfig>("GameLogic.CharacterConfig")
      .Property("armCategory", [](const CharacterConfig& c) { return c.armCategory; })
      .Property("bodyRadius", [](const CharacterConfig& c) { return c.bodyRadius; });
  env.Class<ArmCategoryConfigAssets>("GameLogic.ArmCategoryConfigAssets")
      // The characters by weapon type.
      .Property("armConfigs",
                [](const ArmCategoryConfigAssets& table) {
                  // Built afresh on every read, so a script that loops over it does better to
                  // fetch it once. Should two entries share a weapon type, the later one in
                  // Entries order replaces the earlier.
                  std::map<std::int32_t, CharacterConfig*> byWeapon;
                  for (const auto& [category, character] : table.armConfigs.Entries()) {
                    // An entry without a character is left out, so its weapon type is missing from
                    // the map rather than present with a null.
                    if (character) byWeapon[static_cast<std::int32_t>(category.weaponType)] = character.get();
                  }
                  return byWeapon;
                })
      .Method("GetAgentUIAsset", [](const ArmCategoryConfigAssets& table, std::int32_t weaponType) {
        // Scripts pass the weapon type as a plain number, the same key that armConfigs uses.
        return table.GetAgentUIAsset(ArmCategory{static_cast<WeaponType>(weaponType)});
      });
  env.Class<ConfigManager>("GameLogic.ConfigManager").StaticProperty("armCategoryConfig", [] {
    // The manager may not exist yet when a script asks; the property then gives null instead of
    // dereferencing it.
    ConfigManager* configs = ConfigManager::Instance();
    return configs ? configs->armCategoryConfig() : nullptr;
  });

  for (const auto& [name, value] : PropertyTypeMembers()) env.Enum<AgentPropertyType>("GameLogic.AgentPropertyType", {{name, value}});
  env.Enum<PropertyCalcType>("GameLogic.PropertyCalcType",
                             {{"Absolute", PropertyCalcType::Absolute}, {"Percentage", PropertyCalcType::Percentage}});
  for (const auto& [name, value] : FlagStateMembers()) env.Enum<AgentFlagState>("GameLogic.AgentFlagState", {{name, value}});

  env.Class<AgentConfig>("GameLogic.AgentConfig")
      .Constructor<>()
      .Property("bodySizeScale", &AgentConfig::bodySizeScale)
      .Property("viewDistance", &AgentConfig::viewDistance)
      .Property(
          "characterConfig", [](const AgentConfig& c) { return c.characterConfig.get(); },
          // A copy: the config must not hold a script's object, which may be collected.
          [](AgentConfig& c, const CharacterConfig* character) {
            // A null character clears the field. The copy is taken at the moment of assignment, so
            // later changes a script makes to its own character's fields do not reach this config;
            // it has to assign again.
            c.characterConfig = character ? std::make_shared<CharacterConfig>(*character) : nullptr;
          })
      .Property("elementAttribute", &AgentConfig::elementAttribute)
      .Property("properties", &AgentConfig::properties)
      .Property("npcType", &AgentConfig::npcType)
      .Property("gender", &AgentConfig::gender)
      .Property("representRes", &AgentConfig::representRes)
      .Property("heroAssetID", &AgentConfig::heroAssetID)
      .Method("AddProperty", &AgentConfig::AddProperty)
      .Method("SetProperty", &AgentConfig::SetProperty);
  env.Class<CreateAgentArg>("GameLogic.CreateAgentArg")
      .Constructor<>()
      .Property("position", &CreateAgentArg::position)
      .Property("rotation", &CreateAgentArg::rotation)
      .Property("camp", &CreateAgentArg::camp)
      .Property("preUltimateAbility", &CreateAgentArg::preUltimateAbility)
      .Property("noRepresent", &CreateAgentArg::noRepresent)
      .Property("disableHpBar", &CreateAgentArg::disableHpBar);
  env.Class<AddPropertyArg>("GameLogic.AddPropertyArg")
      .Constructor<>()
      .Property("calcType", &AddPropertyArg::calcType)
      .Property("propertyType", &AddPropertyArg::propertyType)
      .Property("value", &AddPropertyArg::value);
}

void BindParts(platform::lua::LuaEnv& env) {
  // AddPropertyValue is bound twice under one name. The form with a type and a value returns
  // nothing to the script, while the form with an AddPropertyArg returns what the native call
  // gives. The lambdas pick one native overload each and fix the arguments a script must pass, the
  // default value included.
  env.Class<FightPropertyBehavior>("GameLogic.FightPropertyBehavior")
      .Method("GetProperty", [](const FightPropertyBehavior& t, AgentPropertyType type, float defultValue) {
        return t.GetProperty(type, defultValue);
      })
      .Method("GetPropertyInt", [](const FightPropertyBehavior& t, AgentPropertyType type, std::int32_t defultValue) {
        return t.GetPropertyInt(type, defultValue);
      })
      .Method("GetBaseProperty", [](const FightPropertyBehavior& t, AgentPropertyType type, float defultValue) {
        return t.GetBaseProperty(type, defultValue);
      })
      .Method("SetProperty", &FightPropertyBehavior::SetProperty)
      .Method("AddPropertyValue",
              [](FightPropertyBehavior& t, AgentPropertyType type, float value) { t.AddPropertyValue(type, value); })
      .Method("AddPropertyValue", [](FightPropertyBehavior& t, const AddPropertyArg& arg) { return t.AddPropertyValue(arg); })
      .Method("LockValue", &FightPropertyBehavior::LockValue)
      .Method("UnLockValue", &FightPropertyBehavior::UnLockValue);
  // hp has no setter: a script changes it through SetHp, so the write goes through the behaviour
  // and not straight into the field.
  env.Class<DamageBahavior>("GameLogic.DamageBahavior")
      .Property("hp", [](const DamageBahavior& d) { return d.hp; })
      .Method("SetHp", &DamageBahavior::SetHp)
      .Method("GetHp", &DamageBahavior::GetHp);
  env.Class<GameEntityState>("GameLogic.GameEntityState")
      .Method("GetCamp", &GameEntityState::GetCamp)
      .Method("SetCamp", &GameEntityState::SetCamp)
      .Method("IsSelfCamp", &GameEntityState::IsSelfCamp)
      .Method("IsOhtherCamp", &GameEntityState::IsOhtherCamp);
  // flagStates and userCounter are returned by value, so a script gets the state as it was at the
  // read. Changes go through the methods, such as AddFlagState, RemoveFlagState and SetCounter;
  // isSummoned is the one property here with a setter.
  env.Class<AgentStateBehavior>("GameLogic.AgentStateBehavior")
      .Property("flagStates", [](const AgentStateBehavior& s) { return s.flagStates; })
      .Property(
          "isSummoned", [](const AgentStateBehavior& s) { return s.isSummoned.value(); },
          [](AgentStateBehavior& s, bool summoned) { s.isSummoned = summoned; })
      .Property("nearbyEmptyDirection", [](const AgentStateBehavior& s) { return s.nearbyEmptyDirection; })
      .Property("nearbyEnemyCount", [](AgentStateBehavior& s) { return s.nearbyEnemyCount(); })
      .Property("userCounter",
                [](const AgentStateBehavior& s) {
                  // Copied into an ordered map keyed by name. The native container is untouched by
                  // whatever the script does with the result.
                  return std::map<std::string, std::int32_t>(s.userCounter.begin(), s.userCounter.end());
                })
      .Method("AddCounter", &AgentStateBehavior::AddCounter)
      .Method("AddFlagState", &AgentStateBehavior::AddFlagState)
      .Method("AddMp", &AgentStateBehavior::AddMp)
      .Method("CheackFlagState", &AgentStateBehavior::CheackFlagState)
      .Method("DisableFreeMove", &AgentStateBehavior::DisableFreeMove)
      .Method("Disappear", &AgentStateBehavior::Disappear)
      .Method("EnableFreeMove", &AgentStateBehavior::EnableFreeMove)
      .Method("GetCounter", &AgentStateBehavior::GetCounter)
      .Method("GetHp", &AgentStateBehavior::GetHp)
      .Method("GetHpPercent", &AgentStateBehavior::GetHpPercent)
      .Method("GetMp", &AgentStateBehavior::GetMp)
      .Method("GetMpPercent", &AgentStateBehavior::GetMpPercent)
      .Method("IsDead", &AgentStateBehavior::IsDead)
      .Method("IsDisappeared", &AgentStateBehavior::IsDisappeared)
      .Method("OnLateUpdate", &AgentStateBehavior::OnLateUpdate)
      .Method("ReduceMp", &AgentStateBehavior::ReduceMp)
      .Method("RemoveFlagState", &AgentStateBehavior::RemoveFlagState)
      .Method("SetCounter", &AgentStateBehavior::SetCounter)
      .Method("SetDead", &AgentStateBehavior::SetDead)
      .Method("SetMp", &AgentStateBehavior::SetMp);
}

// A script handler, equal to every other made from the same function, so that
// a removal finds it again.
EventDispatcher<AgentEvent>::UntypedAction ScriptHandler(LuaFunction function) {
  // The key joins the function's identity with its interpreter, so functions from two interpreters
  // never compare equal even if their identities happen to coincide.
  const fw::DelegateKey key{function.identity(), reinterpret_cast<std::uintptr_t>(function.interpreter())};
  // The function is captured by value, so the handler keeps its own handle for as long as the
  // dispatcher holds it, well after the registering call has returned.
  return EventDispatcher<AgentEvent>::UntypedAction::Keyed(key, [function](const std::any& record) {
    // The record is lent for this call alone: ScriptRecord points at the dispatcher's object, and
    // pushing it gives the script a copy it may keep.
    auto called = function.Call(ScriptRecord{&record});
    // The dispatcher logs a failure with the record's type; the script's message goes with it.
    if (!called.ok()) throw std::runtime_error(called.error().message);
  });
}

void BindEvents(platform::lua::LuaEnv& env) {
  // The strings are the names scripts write, spelled exactly as here, so renaming one breaks the
  // scripts that use it. The list's backing array lives as long as this local variable; ids may be
  // passed down but not stored.
  std::initializer_list<std::pair<std::string_view, AgentEvent>> ids = {
      {"None", AgentEvent::None},
      {"BeforeReleseAbility", AgentEvent::BeforeReleseAbility},
      {"ReleseAbility", AgentEvent::ReleseAbility},
      {"BeforeGetHurt", AgentEvent::BeforeGetHurt},
      {"AfterGetDamage", AgentEvent::AfterGetDamage},
      {"Die", AgentEvent::Die},
      {"AfterMakeDamage", AgentEvent::AfterMakeDamage},
      {"HpChagne", AgentEvent::HpChagne},
      {"MakeAttack", AgentEvent::MakeAttack},
      {"GetAttack", AgentEvent::GetAttack},
      {"ArmorValueChange", AgentEvent::ArmorValueChange},
      {"BeforeAttack", AgentEvent::BeforeAttack},
      {"BeforeBeAttack", AgentEvent::BeforeBeAttack},
      {"Kill", AgentEvent::Kill},
      {"GetTreatment", AgentEvent::GetTreatment},
      {"Treatment", AgentEvent::Treatment},
      {"GetFatalDamage", AgentEvent::GetFatalDamage},
      {"FinishReleseAbility", AgentEvent::FinishReleseAbility},
      {"ActiveAgentFlagState", AgentEvent::ActiveAgentFlagState},
      {"DisactiveAgentFlagState", AgentEvent::DisactiveAgentFlagState},
      {"AddBuff", AgentEvent::AddBuff},
      {"RemoveBuff", AgentEvent::RemoveBuff}};
  env.Enum<AgentEvent>("GameLogic.AgentEvent", ids);
  env.Enum<EventDispatcheType>("GameLogic.EventDispatcheType",
                               {{"Asyn", EventDispatcheType::Asyn}, {"Syn", EventDispatcheType::Syn}});
  env.Class<HpChangeEvent>("GameLogic.HpChangeEvent")
      .Constructor<>()
      .Property("oldValue", &HpChangeEvent::oldValue)
      .Property("newValue", &HpChangeEvent::newValue);
  env.Class<ManaChangeEvent>("GameLogic.ManaChangeEvent")
      .Constructor<>()
      .Property("oldValue", &ManaChangeEvent::oldValue)
      .Property("newValue", &ManaChangeEvent::newValue);
  // killer is read and written as a plain agent pointer, while the event itself keeps its own kind
  // of reference to it; an event without a killer gives the script null.
  env.Class<AgentDieEvent>("GameLogic.AgentDieEvent")
      .Constructor<>()
      .Property(
          "killer", [](const AgentDieEvent& e) { return e.killer.Get(); },
          [](AgentDieEvent& e, AgentEntity* killer) { e.killer = killer; });
  // Registering and removing each build a separate handler, and the shared key makes them match.
  // Registering f and later removing f works; removing a new closure with the same body finds
  // nothing, because it is another function. The form without a dispatch type leaves the choice to
  // the native default.
  env.Class<AgentEventBehavior>("GameLogic.AgentEventBehavior")
      .Method("RegsiterLitsener",
              [](AgentEventBehavior& b, AgentEvent id, LuaFunction f) {
                // An empty function registers nothing and raises no error, so the dispatcher never
                // holds a handler that could not be called.
                if (f) b.RegsiterLitsener(id, ScriptHandler(f));
              })
      .Method("RegsiterLitsener",
              [](AgentEventBehavior& b, AgentEvent id, LuaFunction f, EventDispatcheType type) {
                if (f) b.RegsiterLitsener(id, ScriptHandler(f), type);
              })
      .Method("RemoveLitsener",
              [](AgentEventBehavior& b, AgentEvent id, LuaFunction f) { b.RemoveLitsener(id, ScriptHandler(f)); })
      .Method("OnLateUpdate", &AgentEventBehavior::OnLateUpdate);
}

// The push-back curve a script hands to Repel.
void BindRepelCurve(platform::lua::LuaEnv& env) {
  env.Class<SpeedCurve>("GameLogic.SpeedCurve")
      .Constructor<>()
      .Method("AddKey",
              [](SpeedCurve& c, float time, float value, float inTangent, float outTangent) {
                // Keys are appended in call order without sorting, and the integral is not
                // touched. A script adds its keys in order of time and then calls UpdateIntegral.
                c.curve.keys.push_back({time, value, inTangent, outTangent});
              })
      .Method("UpdateIntegral", &SpeedCurve::UpdateIntegral)
      .Property("integral", &SpeedCurve::integral);
  env.Class<CurveMotionConfig>("GameLogic.CurveMotionConfig")
      .Constructor<const SpeedCurve&, float, float>()
      .Property("distance", &CurveMotionConfig::distance)
      .Property("duration", &CurveMotionConfig::duration);
}

void BindAgent(platform::lua::LuaEnv& env) {
  BindRepelCurve(env);
  // Any entity moves; the agents' own getters stand before the entity's.
  env.Class<GameEntity>("GameLogic.GameEntity").Property("movementControl", [](GameEntity& e) {
    return e.movementControl();
  });
  // Parts such as fightProperty, agentState and damageBahavior are handed out as pointers to the
  // live objects, so a script's calls act on the agent itself. agentConfig is a raw pointer taken
  // from a shared one and does not keep the config alive. position, degree and entityId have no
  // setter here.
  env.Class<AgentEntity>("GameLogic.AgentEntity")
      .Base<GameEntity>()
      .Property("entityId", [](const AgentEntity& a) { return a.entityId(); })
      .Property("position", [](const AgentEntity& a) { return a.position(); })
      .Property("agentConfig", [](const AgentEntity& a) { return a.agentConfig().get(); })
      .Property("fightProperty", [](AgentEntity& a) { return &a.fightProperty(); })
      .Property("agentState", [](const AgentEntity& a) { return a.agentState(); })
      .Property("entityState", [](const AgentEntity& a) { return a.entityState(); })
      .Property("damageBahavior", [](const AgentEntity& a) { return a.damageBahavior(); })
      .Property("agentEvent", [](const AgentEntity& a) { return a.agentEvent(); })
      .Property("infiniteViewDistance", &AgentEntity::infiniteViewDistance)
      .Property("degree", [](const AgentEntity& a) { return a.degree(); })
      .Property("armCategory", [](const AgentEntity& a) { return a.GetArmCategory(); })
      .Property("viewDistance", [](const AgentEntity& a) { return a.viewDistance(); })
      .Property("movementControl", [](AgentEntity& a) { return a.movementControl(); })
      // The agent's view component as the presentation bound it; nil without
      // a presentation (headless).
      .Method("GetAgentRepresent",
              [](const AgentEntity& a) {
                CharactorRepresent* represent = a.GetAgentRepresent();
                // A dynamic_cast of null gives null, so an agent without a view passes through and
                // reaches the script as nil.
                auto* component = dynamic_cast<platform::engine::Component*>(represent);
                // Separates "no view" from "a view that is not an engine component". Without this
                // test the second case would also look like nil and hide a wrongly built view.
                if (represent != nullptr && component == nullptr)
                  throw std::runtime_error("the agent's view has no script form");
                return platform::gui::AnyComponent{component};
              })
      .Method("DebugLogProperty", &AgentEntity::DebugLogProperty)
      // Scripts hold no invoke context: the reactions run in the agent's own.
      .Method("HitDown",
              [](AgentEntity& a, float duration, std::int32_t animationPriority) {
                // The script learns only whether a reaction was started: the native result is
                // compared with null and not handed out. The priority arrives as a number and is
                // cast to the enum.
                return a.HitDown(duration, a.agentContext(), static_cast<AnimationPriority>(animationPriority)) !=
                       nullptr;
              })
      .Method("Repel",
              [](AgentEntity& a, float2 direction, const CurveMotionConfig& curveMotion) {
                // The result is converted to its MotionBehavior base, so that is the type the
                // script receives, whatever class Repel returns.
                return static_cast<MotionBehavior*>(a.Repel(direction, curveMotion));
              })
      .Method("Stiff", [](AgentEntity& a, float stiffRate) { a.Stiff(stiffRate, a.agentContext()); })
      .Method("StrikeFly",
              [](AgentEntity& a, float2 direction, float distance) { a.StrikeFly(direction, distance, a.agentContext()); })
      .Method("Die", [](AgentEntity& a) { a.Die(nullptr); })
      .Method("Die", [](AgentEntity& a, AgentEntity* killer) { a.Die(killer); })
      .Method("GetAgentDebugState", &AgentEntity::GetAgentDebugState)
      .Method("GetArmCategory", &AgentEntity::GetArmCategory)
      .Method("GetAttackAgent", [](const AgentEntity& a) { return a.GetAttackAgent(); })
      .Method("GetAttackInterval", &AgentEntity::GetAttackInterval)
      .Method("GetElementAttribute", &AgentEntity::GetElementAttribute)
      .Method("GetMaxHp", &AgentEntity::GetMaxHp)
      .Method("GetMaxMp", &AgentEntity::GetMaxMp)
      .Method("SetBodySizeScale", &AgentEntity::SetBodySizeScale)
      // The scripts keep their config: the agent gets its own copy.
      .Method("InitAgent",
              [](AgentEntity& a, const CreateAgentArg& arg, const AgentConfig* config) {
                // A missing config is passed on as null rather than replaced by a default one, so
                // InitAgent has to deal with that case itself.
                a.InitAgent(arg, config ? std::make_shared<AgentConfig>(*config) : nullptr);
              })
      .Method("OnEvent", [](AgentEntity& a, DamageRecordArg record) {
        // The conversion set one of the two pointers, so one of these lines runs, and the record's
        // type picks the OnEvent overload.
        if (record.got) a.OnEvent(*record.got);
        if (record.made) a.OnEvent(*record.made);
      })
      // The records in use, shared with the agent (nil when it has none).
      .Method("GetAnimationConfig",
              [](const AgentEntity& a) -> fw::AssetRef<AgentAnimationConfig> {
                // The agent's current config wins, then the character's, then an empty reference
                // when there is no agent config or no character. The currentAgentAnimationConfig
                // property differs: it gives the current one alone, without falling back.
                if (a.currentAgentAnimationConfig) return a.currentAgentAnimationConfig;
                const auto& config = a.agentConfig();
                if (!config || !config->characterConfig) return {};
                return SharedOf(config->characterConfig->animationConfig);
              })
      .Method("GetRepresentConfig",
              [](const AgentEntity& a) -> fw::AssetRef<view::AgentRepresentConfig> {
                // The same order of fallback as GetAnimationConfig: the current one, then the
                // character's, then empty.
                if (a.currentRepresentConfig) return a.currentRepresentConfig;
                const auto& config = a.agentConfig();
                if (!config || !config->characterConfig) return {};
                return SharedOf(config->characterConfig->agentRepresentConfig);
              })
      .Property(
          "bodySizeScale", [](const AgentEntity& a) { return a.bodySizeScale; },
          [](AgentEntity& a, float scale) { a.bodySizeScale = scale; })
      .Property(
          "parent", [](const AgentEntity& a) { return EntityHandle{a.parent.Get()}; },
          [](AgentEntity& a, GameEntity* parent) { a.parent = parent; })
      .Property(
          "currentRepresentConfig",
          [](const AgentEntity& a) { return fw::AssetRef<view::AgentRepresentConfig>(a.currentRepresentConfig); },
          [](AgentEntity& a, const fw::AssetRef<view::AgentRepresentConfig>& c) { a.currentRepresentConfig = c.shared(); })
      .Property(
          "currentAgentAnimationConfig",
          [](const AgentEntity& a) { return fw::AssetRef<AgentAnimationConfig>(a.currentAgentAnimationConfig); },
          [](AgentEntity& a, const fw::AssetRef<AgentAnimationConfig>& c) { a.currentAgentAnimationConfig = c.shared(); });
}

void BindManager(platform::lua::LuaEnv& env) {
  env.Class<AgentManager>("GameLogic.AgentManager")
      .Property(
          "GetAgentConfigWithNpcIdDelegate",
          [](const AgentManager& m) { return ScriptFunctionOf<ScriptNpcConfig>(m.GetAgentConfigWithNpcIdDelegate); },
          [](AgentManager& m, LuaFunction f) {
            // Cleared first, so assigning nil leaves the delegate truly empty. Wrapping an empty
            // function instead would give a delegate that tests as set and then fails at each
            // call.
            m.GetAgentConfigWithNpcIdDelegate = nullptr;
            if (f) m.GetAgentConfigWithNpcIdDelegate = ScriptNpcConfig{std::move(f)};
          })
      .Property(
          "FillAgentConfigWithNpcIdDelegate",
          [](const AgentManager& m) { return ScriptFunctionOf<ScriptFillConfig>(m.FillAgentConfigWithNpcIdDelegate); },
          [](AgentManager& m, LuaFunction f) {
            // As above: cleared first, and wrapped only when there is a function to call.
            m.FillAgentConfigWithNpcIdDelegate = nullptr;
            if (f) m.FillAgentConfigWithNpcIdDelegate = ScriptFillConfig{std::move(f)};
          })
      .Method("CreateAgent",
              [](AgentManager& m, const CreateAgentArg& arg, ConfigOrNpc second) -> AgentEntity* {
                // A null config means the script gave an id. CreateAgent(arg, 7) arrives with
                // npcId 7 and config null and takes this path; with a config object the id is
                // ignored.
                if (!second.config) return m.CreateAgent(arg, second.npcId);
                // The script's object may be collected while the agent lives: the agent gets its own.
                return m.CreateAgent(arg, std::make_shared<AgentConfig>(*second.config));
              })
      .Method("GetAgent", [](const AgentManager& m, std::uint32_t id) { return m.GetAgent(id); })
      .Method("GetAllAgentsList", [](const AgentManager& m) { return m.GetAllAgentsList(); })
      .Method("GetAllAgentsInScene", [](const AgentManager& m) { return m.GetAllAgentsInScene(); })
      .Method("GetAgentsWithCamp", [](const AgentManager& m, std::int32_t camp) { return m.GetAgentsWithCamp(camp); })
      .Method("Start", &AgentManager::Start)
      .Method("DisposeManager", &AgentManager::DisposeManager);
  // Both entries are evaluated at the time of the call against the active world, so nothing here
  // holds on to a world that has ended.
  env.Class<GameWorld>("GameLogic.GameWorld")
      .StaticProperty("agentManager", [] { return ActiveAgentManager(); })
      // Any entity of the active world by id, an agent as an agent; nil for none.
      .Function("GetEntity", [](std::uint32_t id) {
        GameWorld* world = GameWorld::activedWorld();
        // The world and its entity manager are both tested before the lookup, since a script may
        // ask before either exists; an empty handle is then pushed.
        return EntityHandle{world && world->entityManager() ? world->entityManager()->GetEntity(id) : nullptr};
      });
}

}  // namespace

// To be called with the environment before scripts use these names. The entity registration comes
// ahead of BindAgent, which adds movementControl to GameLogic.GameEntity and names that class as
// the base of AgentEntity. The record forms come last, after the classes bound by hand; keep that
// in mind when adding a registration.
void RegisterAgentsLua(platform::lua::LuaEnv& env) {
  RegisterGameEntityLua(env);
  BindConfigs(env);
  BindEvents(env);
  BindParts(env);
  BindAgent(env);
  BindManager(env);
  RegisterMovementLua(env);
  RegisterCombatLua(env);
  RegisterAbilityLua(env);
  RegisterAgentEventsLua(env);
  // The authored records; the levels' registration runs it again for its own
  // (a class bound by value later replaces the record's constructor).
  fw::RegisterRecordForms(env);
}

}  // namespace GameLogic
