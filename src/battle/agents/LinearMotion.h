// A straight push with acceleration: the config's direction (not normalised:
// its length scales the displacement) times a speed that starts at `initSpeed`
// and changes by `acceleration` per second, capped by `maxSpeed`, until its
// duration or distance runs out. The record is authored in actions and built
// by code (knock-backs); scripts make and fill it too. Main thread only.
#pragma once

#include "battle/agents/MotionBehavior.h"
#include "framework/data/ClassRegistry.h"

namespace GameLogic {

struct LinearMotionArg : public IBehaviorConfig, public fw::JsonSerializable, public platform::lua::ScriptObject {
  float2 direction;
  float initSpeed = 0.0f;
  float acceleration = 0.0f;
  // Seconds; 0 or less: no limit (likewise for the two below).
  float maxDuration = 0.0f;
  float maxSpeed = 0.0f;
  float maxDistance = 0.0f;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("direction", self.direction);
    v("initSpeed", self.initSpeed);
    v("acceleration", self.acceleration);
    v("maxDuration", self.maxDuration);
    v("maxSpeed", self.maxSpeed);
    v("maxDistance", self.maxDistance);
  }
};

class LinearMotion : public ConfigableMotionBehavior<LinearMotionArg> {
 public:
  bool CheckIsFinish() override;
  float2 GetVelocity(float dt) override;

  float m_durationTime = 0.0f;
  // Speed times dt summed: the path length along a unit direction.
  float m_distance = 0.0f;
};

}  // namespace GameLogic
