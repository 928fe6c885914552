/*
 * Steers the host toward a target looked up by id: GetVelocity advances the clock and gives the
 * displacement for one step, and CheckIsFinish measures duration, speed and reach against that
 * clock. A missing target stops both, but only CheckIsFinish then marks the motion for dropping
 * and raises the event.
 */
#include "battle/agents/TrackMotion.h"

#include <algorithm>
#include <cmath>

#include "battle/agents/AgentEntity.h"
#include "battle/agents/AgentStateBehavior.h"
#include "battle/world/EntityManager.h"
#include "battle/world/GameWorld.h"
#include "framework/math/FloatUtil.h"

namespace GameLogic {

GameEntity* TrackMotion::FindTarget() const {
  GameWorld* world = hostEntity ? hostEntity->world() : nullptr;
  EntityManager* entities = world ? world->entityManager() : nullptr;
  GameEntity* target = entities ? entities->GetEntity(config.target) : nullptr;
  return target && !target->isDestried() ? target : nullptr;
}

bool TrackMotion::CheckIsFinish() {
  GameEntity* target = FindTarget();
  const AgentEntity* agent = target ? target->AsAgent() : nullptr;
  if (!target || (agent && (agent->IsDead() || agent->CheackFlagState(AgentFlagState::Disappeared)))) {
    // Marked before the event: its handlers may drop the motion themselves.
    if (toDestroy) return false;
    toDestroy = true;
    OnTargetDisableEvent.Invoke();
    return false;
  }
  if (config.maxDuration > 0.0f && m_durationTime >= config.maxDuration) return true;
  // A slowing motion ends once its speed is below 0: with initSpeed 6 and acceleration -2 it still
  // runs at time 3, where the speed is exactly 0.
  if (config.initSpeed + config.acceleration * m_durationTime < 0.0f) return true;
  // continueTrack skips only the reach test; the two endings above still apply.
  if (config.continueTrack || !hostEntity) return false;
  // The outline distance against the squared stop distance, as authored
  // content has always been tuned.
  const float o = hostEntity->OutlineDistance(target);
  return fw::FloatUtil::LessThan(o, 0.0001f, 4) ||
         (config.stopDistance > 0.0f && fw::FloatUtil::LessThan(o, config.stopDistance * config.stopDistance, 4));
}

// The result is already multiplied by dt. With initSpeed 2, acceleration 4 and dt 0.5, the first
// call has speed 4 and step 2, so an offset of (3, 4) gives (1.2, 1.6).
float2 TrackMotion::GetVelocity(float dt) {
  GameEntity* target = FindTarget();
  if (!target || !hostEntity) return {};
  // The speed of the clock after the step.
  m_durationTime += dt;
  const float t = m_durationTime;
  const float2 diff = target->position() - hostEntity->position();
  const float q = diff.x * diff.x + diff.y * diff.y;
  // Keeps the division by length below away from zero.
  if (fw::FloatUtil::LessThan(q, 0.0001f, 4)) return {};
  float speed = config.initSpeed + config.acceleration * t;
  if (config.maxSpeed > 0.0f) speed = std::min(speed, config.maxSpeed);
  const float step = speed * dt;
  // A target within one step gets the whole remaining offset, so the host lands on it instead of
  // overshooting.
  if (fw::FloatUtil::LessThan(q, step * step, 4)) return diff;
  const float length = std::sqrt(q);
  return {fw::FloatUtil::Round(diff.x / length * speed * dt, 4), fw::FloatUtil::Round(diff.y / length * speed * dt, 4)};
}

}  // namespace GameLogic
