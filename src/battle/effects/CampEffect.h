// A camp of a battle: its own invisible entity ("CampEntity", of the camp), on
// which camp-wide effects live, a root context for them, the effects the camp
// gives its own agents, enemy agents, its first ultimate releaser and its first
// agent about to take a fatal damage, its abilities, its gold and the registry
// of its agents. A level keeps one per camp met and owns it; one made by the
// scripts belongs to them. The entity belongs to the world's entity manager and
// agents to theirs: both are held weakly. The camp listens to the world it was
// made in until it goes; one made without a world stays inert. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "battle/actions/ActionContextData.h"
#include "battle/context/RunableAction.h"
#include "battle/agents/FightPropertyBehavior.h"
#include "config/GameConfigAsset.h"
#include "battle/effects/EffectConfig.h"
#include "battle/context/InvokeContext.h"
#include "battle/world/EventRecords.h"
#include "battle/world/GameEntity.h"
#include "framework/containers/OrderDictionary.h"
#include "platform/engine/Object.h"
#include "platform/lua/ScriptObject.h"

namespace GameLogic {

class AgentEntity;
class GameWorld;
struct AfterGetDamageEvent;
struct AfterMakeDamageEvent;
struct GetFatalDamageEvent;
struct ReleasableAbilityEvent;

enum class CmapEffectType : std::int32_t {
  GameStarEffect = 0,
  SefCampEffect = 1,
  EnemyCampEffect = 2,
  FirstRealeseUltimateAbilityEffect = 3,
  FirstGetFatalHurtEffect = 4,
};

// One authored camp effect and the list it is filed in.
class CampEffectConfig : public GameConfigAsset, public platform::lua::ScriptObject {
 public:
  CmapEffectType cmapEffectType = CmapEffectType::GameStarEffect;
  // Seconds; read only for start effects, 0 or less lasting for good.
  float effectDuration = 0.0f;
  fw::AssetRef<EntityEffectConfig> effect;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("cmapEffectType", self.cmapEffectType);
    v("effectDuration", self.effectDuration);
    v("effect", self.effect);
  }
};

class CampEffect : public platform::lua::ScriptObject {
 public:
  using EffectPtr = std::shared_ptr<const EntityEffectConfig>;
  // Entity id to agent, in the order the agents joined. Never shrinks: a
  // destroyed agent stays listed and reads as null.
  using AgentRegistry = fw::OrderDictionary<std::uint32_t, AgentRef>;

  // In `world`, whose level files the camp. Without a world: an error entry,
  // and a camp that does nothing but count gold.
  CampEffect(GameWorld* world, std::int32_t campId);
  ~CampEffect();
  CampEffect(const CampEffect&) = delete;
  CampEffect& operator=(const CampEffect&) = delete;

  // Files the config's effect in the list its type names; other types are ignored.
  void AddCampEffect(const CampEffectConfig& config);
  void AddStartGameCampEffect(EffectPtr effect, float duration);
  void AddSelfCampEffect(EffectPtr effect);
  void AddEnemyCampEffect(EffectPtr effect);
  void AddFirstRealeseUltimateAbilityCampEffect(EffectPtr effect);
  void AddFirstGetFatalHurtCampEffect(EffectPtr effect);
  // The ability's index; -1, filing nothing, on a camp made without a world.
  std::int32_t AddAbility(std::shared_ptr<const ActionSetConfig> action);
  // Runs the ability in a child of the camp's context; nothing for an index
  // out of range or an absent entry.
  void ReleseAbility(std::int32_t index, const ReleaseAbilityArg& arg);
  // Adds to the gold (a negative value spends) and tells the world bus.
  void AddGold(std::int32_t addition);
  // The registry, made from the world's agents of the camp on first use;
  // empty on a camp made without a world.
  const AgentRegistry& GetAgentEntities();
  // The registered agent while it exists and is not destroyed; null otherwise.
  static AgentEntity* LiveAgent(const AgentRef& agent);
  // The action that adds each given change, with its constant amount, to the
  // context's current target: what the camp's cumulative damage rule runs.
  static RunableActionList AddPropertiesActionList(const std::vector<AddPropertyArg>& addProperties);
  // From game start, once the camp's agents have taken `damage` hit points in
  // total, adds the changes to the agent whose damage crossed the total; nothing
  // for a total of 0 or less or no changes.
  void CreatCumulativeCampDamageToAddPropertiesEffect(std::int32_t damage, const std::vector<AddPropertyArg>& addProperties);

  std::uint32_t firstAgentRealeseUltimateAbility = GameEntity::Empty;
  std::uint32_t firstAgentGetFatalHurt = GameEntity::Empty;
  std::int32_t campId = 0;
  std::int32_t currentGold = 0;
  std::vector<std::shared_ptr<const ActionSetConfig>> campAbilities;
  std::vector<std::pair<EffectPtr, float>> startEffects;
  std::vector<EffectPtr> firstRealeseUltimateAbilityEffects;
  std::vector<EffectPtr> firstGetFatalHurtEffects;
  std::vector<EffectPtr> selfEffect;
  std::vector<EffectPtr> enemyEffect;

  GameEntity* campEntity() const { return m_campEntity.Get(); }
  const InvokeContext& invokeContext() const { return m_invokeContext; }

 private:
  bool Inert() const { return !m_made; }
  GameWorld* World() const;
  void MakeRegistry();
  // Activates in the camp's context; null when the entity cannot take it.
  std::shared_ptr<EffectHandle> ActiveOn(GameEntity* entity, const EffectPtr& effect);
  void ActiveStartEffect(const std::pair<EffectPtr, float>& entry);
  // Live agents of the world, copied: activations may create or end agents.
  std::vector<AgentRef> AgentsSnapshot() const;

  void OnGameStart(const GameStartEvent& e);
  void OnCreateAgent(const CreateAgentEvent& e);
  void OnReleaseAbility(AgentEntity* agent, const ReleasableAbilityEvent& e);
  void OnGetFatalDamage(const GetFatalDamageEvent& e, const AgentEntity& agent);
  void OnAfterGetDamage(const AfterGetDamageEvent& e, const AgentEntity& agent);
  void OnAfterMakeDamage(const AfterMakeDamageEvent& e, const AgentEntity& agent);
  // Camp 0's first damage: lifts the view limit of its registered agents.
  void LiftViewOnce();
  void RemoveDamageSubscriptions();

  bool m_made = false;
  // Set by the first lift: removals wait for the end of the broadcast cycle,
  // so both damage records of that cycle still arrive.
  bool m_viewLifted = false;
  bool m_damageSubscribed = false;
  bool m_fatalSubscribed = false;
  bool m_releaseSubscribed = false;
  platform::engine::ObjectRef<GameWorld> m_world;
  platform::engine::ObjectRef<GameEntity> m_campEntity;
  InvokeContext m_invokeContext;
  std::unique_ptr<AgentRegistry> m_selfAgents;
  // Expires with the camp: a delivery already under way skips a freed camp.
  std::shared_ptr<const void> m_life = std::make_shared<char>();
};

}  // namespace GameLogic
