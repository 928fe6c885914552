/*
 * Carries out lifts, tracking, motion sequences, bouncing waves and scene wind as steps driven by
 * callbacks. OnActive starts the first step, a timer or a motion's OnDestroyEvent leads to the
 * next, and OnDisable stops whatever is still running. Authored settings are read through
 * effectConfig, while progress such as an index, a count or the current motion stays in the
 * instance. Where authored actions or a new motion may end the effect, the code holds a pin and
 * asks Live() again before it starts anything more. The waves also share one static exclusion
 * list.
 */
#include "battle/effects/MotionEffectItems.h"

#include "battle/agents/AgentEntity.h"
#include "battle/agents/AgentManager.h"
#include "battle/agents/EntityMovementControl.h"
#include "battle/agents/TrackMotion.h"
#include "battle/effects/AgentEffectItems.h"
#include "battle/world/EntityClient.h"
#include "battle/world/GameScene.h"

#include <cmath>

#include <utility>

namespace GameLogic {

namespace {

// Both the length of the descent and the delay before the down actions, so the two end together.
constexpr float kLandingTime = 0.2f;

// A passive, looping bare animation; none for no type or no timeline component.
TimeLineBehavior::HandlerPtr Play(AgentEntity* agent, AnimationActionType type, float duration) {
  TimeLineBehavior* timeline = agent ? agent->timeLineBehavior() : nullptr;
  if (type == AnimationActionType::None || timeline == nullptr) return nullptr;
  return timeline->DoBehavior(type, duration, AnimationPriority::Passive, DirectorWrapMode::Loop, false);
}

// The handler is emptied before Finish runs, so a second call on it does nothing.
void FinishHandler(TimeLineBehavior::HandlerPtr& handler) {
  if (auto running = std::exchange(handler, nullptr)) running->Finish(true);
}

}  // namespace

void RaiseUpEffect::EffectIns::OnActive() {
  const auto& item = static_cast<const RaiseUpEffect&>(*effectConfig);
  // Written as a negation so that NaN is turned away along with zero and negative heights.
  if (!(item.hight > 0.0f)) return;
  AgentEntity* lifted = item.target.GetAgent(Context());
  if (lifted == nullptr) return;
  target = lifted->entityId();
  // With no authored duration, a hight of 5 gives sqrt(1.02), about 1.01 seconds.
  const float duration = item.raiseDuration > 0.0f ? item.raiseDuration : std::sqrt(item.hight * 0.204f);
  EntityClient::MoveToHight(lifted, item.hight, duration);
  behaviorHandler = Play(lifted, item.raiseAnimation, 0.0f);
  // The zero period makes Raised run once, when the lift is due to end.
  if (Timer* timer = lifted->timer()) task.OnTimer<&EffectIns::Raised>(*timer, duration, 0.0f, this);
}

void RaiseUpEffect::EffectIns::Raised() {
  if (!Live()) return;
  const auto& item = static_cast<const RaiseUpEffect&>(*effectConfig);
  const auto pin = Pin();
  FinishHandler(behaviorHandler);
  item.raiseFinishAction.RunActions(Context());
  // If the actions ended the effect, OnDisable has already run; a looping animation started now
  // would have nothing left to finish it.
  if (!Live()) return;
  GameWorld* world = hostWorld();
  // Looked up again by id, because the agent may have gone during the lift.
  AgentEntity* lifted = world && world->agentManager() ? world->agentManager()->GetAgent(target) : nullptr;
  behaviorHandler = Play(lifted, item.animation, 0.0f);
}

void RaiseUpEffect::EffectIns::OnDisable() {
  const auto& item = static_cast<const RaiseUpEffect&>(*effectConfig);
  FinishHandler(behaviorHandler);
  task.Unsubscribe();
  GameWorld* world = hostWorld();
  AgentEntity* lifted = world && world->agentManager() ? world->agentManager()->GetAgent(target) : nullptr;
  // Without the agent or its timer there is no descent, and the down actions do not run.
  if (lifted == nullptr || lifted->timer() == nullptr) return;
  // Play is called while the task's captures are built, so the down animation starts with the
  // descent, not after it.
  EntityClient::MoveToHight(lifted, 0.0f, kLandingTime);
  // The landing runs after this item is gone: it holds the effect (and with
  // it the authored record and the context) and its own animation handler.
  lifted->timer()->AddDelayAction(
      kLandingTime, 0.0f,
      [effect = Pin(), landing = Play(lifted, item.downAnimation, kLandingTime), actions = &item.downFinishAction]() mutable {
        FinishHandler(landing);
        actions->RunActions(effect->context);
      });
}

void TrackTargetEffect::EffectIns::OnActive() {
  const auto& item = static_cast<const TrackTargetEffect&>(*effectConfig);
  AgentEntity* host = hostAgent();
  GameEntity* followed = item.target.GetEntity(context());
  if (host != nullptr && followed != nullptr) host->movementControl()->TrackTarget(followed, item.stopDistance);
}

void TrackTargetEffect::EffectIns::OnDisable() {
  if (AgentEntity* host = hostAgent()) host->movementControl()->StopTrackTarget();
}

void SequentialMoveEffect::EffectIns::OnActive() {
  GameEntity* host = hostEntity();
  // Subscribed before the first step: an empty list without loop ends the item at once, and
  // OnDisable must then find the timer to drop it.
  if (static_cast<const SequentialMoveEffect&>(*effectConfig).interreptToContinue && host && host->timer()) {
    m_timer.OnTimer<&EffectIns::Retry>(*host->timer(), 0.0f, 1.0f, this);
  }
  StartNextStep();
}

// Starts the step at m_index again, whether its motion was interrupted or its action gave none.
// While a motion runs, the tick does nothing.
void SequentialMoveEffect::EffectIns::Retry() {
  if (Live() && m_currentMotion.Get() == nullptr) StartNextStep();
}

void SequentialMoveEffect::EffectIns::StartNextStep() {
  const auto& item = static_cast<const SequentialMoveEffect&>(*effectConfig);
  // With three actions, index 3 wraps to 0 under loop and otherwise ends the item. An empty
  // looping list must return here, before it is indexed.
  if (m_index >= item.actions.size()) {
    if (!item.loop) {
      Disable();
      return;
    }
    m_index = 0;
    if (item.actions.empty()) return;
  }
  const auto pin = Pin();
  MotionRunableAction* action = item.actions[m_index].get();
  MotionBehavior* motion = action ? action->StartMotion(Context()) : nullptr;
  // The index stays put. No destroy event will follow, so only Retry can try this step again.
  if (motion == nullptr) return;
  if (!Live()) {
    // Starting it ended the item (an action it ran removed the effect): the
    // disabling could not stop a motion it did not know yet.
    motion->Destroy();
    return;
  }
  m_currentMotion = MotionRef<MotionBehavior>(motion);
  motion->OnDestroyEvent.Add(trigger_detail::Weak<&EffectIns::OnMotionDestroyed>(this, &EffectIns::OnMotionDestroyed));
}

void SequentialMoveEffect::EffectIns::OnMotionDestroyed(bool finished) {
  m_currentMotion = MotionRef<MotionBehavior>();
  // Only a finished motion moves the index on; an interrupted one leaves it for Retry.
  if (!Live() || !finished) return;
  const auto pin = Pin();
  ++m_index;
  StartNextStep();
}

void SequentialMoveEffect::EffectIns::OnDisable() {
  m_timer.Unsubscribe();
  DestroyMotion(m_currentMotion);
}

namespace {

// Shared by every wave: written just before each selection that reads it.
AgentSelectorConditions& ExcludeLastTarget() {
  // Built on the first call and kept. Arrive casts the front element to this exact condition type,
  // so it must stay first.
  static AgentSelectorConditions conditions{
      fw::AssetRef<IAgentSelectorCondition>(std::make_shared<ExcludedSpecificAgentAgentSelectorCondition>())};
  return conditions;
}

}  // namespace

AgentEntity* EjectionWaveMotionEffect::EffectIns::Select(const AgentSelectorConditions* excluded) const {
  // The selector's walk state is its own scratch, not authored data.
  auto& selector = const_cast<SingleAgentSelector&>(static_cast<const EjectionWaveMotionEffect&>(*effectConfig).agentSelector);
  return selector.GetAgent(Context(), excluded);
}

void EjectionWaveMotionEffect::EffectIns::OnActive() {
  ExcludeLastTarget();
  const auto pin = Pin();
  AgentEntity* first = Select(nullptr);
  if (first == nullptr) {
    Disable();
    return;
  }
  MoveTo(first);
}

// The target must not be null; both callers check it. The speed is evaluated anew for each leg,
// and one that is not positive ends the wave.
void EjectionWaveMotionEffect::EffectIns::MoveTo(AgentEntity* target) {
  const auto& item = static_cast<const EjectionWaveMotionEffect&>(*effectConfig);
  const float speed = item.moveSpeed.GetFloat(Context());
  GameEntity* host = hostEntity();
  if (!(speed > 0.0f) || host == nullptr) {
    Disable();
    return;
  }
  // Arrive hands the reference to the actions and uses the id to exclude this agent from the next
  // selection.
  m_lastTarget = target;
  m_lastTargetId = target->entityId();
  TrackMotionBehaviorConfig track;
  track.target = target->entityId();
  track.initSpeed = speed;
  track.stopDistance = item.stopDisrance;
  EntityMovementControl* control = host->movementControl();
  m_trackMotion = control->AddMotionData<TrackMotion>(track, MotionPriority::Mechanics);
  control->selfMove = true;
  if (m_trackMotion == nullptr) {
    Disable();
    return;
  }
  m_trackMotion->OnDestroyEvent.Add(trigger_detail::Weak<&EffectIns::OnMotionDestroyed>(this, &EffectIns::OnMotionDestroyed));
}

void EjectionWaveMotionEffect::EffectIns::OnMotionDestroyed(bool finished) {
  // Cleared first, so an OnDisable reached from here finds no motion to destroy again.
  m_trackMotion = nullptr;
  if (!Live()) return;
  const auto pin = Pin();
  if (finished) {
    Arrive();
  } else {
    Disable();
  }
}

void EjectionWaveMotionEffect::EffectIns::Arrive() {
  const auto& item = static_cast<const EjectionWaveMotionEffect&>(*effectConfig);
  GameEntity* last = m_lastTarget.Get();
  item.actions.RunActions(Context(), last);
  if (!Live()) return;
  // Counted after the actions, the first target included. With a limit of 3, arrivals 1 and 2 look
  // for another target and the third ends the wave; 0 or less goes on until none is found.
  ++m_count;
  const std::int32_t limit = EffectInt(item.count.GetFloat(Context()));
  if (limit <= 0 || m_count < limit) {
    // Only the agent just reached is barred, so a wave may go A, B, A.
    static_cast<ExcludedSpecificAgentAgentSelectorCondition&>(*ExcludeLastTarget().front()).excludedAgent =
        m_lastTargetId;
    AgentEntity* next = Select(&ExcludeLastTarget());
    if (next != nullptr) {
      MoveTo(next);
      return;
    }
  }
  Disable();
}

void EjectionWaveMotionEffect::EffectIns::OnDisable() {
  const auto& item = static_cast<const EjectionWaveMotionEffect&>(*effectConfig);
  GameEntity* host = hostEntity();
  // Taken out of the member before Destroy, whose event leads back to OnMotionDestroyed.
  if (TrackMotion* motion = std::exchange(m_trackMotion, nullptr); motion != nullptr && host != nullptr) {
    // Only while the host's control still lists it: a disposed control
    // dropped its motions without a word.
    const auto& listed = host->movementControl()->motionBehaviors();
    for (const auto& m : listed) {
      if (m.get() == motion) {
        motion->Destroy();
        // Destroying may change the list being walked, so the loop must stop here.
        break;
      }
    }
  }
  // Applies however the item ends, even when no first target was found.
  if (item.finishToDstroy && host != nullptr) host->Destroy();
}

void SceneWindBuffEffect::EffectIns::OnActive() {
  // Without an active scene nothing is set; otherwise the previous direction is overwritten and
  // not remembered.
  if (GameScene* scene = GameScene::activedScene) {
    scene->windDirectionType = static_cast<const SceneWindBuffEffect&>(*effectConfig).windDirectionTo;
  }
}

void SceneWindBuffEffect::EffectIns::OnDisable() {
  if (GameScene* scene = GameScene::activedScene) scene->windDirectionType = SceneDirection::None;
}

}  // namespace GameLogic
