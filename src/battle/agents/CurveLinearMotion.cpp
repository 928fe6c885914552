#include "battle/agents/CurveLinearMotion.h"

#include "battle/world/GameDebug.h"
#include "framework/math/FloatUtil.h"

namespace GameLogic {

namespace {

constexpr float kIntegralStep = 0.0001f;

}  // namespace

void SpeedCurve::UpdateIntegral() {
  const float last = lastKeyTime();
  float sum = 0.0f;
  // The time is accumulated, not recomputed from the step count, so the
  // number of samples is that of the authoring tool. Far out the step no
  // longer moves the time: the sum ends there instead of never.
  for (float t = 0.0f; t <= last;) {
    sum += curve.Evaluate(t) * kIntegralStep;
    const float next = t + kIntegralStep;
    if (!(next > t)) break;
    t = next;
  }
  integral = sum;
}

CurveMotionConfig::CurveMotionConfig(const SpeedCurve& curve, float d, float T)
    : speedCurve(curve), distance(d), duration(T) {
  SetDistanceAndDuration(d, T);
}

void CurveMotionConfig::SetDistanceAndDuration(float d, float T) {
  if (d <= 0.0f || T <= 0.0f) {
    GameDebug::ErrorLog("RefreshConfig repelDistance <= 0 || repelDuration <= 0");
    return;
  }
  timeScale = speedCurve.lastKeyTime() / T;
  const float area = speedCurve.integral / timeScale;
  if (!(area > 0.0f)) {
    GameDebug::ErrorLog("RefreshConfig integral <= 0");
    return;
  }
  duration = T;
  speedScale = d / area;
  distance = d;
}

float2 CurveLinearMotion::GetVelocity(float dt) {
  const CurveMotionConfig& motion = config.motion;
  const float u = motion.duration > 0.0f ? m_durationTime / motion.duration : m_durationTime;
  const float scale = motion.speedScale > 0.0f ? motion.speedScale : 1.0f;
  const float v = motion.speedCurve.curve.Evaluate(u) * scale * dt;
  m_durationTime += dt;
  m_distance += v;
  return {fw::FloatUtil::Round(v * config.direction.x, 4), fw::FloatUtil::Round(v * config.direction.y, 4)};
}

bool CurveLinearMotion::CheckIsFinish() {
  const CurveMotionConfig& motion = config.motion;
  return motion.speedCurve.curve.keys.empty() || m_durationTime >= motion.duration || m_distance >= motion.distance;
}

}  // namespace GameLogic
