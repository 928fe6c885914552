/*
 * Each tick heads straight from the agent's current position to the destination, reading the move
 * speed afresh so that property changes act at once.
 */
#include "battle/agents/MoveToPostisionByAgent.h"

#include <cmath>

#include "battle/agents/AgentEntity.h"
#include "framework/math/FloatUtil.h"

namespace GameLogic {

namespace {

float LengthSq(float2 v) { return v.x * v.x + v.y * v.y; }

}  // namespace

float2 MoveToPostisionByAgent::GetVelocity(float dt) {
  AgentEntity* agent = hostEntity ? hostEntity->AsAgent() : nullptr;
  if (!agent) return {};
  const float2 d = destination - agent->position();
  const float q = LengthSq(d);
  if (fw::FloatUtil::LessThan(q, 0.0001f, 4)) return {};
  const float step = agent->fightProperty().GetProperty(AgentPropertyType::MoveSpeed, 0.0f) * dt;
  // Squares are compared to put off the root. With 0.3 left and a step of 0.5, 0.09 is below 0.25
  // and the remaining offset is returned, so the agent does not overshoot.
  if (fw::FloatUtil::LessThan(q, step * step, 4)) return d;
  const float inverse = 1.0f / std::sqrt(q);
  return {d.x * inverse * step, d.y * inverse * step};
}

bool MoveToPostisionByAgent::CheckIsFinish() {
  // Without a host the distance becomes 0, which ends the motion.
  const float2 position = hostEntity ? hostEntity->position() : destination;
  return LengthSq(destination - position) <= stopDistance * stopDistance;
}

}  // namespace GameLogic
