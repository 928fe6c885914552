// A straight push whose speed follows an authored curve (repel): the speed
// curve with its area, the config that scales it to cover a distance in a
// duration, and the motion that runs it. The records are plain values,
// authored in actions and creation configs; the motion is owned by a movement
// control. Main thread only.
#pragma once

#include "battle/agents/MotionBehavior.h"
#include "framework/data/ClassRegistry.h"
#include "platform/engine/AnimationCurve.h"

namespace GameLogic {

// Speed over time, keyed from time 0, and its area up to the last key.
struct SpeedCurve {
  platform::engine::AnimationCurve curve;
  float integral = 0.0f;

  // Recomputes `integral` by summing the curve in steps of 0.0001 s (authoring aid).
  void UpdateIntegral();
  // The time of the last key; 0 without keys.
  float lastKeyTime() const { return curve.keys.empty() ? 0.0f : curve.keys.back().time; }

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("curve", self.curve);
    v("integral", self.integral);
  }
};

// A speed curve scaled so that the motion covers `distance` in `duration`.
struct CurveMotionConfig {
  SpeedCurve speedCurve;
  float distance = 0.0f;
  float duration = 0.0f;
  // Derived by SetDistanceAndDuration.
  float speedScale = 0.0f;
  float timeScale = 0.0f;

  CurveMotionConfig() = default;
  CurveMotionConfig(const SpeedCurve& curve, float distance, float duration);
  // Refused, with an error entry and nothing changed, for a distance or a
  // duration of 0 or less; a curve without area sets only `timeScale`.
  void SetDistanceAndDuration(float distance, float duration);

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("speedCurve", self.speedCurve);
    v("distance", self.distance);
    v("duration", self.duration);
    v("speedScale", self.speedScale);
    v("timeScale", self.timeScale);
  }
};

struct CurveLinearMotionArg : public IBehaviorConfig, public fw::JsonSerializable {
  // Used as given: its length scales the displacement.
  float2 direction;
  CurveMotionConfig motion;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("direction", self.direction);
    v("motion", self.motion);
  }
};

class CurveLinearMotion : public ConfigableMotionBehavior<CurveLinearMotionArg> {
 public:
  using CurveLinearMotionArg = GameLogic::CurveLinearMotionArg;

  bool CheckIsFinish() override;
  float2 GetVelocity(float dt) override;

  float m_durationTime = 0.0f;
  float m_distance = 0.0f;
};

}  // namespace GameLogic
