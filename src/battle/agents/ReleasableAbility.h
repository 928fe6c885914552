// An agent's active skill: a component built from an authored config and
// learned through the agent's AbilityManager. It checks its own readiness (MP,
// cooldown, block count, authored condition), starts a release that plays its
// timelines on the agent's director, and ends it (finished or stopped), which
// stamps the cooldown and tells everybody. The config is shared, read-only
// content held by shared reference; the component owns its contexts and the
// handles of the effects it switched on. Others keep an ability by ObjectRef:
// it is destroyed when the manager removes it. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "battle/actions/ActionContextData.h"
#include "battle/context/RunableAction.h"
#include "battle/agents/AgentBehavior.h"
#include "battle/agents/ReleasableAbilityType.h"
#include "battle/agents/TimeLineDirectorBehavior.h"
#include "battle/agents/TimelineConfig.h"
#include "config/GameConfigAsset.h"
#include "battle/effects/EffectConfig.h"
#include "battle/context/InvokeContext.h"
#include "battle/world/ConfigAssetVariable.h"
#include "battle/world/EntityBehavior.h"
#include "battle/world/FloatVariable.h"
#include "battle/world/GameDataValue.h"
#include "battle/world/Timer.h"
#include "framework/data/AssetReader.h"
#include "framework/events/Delegate.h"
#include "platform/engine/Object.h"
#include "platform/lua/ScriptObject.h"

namespace GameLogic {

class EffectHandle;
class IActionCondition;
class SingleAgentSelector;

// A description for the scripts; nothing in the battle reads it.
enum class ReleasableAbilityEffectType : std::int32_t {
  Attack = 1,
  Treatment = 2,
  PossitiveBuff = 4,
  NagtiveBuff = 16,
  Motion = 32,
  Control = 64,
  Summon = 128,
  SingleTarget = 256,
  MultyTarget = 512,
};

// When present on a config, the AI finds an enemy for the ability itself.
class ReleasableAbilityTargetSelector : public fw::JsonSerializable {
 public:
  enum class FindType : std::int32_t { Nearest = 0, EmptyAround = 1 };
  FindType findType = FindType::Nearest;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("findType", self.findType);
  }
};

// Authored: one active skill.
class ReleasableAbilityConfigAsset : public GameConfigAsset, public platform::lua::ScriptObject {
 public:
  // The name the manager indexes the ability under; may be empty.
  std::string abilityName;
  // Also the text shown over the agent at release.
  std::string abilityId;
  ReleasableAbilityEffectType effectType = static_cast<ReleasableAbilityEffectType>(0);
  ReleasableAbilityType abilityType = ReleasableAbilityType::None;
  // Before the first finished release, when above 0.
  float initCoolDown = 0.0f;
  // After each finished release; Normal abilities have none.
  float coolDown = 0.0f;
  std::int32_t manaCost = 0;
  fw::AssetRef<ReleasableAbilityTargetSelector> abilityTarget;
  fw::AssetRef<SingleAgentSelector> targetSelector;
  fw::AssetRef<IActionCondition> condition;
  // 0 or less: any range, any facing.
  float maxReleseDistance = 0.0f;
  float maxReleseDegree = 0.0f;
  float damageCoefficient = 1.0f;
  std::vector<FloatVariable> variables;
  std::vector<ConfigAssetVariable> variableConfigs;
  // Seconds after the start; below 0 at once, 0 never.
  float immuneControlStartTime = 0.0f;
  // Read by the view only.
  bool showImmuneControlTime = false;
  // Active while the ability is learned, and during each release.
  fw::AssetRef<EntityEffectConfig> effect;
  fw::AssetRef<EntityEffectConfig> releasingEffect;
  // Run at every end of a release while the agent lives.
  RunableActionList stopAbilityAction;
  // Played one after another by each release. The timelines fill their track
  // caches on first use, shared by every agent that plays them.
  mutable std::vector<TimelineConfig> timelineActions;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("abilityName", self.abilityName);
    v("abilityId", self.abilityId);
    v("effectType", self.effectType);
    v("abilityType", self.abilityType);
    v("initCoolDown", self.initCoolDown);
    v("coolDown", self.coolDown);
    v("manaCost", self.manaCost);
    v("abilityTarget", self.abilityTarget);
    v("targetSelector", self.targetSelector);
    v("condition", self.condition);
    v("maxReleseDistance", self.maxReleseDistance);
    v("maxReleseDegree", self.maxReleseDegree);
    v("damageCoefficient", self.damageCoefficient);
    v("variables", self.variables);
    v("variableConfigs", self.variableConfigs);
    v("immuneControlStartTime", self.immuneControlStartTime);
    v("showImmuneControlTime", self.showImmuneControlTime);
    v("effect", self.effect);
    v("releasingEffect", self.releasingEffect);
    v("stopAbilityAction", self.stopAbilityAction);
    v("timelineActions", self.timelineActions);
  }
};

// What a component is configured with: an authored asset, shared.
template <class Asset>
struct AbilityConfigArg : IBehaviorConfig {
  std::shared_ptr<const Asset> config;
  explicit AbilityConfigArg(std::shared_ptr<const Asset> asset) : config(std::move(asset)) {}
};

// The base of the releasable and passive ability components.
class AgentAbility : public AgentBehavior, public IConfigableBehavior {
 public:
  // Script handles go dead with the removal, not at the end of the frame.
  friend std::shared_ptr<const void> ScriptLife(const AgentAbility& ability);

 protected:
  void DisposeBahevior() override { m_scriptLife.reset(); }
  // A root context of the agent holding the ability's data: the coefficient,
  // the authored numbers and config references.
  static InvokeContext MakeAbilityContext(AgentEntity* agent, float damageCoefficient,
                                          const std::vector<FloatVariable>& variables,
                                          const std::vector<ConfigAssetVariable>& variableConfigs);
  // The asset an AbilityConfigArg<Asset> carries; none, with an error entry
  // naming `who`, for any other config.
  template <class Asset>
  std::shared_ptr<const Asset> ConfigOf(const IBehaviorConfig& config, const char* who) const {
    if (const auto* arg = dynamic_cast<const AbilityConfigArg<Asset>*>(&config)) return arg->config;
    ReportWrongConfig(who);
    return nullptr;
  }

 private:
  void ReportWrongConfig(const char* who) const;

  mutable std::shared_ptr<const void> m_scriptLife;
};

class ReleasableAbility : public AgentAbility {
 public:
  // Raised at the end of each release: true when it ran to its end.
  fw::LocalMulticastDelegate<void(bool)> OnFinishReleaseEvent;
  // Count of reasons that forbid releasing.
  std::int32_t disableRelease = 0;
  // The AI considers only the abilities of the highest priority.
  std::int32_t releasablePriority = 0;
  bool isReleasing = false;
  float lastReleaseTime = 0.0f;
  // 0 until the first end of a release.
  float lastFinishReleaseTime = 0.0f;

  // The ability of a context (an ability's or a release's), or null.
  static ReleasableAbility* FromContext(const InvokeContext& context);

  // An AbilityConfigArg<ReleasableAbilityConfigAsset>; anything else leaves
  // the ability without config, with an error entry.
  void SetConfig(const IBehaviorConfig& config) override;
  void SetConfig(std::shared_ptr<const ReleasableAbilityConfigAsset> config);
  const std::shared_ptr<const ReleasableAbilityConfigAsset>& config() const { return m_config; }
  ReleasableAbilityType abilityType() const;

  // false adds a block, true takes one off (never below 0).
  void EnableRelese(bool enable);
  float GetManaCost() const;
  // The ability itself is ready: not releasing, not blocked, MP, cooldown, condition.
  bool IsEnableRelese() const;

  // Starts a release; nothing while releasing. When the timelines do not
  // start the ability stays idle: no cooldown, no event, no cost.
  void ReleseAbility(const GameDataValue& abilityTarget, std::shared_ptr<TimelineConfig> preBehavior,
                     const ReleaseAbilityArg& arg);
  void StopReleseAbility();
  void ClearRelease(bool finish);
  void OnFinishTimeline(bool finish) { ClearRelease(finish); }
  // Stops the agent's current release, finds a target for this ability and
  // tries it; false when there is no release behaviour or no target.
  bool TryReleaseAbility();

  GameEntity* releasaeTarget() const { return m_releasaeTarget.Get(); }
  const InvokeContext& abilityContext() const { return m_abilityContext; }
  const InvokeContext& invokeContext() const { return m_invokeContext; }
  const TimeLineDirectorBehavior::HandlerPtr& timelineHandler() const { return m_timelineHandler; }

  // The shared immune-control effect of every release, built once.
  static const EntityEffect& immuneControlbuffConfig();

 protected:
  void DisposeBahevior() override;

 private:
  void ActiveImmuneControl();
  void ReleseAbilityClient();
  // Plays the release's timelines; false when they do not start.
  bool StartTimelines(std::shared_ptr<TimelineConfig> preBehavior);
  // Stops the running timelines through their handler (whose end clears the
  // release); false when there is no handler.
  bool StopTimelines();
  // Unsubscribes from the handler and drops it.
  void ForgetTimelines();
  // The context of the running timeline when there is one, else the release's.
  InvokeContext& TimelineContext();
  fw::Delegate<void(bool)> FinishTimelineHandler() { return {this, &ReleasableAbility::OnFinishTimeline}; }

  std::shared_ptr<const ReleasableAbilityConfigAsset> m_config;
  platform::engine::ObjectRef<GameEntity> m_releasaeTarget;
  InvokeContext m_abilityContext;
  InvokeContext m_invokeContext;
  std::shared_ptr<EffectHandle> m_passiveEffectHandle;
  std::shared_ptr<EffectHandle> m_releasingEffectEffectHandle;
  std::shared_ptr<EffectHandle> m_immuneContrlEffectHandle;
  Timer::TaskHandle timerTask;
  TimeLineDirectorBehavior::HandlerPtr m_timelineHandler;
  // Empty between releases; kept for its room.
  std::vector<std::shared_ptr<TimelineConfig>> m_timelineList;
};

// Authored: which abilities a condition, trigger, filter or search accepts.
struct ReleasableAbilityFilter {
  std::string abilityName;
  fw::AssetRef<ReleasableAbilityConfigAsset> abilityAsset;
  ReleasableAbilityType abilityType = ReleasableAbilityType::None;
  bool enabelRelease = false;
  bool costMana = false;

  bool Check(const ReleasableAbility& ability) const;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("abilityName", self.abilityName);
    v("abilityAsset", self.abilityAsset);
    v("abilityType", self.abilityType);
    v("enabelRelease", self.enabelRelease);
    v("costMana", self.costMana);
  }
};

}  // namespace GameLogic

FW_TYPE_KEY(platform::engine::ObjectRef<GameLogic::ReleasableAbility>, "GameLogic.ReleasableAbility");
