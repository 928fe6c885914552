#include "battle/effects/MotionEffectItems.h"

#include "battle/agents/AgentEntity.h"
#include "battle/agents/EntityMovementControl.h"
#include "battle/agents/TrackMotion.h"
#include "battle/effects/AgentEffectItems.h"
#include "battle/world/GameScene.h"

#include <utility>

namespace GameLogic {

void TrackTargetEffect::EffectIns::OnActive() {
  const auto& item = static_cast<const TrackTargetEffect&>(*effectConfig);
  AgentEntity* host = hostAgent();
  GameEntity* followed = item.target.GetEntity(context());
  if (host != nullptr && followed != nullptr) host->movementControl()->TrackTarget(followed, item.stopDistance);
}

void TrackTargetEffect::EffectIns::OnDisable() {
  if (AgentEntity* host = hostAgent()) host->movementControl()->StopTrackTarget();
}

namespace {

// Shared by every wave: written just before each selection that reads it.
AgentSelectorConditions& ExcludeLastTarget() {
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

void EjectionWaveMotionEffect::EffectIns::MoveTo(AgentEntity* target) {
  const auto& item = static_cast<const EjectionWaveMotionEffect&>(*effectConfig);
  const float speed = item.moveSpeed.GetFloat(Context());
  GameEntity* host = hostEntity();
  if (!(speed > 0.0f) || host == nullptr) {
    Disable();
    return;
  }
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
  ++m_count;
  const std::int32_t limit = EffectInt(item.count.GetFloat(Context()));
  if (limit <= 0 || m_count < limit) {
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
  if (TrackMotion* motion = std::exchange(m_trackMotion, nullptr); motion != nullptr && host != nullptr) {
    // Only while the host's control still lists it: a disposed control
    // dropped its motions without a word.
    const auto& listed = host->movementControl()->motionBehaviors();
    for (const auto& m : listed) {
      if (m.get() == motion) {
        motion->Destroy();
        break;
      }
    }
  }
  if (item.finishToDstroy && host != nullptr) host->Destroy();
}

void SceneWindBuffEffect::EffectIns::OnActive() {
  if (GameScene* scene = GameScene::activedScene) {
    scene->windDirectionType = static_cast<const SceneWindBuffEffect&>(*effectConfig).windDirectionTo;
  }
}

void SceneWindBuffEffect::EffectIns::OnDisable() {
  if (GameScene* scene = GameScene::activedScene) scene->windDirectionType = SceneDirection::None;
}

}  // namespace GameLogic
