/*
 * Walks the host towards one path point at a time. GetVelocity measures from the host's actual
 * position, so a displacement from elsewhere is corrected on the next tick. Reaching a point makes
 * NextTarget choose another index, and the totals gathered on the way feed the limits in
 * CheckIsFinish.
 */
#include "battle/agents/PathMotionBehavior.h"

#include <cmath>

#include "battle/world/GameEntity.h"
#include "battle/world/GameWorld.h"
#include "framework/math/FloatUtil.h"

namespace GameLogic {

void PathMotionBehavior::SetPositions(std::shared_ptr<const std::vector<float2>> positions) {
  m_pathPositions = std::move(positions);
  m_currentTarget = 0;
}

// Returns -1 when the walk is over. It uses the path and, for Random, the host without checking
// them, which GetVelocity has done before calling.
std::int32_t PathMotionBehavior::NextTarget() {
  const auto count = static_cast<std::int32_t>(m_pathPositions->size());
  const std::int32_t current = m_currentTarget;
  switch (config.moveType) {
    case PathMotionBehaviorConfig::MoveType::Once:
      return current + 1 < count ? current + 1 : -1;
    case PathMotionBehaviorConfig::MoveType::Loop:
      return current + 1 < count ? current + 1 : 0;
    case PathMotionBehaviorConfig::MoveType::TurnBack:
      // Turning needs a second point; with one, the index after the turn would fall outside the
      // path.
      if (count < 2) return -1;
      if (!turnBack) {
        if (current + 1 < count) return current + 1;
        // The end point is not visited twice in a row: three points give 0, 1, 2, 1, 0, 1.
        turnBack = true;
        return current - 1;
      }
      if (current > 0) return current - 1;
      turnBack = false;
      return current + 1;
    case PathMotionBehaviorConfig::MoveType::Random: {
      GameWorld* world = hostEntity->world();
      return world ? world->GetRandom(0, count) : -1;
    }
  }
  return -1;
}

float2 PathMotionBehavior::GetVelocity(float dt) {
  if (!hostEntity || !m_pathPositions || m_currentTarget < 0 ||
      m_currentTarget >= static_cast<std::int32_t>(m_pathPositions->size())) {
    return {};
  }
  const float2 position = hostEntity->position();
  const float2 diff = (*m_pathPositions)[static_cast<std::size_t>(m_currentTarget)] - position;
  const float b = std::sqrt(diff.x * diff.x + diff.y * diff.y);
  const float c = config.speed * dt;
  m_durationTime += dt;
  float2 step;
  // Arrival takes the exact offset and the rest of the tick is not spent on the next leg: with 0.2
  // left and a reach of 0.5, the host moves 0.2. At zero speed, a host standing on the point also
  // lands here, which avoids dividing by a zero distance.
  if (b <= c) {
    m_currentTarget = NextTarget();
    m_count += 1.0f;
    step = diff;
    m_distance += b;
  } else {
    step = {diff.x / b * config.speed * dt, diff.y / b * config.speed * dt};
    m_distance += c;
  }
  // Only the returned step is rounded; m_distance adds up the unrounded lengths.
  return {fw::FloatUtil::Round(step.x, 4), fw::FloatUtil::Round(step.y, 4)};
}

bool PathMotionBehavior::CheckIsFinish() {
  // The index becomes -1 in the same call that returns the final step, so that step is still
  // handed out before the walk reports its end.
  if (m_currentTarget == -1 || !m_pathPositions || m_pathPositions->empty()) return true;
  if (config.maxDuration > 0.0f && m_durationTime >= config.maxDuration) return true;
  if (config.maxDistance > 0.0f && m_distance > config.maxDistance) return true;
  return config.maxCount > 0.0f && m_count > config.maxCount;
}

}  // namespace GameLogic

