/*
 * Puts effects, buffs, camp effects and config loading within reach of Lua by registering classes,
 * properties, methods and enumerations on an interpreter. One entry point runs four binders in
 * turn. The bindings are mostly small lambdas that unwrap the script's reference, often turn nil
 * into a no-op or a nil result, and forward to the C++ object. Loads answer through a script
 * callback that is handed whichever kind of asset arrived, and level assets go through a function
 * kept in a process-wide slot that another module fills.
 */
#include "battle/effects/EffectsLua.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "battle/agents/AgentEntity.h"
#include "battle/agents/ReleasableAbility.h"
#include "battle/effects/BuffManager.h"
#include "battle/effects/CampEffect.h"
#include "battle/effects/EffectHandle.h"
#include "battle/effects/EffectManager.h"
#include "battle/world/GameEntityLua.h"
#include "battle/world/ConfigManager.h"
#include "battle/world/GameDebug.h"
#include "battle/world/GameWorld.h"
#include "battle/world/SceneConfigAsset.h"

namespace GameLogic {
namespace {

using platform::lua::LuaFunction;
using EffectConfigRef = fw::AssetRef<EntityEffectConfig>;
using BuffConfigRef = fw::AssetRef<BuffConfigAsset>;
using HandleRef = std::shared_ptr<EffectHandle>;
using CampConfigRef = fw::AssetRef<CampEffectConfig>;
using ActionAssetRef = fw::AssetRef<RunableActionAsset>;

// The slot is a function-local static, built on first use, so the setter and the loader can reach
// it in whichever order they run. It starts empty, which is why the loader tests it before calling
// it.
LevelAssetFace& LevelFace() {
  static LevelAssetFace face;
  return face;
}

// Handles are bound as shared_ptr values, so a script variable keeps the handle object alive even
// after its manager has unlisted it. The lambdas therefore test the reference and leave it to
// isActived to tell whether the effect still runs.
void BindEffects(platform::lua::LuaEnv& env) {
  // A record (fw::RegisterRecordForms); `effect:IsValid()` calls this with the record.
  env.Class<EffectConfigRef>("GameLogic.EntityEffectConfig")
      .Function("IsValid", [](const EffectConfigRef& c) { return c && c->IsValid(); });
  // A script can build one of these itself and choose its effect. Writing the property changes
  // which config the asset refers to; the contents of that config are untouched.
  env.Class<EffectConfigAsset>("GameLogic.EffectConfigAsset")
      .Constructor<>()
      .Property(
          "effect", [](const EffectConfigAsset& a) { return a.effect; },
          [](EffectConfigAsset& a, EffectConfigRef effect) { a.effect = std::move(effect); });
  // An empty reference reads as not active instead of being dereferenced.
  env.Class<HandleRef>("GameLogic.EffectHandle")
      .Property("isActived", [](const HandleRef& h) { return h && h->isActived; })
      .Method("Remove", [](const HandleRef& h) {
        if (h) h->Remove();
      });
  // An entity's effects. Scripts hold no invoke context: an effect activated
  // here runs in the host agent's own context, or the world's for another entity.
  env.Class<EffectManager>("GameLogic.EffectManager")
      .Property("hostEntity", [](const EffectManager& m) { return m.hostEntity(); })
      .Property("destroied", [](const EffectManager& m) { return m.destroied(); })
      .Property("Count", [](const EffectManager& m) { return m.Count(); })
      .Method("GetEffectCount", [](const EffectManager& m, const EffectConfigRef& c) { return m.GetEffectCount(c.get()); })
      .Method("DisableAllEffects", &EffectManager::DisableAllEffects)
      .Method("RemoveEffect", [](EffectManager& m, const HandleRef& h) { return h && m.RemoveEffect(h.get()); });
  RegisterScriptBehavior<EffectManager>(env, "GameLogic.EffectManager");
  // Attached on first use; nil once the entity is disposed.
  env.Class<GameEntity>("GameLogic.GameEntity").Property("buffEffectManager", [](GameEntity& e) {
    return e.buffEffectManager();
  });
  env.Class<AgentEntity>("GameLogic.AgentEntity")
      .Property("buffManager", [](AgentEntity& a) { return a.buffManager(); })
      // Nil when the agent can carry no effect.
      .Method("AddAgentEffect", [](AgentEntity& a, const EffectConfigRef& config) -> std::unique_ptr<HandleRef> {
        // A nil config never reaches the agent, so it gives the same nil result as a refused
        // activation.
        HandleRef handle = config ? a.AddAgentEffect(config.shared()) : nullptr;
        // The outer unique_ptr supplies a null that the binding can return as nil. A HandleRef
        // holding null would still be an object of the bound class.
        return handle ? std::make_unique<HandleRef>(std::move(handle)) : nullptr;
      });
}

// Buffs cross to scripts as plain pointers, unlike effect handles, so these bindings give a script
// no share in a buff's ownership.
void BindBuffs(platform::lua::LuaEnv& env) {
  env.Enum<BuffType>("GameLogic.BuffType",
                     {{"Property", BuffType::Property}, {"Control", BuffType::Control}, {"Root", BuffType::Root}});
  // The strings are the names scripts use, so their spelling is part of the script interface. An
  // enumerator can be renamed in C++ without touching scripts as long as its string stays the
  // same.
  env.Enum<BuffEffectType>("GameLogic.BuffEffectType", {{"None", BuffEffectType::None},
                                                        {"Positive", BuffEffectType::Positive},
                                                        {"Nagtive", BuffEffectType::Nagtive}});
  // BuffConfigAsset is a record: its fields read and write by name.
  env.Class<BuffFilter>("GameLogic.BuffFilter")
      .Constructor<>()
      .Property("buffType", &BuffFilter::buffType)
      .Property("buffEffectType", &BuffFilter::buffEffectType)
      .Property("name", &BuffFilter::name)
      .Property("buffs", &BuffFilter::buffs)
      .Method("IsMatch", [](const BuffFilter& f, const BuffConfigRef& c) { return c && f.IsMatch(*c); });
  // The config is wrapped in a new reference to the same object, not copied, so GetBuffCount and
  // IsMatch can be given it and still recognise the config by identity.
  env.Class<Buff>("GameLogic.Buff")
      .Property("buffConfig", [](const Buff& b) { return BuffConfigRef(b.buffConfig()); })
      .Property("hostAgent", [](const Buff& b) { return b.hostAgent(); })
      .Property("isActived", [](const Buff& b) { return b.isActived(); })
      .Method("GetLeftTime", &Buff::GetLeftTime)
      .Method("Remove", &Buff::Remove);
  env.Class<AddBuffEvent>("GameLogic.AddBuffEvent").Property("buff", [](const AddBuffEvent& e) { return e.buff.get(); });
  env.Class<RemoveBuffEvent>("GameLogic.RemoveBuffEvent")
      .Property("buff", [](const RemoveBuffEvent& e) { return e.buff.get(); });
  env.Class<BuffManager>("GameLogic.BuffManager")
      // In the carrier's own context; nil when refused or refreshed.
      .Method("AddBuff",
              [](BuffManager& m, const BuffConfigRef& config, float duration) -> Buff* {
                AgentEntity* host = m.hostAgent();
                // The host is needed for its context, which is dereferenced below, so a manager
                // without one refuses before a buff is made.
                if (!config || host == nullptr) return nullptr;
                return m.AddBuff(config.shared(), duration, host->agentContext()).get();
              })
      .Method("GetBuffCount", [](const BuffManager& m, const BuffConfigRef& c) { return m.GetBuffCount(c.get()); })
      .Method("GetBuffByName", &BuffManager::GetBuffByName)
      .Method("RemoveAllBuffs", &BuffManager::RemoveAllBuffs);
}

// An authored buff, effect, camp effect, level, ability, scene, action set or character asset reaches the script's
// function; any other kind, or a load that fails, reaches it as nil.
void BindLoad(platform::lua::LuaEnv& env) {
  // The script names only an address, not a kind. The load asks for the common base class, and the
  // asset's real type is found afterwards.
  env.Class<ConfigManager>("GameLogic.ConfigManager")
      .Function("LoadConfig", [](const std::string& address, LuaFunction callback) {
        // Address and callback are captured by value, so the completion handler does not depend on
        // the parameters of this call still existing when it runs.
        ConfigManager::LoadConfig<fw::AssetRef<GameConfigAsset>>(
            address, [address, callback](const fw::AssetRef<GameConfigAsset>& loaded) {
              if (!callback) return;
              platform::lua::LuaResult<void> called;
              // The casts are tried in order and the first match wins. A null asset fails each
              // cast and falls to the last branch, but on its way it is also offered to the level
              // face, so a face has to accept null and answer false.
              if (auto buff = std::dynamic_pointer_cast<BuffConfigAsset>(loaded.shared())) {
                called = callback.Call(BuffConfigRef(buff));
              } else if (auto effect = std::dynamic_pointer_cast<EffectConfigAsset>(loaded.shared())) {
                // The asset object itself is passed here, as with the scene and the character
                // below. The identity that matters to the battle is that of the effect reference
                // inside it.
                called = callback.Call(*effect);
              } else if (auto camp = std::dynamic_pointer_cast<CampEffectConfig>(loaded.shared())) {
                called = callback.Call(CampConfigRef(camp));
              } else if (LevelFace() && LevelFace()(loaded.shared(), callback, called)) {
                // A level, handed over by the levels' face.
              } else if (auto ability = std::dynamic_pointer_cast<ReleasableAbilityConfigAsset>(loaded.shared())) {
                called = callback.Call(fw::AssetRef<ReleasableAbilityConfigAsset>(ability));
              } else if (auto scene = std::dynamic_pointer_cast<SceneConfigAsset>(loaded.shared())) {
                called = callback.Call(*scene);
              } else if (auto actions = std::dynamic_pointer_cast<RunableActionAsset>(loaded.shared())) {
                called = callback.Call(ActionAssetRef(actions));
              } else if (auto character = std::dynamic_pointer_cast<CharacterConfig>(loaded.shared())) {
                called = callback.Call(*character);
              } else {
                // Called with no argument, since a Lua function reads a missing parameter as nil.
                called = callback.Call();
              }
              // A script error comes back as a result and is logged with the address, so it does
              // not escape into the loader. The level face writes to the same variable, which
              // means its failures are reported here too.
              if (!called.ok()) GameDebug::ErrorLog("ConfigManager.LoadConfig {0}: {1}", address, called.error().message);
            });
      });
}

// There is no nil check here: the adders that use this are called for an empty reference as well.
// AddCampEffect checks first because it has to dereference its config.
CampEffect::EffectPtr EffectOf(const EffectConfigRef& config) { return config.shared(); }

// The camp's state is read-only to the scripts: they change it through its operations.
void BindCampEffects(platform::lua::LuaEnv& env) {
  env.Enum<CmapEffectType>("GameLogic.CmapEffectType",
                           {{"GameStarEffect", CmapEffectType::GameStarEffect},
                            {"SefCampEffect", CmapEffectType::SefCampEffect},
                            {"EnemyCampEffect", CmapEffectType::EnemyCampEffect},
                            {"FirstRealeseUltimateAbilityEffect", CmapEffectType::FirstRealeseUltimateAbilityEffect},
                            {"FirstGetFatalHurtEffect", CmapEffectType::FirstGetFatalHurtEffect}});
  env.Class<CampEffect>("GameLogic.CampEffect")
      .Property("firstAgentGetFatalHurt", [](const CampEffect& c) { return c.firstAgentGetFatalHurt; })
      .Property("firstAgentRealeseUltimateAbility",
                [](const CampEffect& c) { return c.firstAgentRealeseUltimateAbility; })
      .Method("AddCampEffect",
              [](CampEffect& c, const CampConfigRef& config) {
                // The camp takes the config by reference, so nil has to stop here.
                if (config) c.AddCampEffect(*config);
              })
      .Method("AddStartGameCampEffect", [](CampEffect& c, const EffectConfigRef& effect,
                                           float duration) { c.AddStartGameCampEffect(EffectOf(effect), duration); })
      .Method("AddSelfCampEffect", [](CampEffect& c, const EffectConfigRef& e) { c.AddSelfCampEffect(EffectOf(e)); })
      .Method("AddEnemyCampEffect", [](CampEffect& c, const EffectConfigRef& e) { c.AddEnemyCampEffect(EffectOf(e)); })
      .Method("AddFirstGetFatalHurtCampEffect",
              [](CampEffect& c, const EffectConfigRef& e) { c.AddFirstGetFatalHurtCampEffect(EffectOf(e)); })
      .Method("AddFirstRealeseUltimateAbilityCampEffect",
              [](CampEffect& c, const EffectConfigRef& e) { c.AddFirstRealeseUltimateAbilityCampEffect(EffectOf(e)); })
      .Method("ReleseAbility", &CampEffect::ReleseAbility)
      // The asset's action set, shared with it; nil files an absent ability.
      .Method("AddAbility",
              [](CampEffect& c, const ActionAssetRef& asset) {
                std::shared_ptr<const ActionSetConfig> set;
                // This is the aliasing constructor of shared_ptr: the pointer is to the action
                // member, while the ownership counted is that of the whole asset. Holding the set
                // keeps the asset loaded, and no copy of the actions is made.
                if (asset) set = std::shared_ptr<const ActionSetConfig>(asset.shared(), &asset->action);
                return c.AddAbility(std::move(set));
              })
      // The changes are read by index, 1 to n; nil or an empty list files nothing.
      .Method("CreatCumulativeCampDamageToAddPropertiesEffect",
              [](CampEffect& c, std::int32_t damage, std::optional<std::vector<AddPropertyArg>> addProperties) {
                // A nil list arrives as an empty optional, which is what tells it apart from a
                // list and skips the call.
                if (addProperties) c.CreatCumulativeCampDamageToAddPropertiesEffect(damage, *addProperties);
              })
      // Live agents only: a destroyed one would leave a hole in the list.
      .Method("GetAgentEntities", [](CampEffect& c) {
        // The list is built anew on each call, so a script may add or remove agents while walking
        // it without disturbing the camp's own collection.
        std::vector<AgentEntity*> agents;
        for (auto e = c.GetAgentEntities().GetEnumerator(); e.MoveNext();) {
          // Entries that do not resolve to a live agent are skipped, which keeps the indexes
          // contiguous. With agents A, a destroyed one and C, the script gets A at 1 and C at 2; a
          // nil at 2 would make the length of the Lua table unreliable.
          if (AgentEntity* agent = CampEffect::LiveAgent(e.Current().Value)) agents.push_back(agent);
        }
        return agents;
      });
  env.Class<GameWorld>("GameLogic.GameWorld")
      .Function("AddCampEffect", [](std::int32_t campId, const CampConfigRef& config) {
        // The world is looked up at the time of the call, so the effect goes to whichever battle
        // is active then. With no active world, or a nil config, the call does nothing and raises
        // no error.
        GameWorld* world = GameWorld::activedWorld();
        if (world == nullptr || !config) return;
        world->AddCampEffect(campId, *config);
      });
}

}  // namespace

// Replaces the face set before. The loader reads the slot when an asset arrives, so a new face
// also serves loads already under way, and an empty function sends level assets on to the later
// branches.
void SetLevelAssetFace(LevelAssetFace face) { LevelFace() = std::move(face); }

// The bindings belong to the interpreter passed in, but the level face is process-wide and so is
// shared by every interpreter registered here. It may be set before or after this call.
void RegisterEffectsLua(platform::lua::LuaEnv& env) {
  BindEffects(env);
  BindBuffs(env);
  BindLoad(env);
  BindCampEffects(env);
}

}  // namespace GameLogic
