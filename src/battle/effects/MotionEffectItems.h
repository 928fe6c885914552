// Effect items that move agents or change how the scene moves things: an
// agent is lifted into the air with animations (`RaiseUpEffect`), the host
// follows an entity (`TrackTargetEffect`, `MoveWithEffect`), goes through a
// list of motions one after another (`SequentialMoveEffect`), bounces from
// agent to agent (`EjectionWaveMotionEffect`), and the scene's wind blows one
// way while the effect lasts (`SceneWindBuffEffect`). Records are read-only
// and shared; instances undo what they started when they are disabled. A
// motion an instance started belongs to the host's movement control; the
// instance keeps it only until the control reports it dropped, and keeps its
// targets as ObjectRefs. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "battle/actions/FloatValueSelector.h"
#include "battle/actions/MotionActions.h"
#include "battle/context/RunableAction.h"
#include "battle/actions/Selectors.h"
#include "battle/agents/AgentAnimationConfig.h"
#include "battle/agents/TimeLineBehavior.h"
#include "battle/actions/SingleAgentSelector.h"
#include "battle/effects/EffectConfig.h"
#include "battle/effects/MotionRef.h"
#include "battle/effects/Trigger.h"
#include "battle/world/SceneConfigAsset.h"

namespace GameLogic {

class RaiseUpEffect : public IEntityEffectItem {
 public:
  AgentSelector target;
  float hight = 0.0f;
  // 0 or less: the time of a fall from `hight`.
  float raiseDuration = 0.0f;
  AnimationActionType raiseAnimation = AnimationActionType::None;
  AnimationActionType animation = AnimationActionType::None;
  AnimationActionType downAnimation = AnimationActionType::None;
  RunableActionList raiseFinishAction;
  RunableActionList downFinishAction;

  class EffectIns : public TriggerIns {
   public:
    void OnActive() override;
    // The landing outlives the item: its task holds the effect, not the item.
    void OnDisable() override;

   private:
    void Raised();

    TimeLineBehavior::HandlerPtr behaviorHandler;
    std::uint32_t target = 0;
    TriggerSubscription task;
  };
  std::unique_ptr<EffectItemIns> GetEffectIns() const override { return std::make_unique<EffectIns>(); }
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("target", self.target);
    v("hight", self.hight);
    v("raiseDuration", self.raiseDuration);
    v("raiseAnimation", self.raiseAnimation);
    v("animation", self.animation);
    v("downAnimation", self.downAnimation);
    v("raiseFinishAction", self.raiseFinishAction);
    v("downFinishAction", self.downFinishAction);
  }
};

// The host agent follows the chosen entity up to `stopDistance`.
class TrackTargetEffect : public IEntityEffectItem {
 public:
  EntitySelector target;
  float stopDistance = 0.0f;

  class EffectIns : public EffectItemIns {
   public:
    void OnActive() override;
    void OnDisable() override;
  };
  std::unique_ptr<EffectItemIns> GetEffectIns() const override { return std::make_unique<EffectIns>(); }
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("target", self.target);
    v("stopDistance", self.stopDistance);
  }
};

// The same behaviour under its other authored name.
class MoveWithEffect : public TrackTargetEffect {};

// The host goes through `actions` one motion after another, from the first
// again with `loop`; after the last one without `loop` the item ends itself.
// A motion stopped before its end holds the sequence at that step: with
// `interreptToContinue` the step starts again within a second, otherwise the
// sequence stays where it is while the item lasts.
class SequentialMoveEffect : public IEntityEffectItem {
 public:
  std::vector<fw::AssetRef<MotionRunableAction>> actions;
  bool loop = false;
  bool interreptToContinue = false;

  class EffectIns : public TriggerIns {
   public:
    void OnActive() override;
    void OnDisable() override;
    void OnMotionDestroyed(bool finished);

    // The step under way, or the next one to start.
    std::size_t index() const { return m_index; }
    MotionBehavior* currentMotion() const { return m_currentMotion.Get(); }

   private:
    void StartNextStep();
    void Retry();

    std::size_t m_index = 0;
    MotionRef<MotionBehavior> m_currentMotion;
    TriggerSubscription m_timer;
  };
  std::unique_ptr<EffectItemIns> GetEffectIns() const override { return std::make_unique<EffectIns>(); }
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("actions", self.actions);
    v("loop", self.loop);
    v("interreptToContinue", self.interreptToContinue);
  }
};

class TrackMotion;

class EjectionWaveMotionEffect : public IEntityEffectItem {
 public:
  FloatValueSelector count;
  FloatValueSelector moveSpeed;
  float stopDisrance = 0.0f;
  SingleAgentSelector agentSelector;
  RunableActionList actions;
  bool finishToDstroy = false;

  class EffectIns : public TriggerIns {
   public:
    void OnActive() override;
    void OnDisable() override;
    void OnMotionDestroyed(bool finished);

    std::int32_t arrivals() const { return m_count; }

   private:
    AgentEntity* Select(const AgentSelectorConditions* excluded) const;
    void MoveTo(AgentEntity* target);
    void Arrive();

    platform::engine::ObjectRef<GameEntity> m_lastTarget;
    std::uint32_t m_lastTargetId = 0;
    std::int32_t m_count = 0;
    TrackMotion* m_trackMotion = nullptr;
  };
  std::unique_ptr<EffectItemIns> GetEffectIns() const override { return std::make_unique<EffectIns>(); }
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("count", self.count);
    v("moveSpeed", self.moveSpeed);
    v("stopDisrance", self.stopDisrance);
    v("agentSelector", self.agentSelector);
    v("actions", self.actions);
    v("finishToDstroy", self.finishToDstroy);
  }
};

class SceneWindBuffEffect : public IEntityEffectItem {
 public:
  SceneDirection windDirectionTo = SceneDirection::None;

  class EffectIns : public EffectItemIns {
   public:
    void OnActive() override;
    // Back to None, whatever blew before.
    void OnDisable() override;
  };
  std::unique_ptr<EffectItemIns> GetEffectIns() const override { return std::make_unique<EffectIns>(); }
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("windDirectionTo", self.windDirectionTo);
  }
};

}  // namespace GameLogic
