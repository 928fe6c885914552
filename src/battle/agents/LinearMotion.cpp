/*
 * Each tick moves along the configured direction by the speed held at the start of that tick, and
 * adds to the clock and distance which the finish check compares with the config's limits.
 */
#include "battle/agents/LinearMotion.h"

#include <algorithm>

#include "framework/math/FloatUtil.h"

namespace GameLogic {

namespace {

// Below this squared length a direction is no direction.
constexpr float kMinDirectionSq = 0.0001f;

float LengthSq(float2 v) { return v.x * v.x + v.y * v.y; }

}  // namespace

float2 LinearMotion::GetVelocity(float dt) {
  // The speed of the clock before the step.
  float speed = config.initSpeed + config.acceleration * m_durationTime;
  if (config.maxSpeed > 0.0f) speed = std::min(speed, config.maxSpeed);
  m_durationTime += dt;
  // The clock has already advanced here, so a motion starting from rest still gets going: with
  // initSpeed 0, acceleration 10 and dt 0.1, the steps are 0, then 0.1.
  if (!(speed > 0.0f) || LengthSq(config.direction) < kMinDirectionSq) return {};
  const float step = speed * dt;
  m_distance += step;
  return {fw::FloatUtil::Round(step * config.direction.x, 4), fw::FloatUtil::Round(step * config.direction.y, 4)};
}

bool LinearMotion::CheckIsFinish() {
  if (config.maxDuration > 0.0f && m_durationTime >= config.maxDuration) return true;
  if (config.maxDistance > 0.0f && m_distance >= config.maxDistance) return true;
  // Braking ends the motion instead of reversing it: initSpeed 5 with acceleration -10 finishes
  // once the clock passes 0.5.
  if (config.initSpeed + config.acceleration * m_durationTime < 0.0f) return true;
  return LengthSq(config.direction) < kMinDirectionSq;
}

}  // namespace GameLogic
