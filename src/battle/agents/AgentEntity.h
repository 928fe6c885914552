// A battle agent: an entity that fights. It owns its fight properties, its
// invoke context and its typed event bus; its parts that are components (its
// event dispatcher, state and flags, HP) live on its scene object. The event
// dispatcher is attached first, when the entity wakes, so that it exists
// before any other part can register; InitAgent then builds the other parts
// in a fixed order from an AgentConfig. The parts that timelines, attack and
// armour bring stay empty until those features exist.
// Made by the AgentManager through the entity manager; others keep it by
// ObjectRef or id. Script handles to it raise an error once it is disposed.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "battle/agents/AgentConfig.h"
#include "battle/agents/AgentFlagState.h"
#include "battle/agents/AgentStateBehavior.h"
#include "battle/agents/CurveLinearMotion.h"
#include "battle/agents/TimeLineBehavior.h"
#include "battle/agents/FightPropertyBehavior.h"
#include "battle/context/InvokeContext.h"
#include "battle/world/EventRecords.h"
#include "battle/world/GameEntity.h"
#include "framework/events/EventBroadcaster.h"

namespace GameLogic {

class AbilityManager;
class AgentAI;
class AgentAnimationConfig;
class AgentEventBehavior;
class AgentStateBehavior;
class ReleaseAbilityBehavior;
class BuffManager;
class EffectHandle;
class EntityEffectConfig;
struct EntityEffect;
class CharactorRepresent;
class DamageBahavior;
class TimeLineDirectorBehavior;
class AttackBehavior;
class ArmorBehavior;
struct AfterGetDamageEvent;
struct AfterMakeDamageEvent;

class AgentEntity : public GameEntity {
 public:
  AgentEntity();
  ~AgentEntity() override;

  // Builds the agent; refused, with an error entry, without a config holding a
  // character config (its radius is read first).
  void InitAgent(const CreateAgentArg& arg, std::shared_ptr<AgentConfig> config);

  const std::shared_ptr<AgentConfig>& agentConfig() const { return m_agentConfig; }
  FightPropertyBehavior& fightProperty() { return m_fightProperty; }
  const FightPropertyBehavior& fightProperty() const { return m_fightProperty; }
  AgentStateBehavior* agentState() const { return m_agentState; }
  AgentEventBehavior* agentEvent() const { return m_agentEvent; }
  DamageBahavior* damageBahavior() const { return m_damageBahavior; }
  AbilityManager* abilityManager() const { return m_abilityManager; }
  // Owned by the agent, made by InitAgent; null before.
  ReleaseAbilityBehavior* releaseAbilityBehavior() const { return m_releaseAbilityBehavior.get(); }
  // The AI component; null once death or game over removed it.
  AgentAI* agentAI() const;
  TimeLineBehavior* timeLineBehavior() const { return m_timeLineBehavior; }
  TimeLineDirectorBehavior* timelineDirector() const { return m_timelineDirector; }
  AttackBehavior* attackBehavior() const { return m_attackBehavior; }
  ArmorBehavior* armorBehavior() const { return m_armorBehavior; }
  fw::EventBroadcaster& agentEventBroadcaster() { return m_agentEventBroadcaster; }
  const InvokeContext& agentContext() const { return m_agentContext; }
  InvokeContext& agentContext() { return m_agentContext; }
  // The buff component, attached on first use; null once the agent is disposed.
  BuffManager* buffManager();
  // The buff component when one is attached; removal uses this, never adding one.
  BuffManager* FindBuffManager() const;
  // Activates the effect on the agent's own effects in its own context.
  std::shared_ptr<EffectHandle> AddAgentEffect(const std::shared_ptr<EntityEffectConfig>& config);
  std::shared_ptr<EffectHandle> AddAgentEffect(const EntityEffect& effect);

  float bodySizeScale = 1.0f;
  platform::engine::ObjectRef<GameEntity> parent;
  // Above 0: the agent sees every agent in the scene.
  std::int32_t infiniteViewDistance = 0;
  // The view configuration while the agent is transformed; empty by default.
  std::shared_ptr<view::AgentRepresentConfig> currentRepresentConfig;
  // The animation configuration while the agent is transformed; empty by default.
  std::shared_ptr<AgentAnimationConfig> currentAgentAnimationConfig;
  // The transformed animation config when set, else the character's; null without either.
  AgentAnimationConfig* GetAnimationConfig() const;

  // MaxHp truncated toward zero (NaN, infinities and out-of-range give the
  // smallest int); with `fix`, at least 1.
  std::int32_t GetMaxHp(bool fix) const;
  std::int32_t GetMaxMp() const;
  float GetAttackInterval() const;
  ArmCategory GetArmCategory() const;
  ElementAttribute GetElementAttribute() const;
  float viewDistance() const;
  float degree() const { return rotation().GetDegree(); }
  // The locked attack target while it is alive and has not disappeared.
  AgentEntity* GetAttackAgent() const;

  void SetBodySizeScale(float scale);
  // "AgentFightProperty:" and one line per stored property, also written to the debug log.
  std::string DebugLogProperty() const;
  // The agent's state line of the battle log.
  std::string GetAgentDebugState() const;
  // Inline: the AI, the ability choice and the target filters ask them of
  // agents at every decision.
  bool IsDead() const { return isDestried() || !m_agentState || m_agentState->isDead; }
  // Forced in line: left to itself the link-time optimiser makes one shared
  // out-of-line copy, dearer than the test, where the flag is no longer a
  // constant.
  [[gnu::always_inline]] bool CheackFlagState(AgentFlagState flag) const {
    return m_agentState && m_agentState->CheackFlagState(flag);
  }
  // Death: the dead mark, the killer (the damage component's when none is
  // given), AgentDieEvent on this agent and KillAgentEvent on the killer, the
  // death sound, and the end of the agent's acting parts. It disappears
  // `dieToDisappearTime` after its death timeline and is destroyed 5 s later,
  // on its own timer.
  void Die(AgentEntity* killer);
  // HP went to 0 or below: the state's death check runs in the next late pass.
  void WakeDeathCheck() { MarkPassWork(PassWork::DeathCheck); }

  // Reactions to hits. Each is refused, silently, while a flag state protects
  // the agent; the timelines they start play at most their priority's turn.
  // A stagger by chance: one draw from the world's generator, even at a rate of 0.
  void Stiff(float stiffRate, const InvokeContext& context);
  // A knock-down for `duration` seconds (2 when negative); null when refused
  // or when the timeline does not play.
  TimeLineBehavior::HandlerPtr HitDown(float duration, const InvokeContext& context,
                                       AnimationPriority animationPriority);
  // A push-back along the curve, `direction` used as given; null when refused.
  // The motion is the movement control's: keep it no longer than the tick.
  CurveLinearMotion* Repel(float2 direction, const CurveMotionConfig& curveMotion);
  // A knock into the air that carries the agent `distance` in 1 s.
  void StrikeFly(float2 direction, float distance, const InvokeContext& context);

  // View hooks; they change nothing in the battle and do nothing without presentation.
  void HitDownClient();
  void HitFlyClient();
  void PlayDieAudio();
  // The global death effect, or the agent's own one when its view config says so.
  void PlayDieVfx();

  // The view component; null without presentation.
  CharactorRepresent* GetAgentRepresent() const { return m_represent; }
  // The transformed view config when set, else the character's.
  view::AgentRepresentConfig* GetRepresentConfig() const;

  // The common damage actions of all agents, aimed at the other side of the damage.
  void OnEvent(const AfterGetDamageEvent& damage);
  void OnEvent(const AfterMakeDamageEvent& damage);

  // Keeps HP's fraction of MaxHp when MaxHp changes.
  void OnPropertyUpdate(AgentPropertyType type, AgentProperty& property, float oldValue);

  // The token of script handles, dropped when the agent is disposed.
  friend std::shared_ptr<const void> ScriptLife(const AgentEntity& agent);

 protected:
  void Awake() override;

 private:
  void CreateAgentCleint(const CreateAgentArg& arg);
  // The end of the death once the death timeline's length has passed, or now
  // when none plays.
  void ScheduleDeathEnd(const TimeLineBehavior::HandlerPtr& death);
  // Disappears dieToDisappearTime later, and is destroyed 5 s after that.
  void EndDeath();
  // What the dead may no longer have: motions, free move, buffs, effects and a body.
  void ClearOnDeath();
  void PostAudioEvent(std::string view::AgentRepresentConfig::*eventName);
  void SubscribeCommonDamageActions();
  // By value: learning runs authored effects, which may change the config's lists.
  void LearnAbilities(std::vector<fw::AssetRef<ReleasableAbilityConfigAsset>> releasable,
                      std::vector<fw::AssetRef<PassiveAbilityConfigAsset>> passive);

  std::shared_ptr<AgentConfig> m_agentConfig;
  FightPropertyBehavior m_fightProperty;
  // The parts every decision of the AI reaches, side by side. The release
  // behaviour holds nothing of the agent's: its end may come after the bus's.
  std::unique_ptr<ReleaseAbilityBehavior> m_releaseAbilityBehavior;
  AgentStateBehavior* m_agentState = nullptr;
  TimeLineBehavior* m_timeLineBehavior = nullptr;
  AbilityManager* m_abilityManager = nullptr;
  AgentEventBehavior* m_agentEvent = nullptr;
  DamageBahavior* m_damageBahavior = nullptr;
  TimeLineDirectorBehavior* m_timelineDirector = nullptr;
  AttackBehavior* m_attackBehavior = nullptr;
  ArmorBehavior* m_armorBehavior = nullptr;
  fw::EventBroadcaster m_agentEventBroadcaster;
  InvokeContext m_agentContext;
  CharactorRepresent* m_represent = nullptr;
  mutable std::shared_ptr<const void> m_scriptLife;
  // Release behaviours of earlier initialisations: the AI made with each
  // still decides through it, so each lives as long as the agent.
  std::vector<std::unique_ptr<ReleaseAbilityBehavior>> m_earlierReleaseBehaviors;
};

// The agent whose death the record tells of is its host; `killer` may be absent.
struct AgentDieEvent : platform::lua::ScriptObject {
  // The death's timeline handler; absent when the death plays none.
  TimeLineBehavior::HandlerPtr behavior;
  AgentRef killer;
};
// Death records serve as the ids of a dispatcher the scripts make: two are one
// id when they name the same timeline and the same killer.
inline bool operator==(const AgentDieEvent& a, const AgentDieEvent& b) {
  return a.behavior == b.behavior && a.killer.Get() == b.killer.Get();
}
inline std::string_view EventIdName(const AgentDieEvent&) { return "AgentDieEvent"; }

}  // namespace GameLogic

FW_TYPE_KEY(GameLogic::AgentDieEvent, "GameLogic.AgentDieEvent");
