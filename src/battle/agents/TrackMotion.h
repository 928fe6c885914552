// A homing motion toward another entity, found by id in the world's entity
// manager at every call, with acceleration; it ends on reaching the target
// (unless `continueTrack`) or by its duration. A target gone, dead or
// disappeared makes it raise OnTargetDisableEvent once and ask to be dropped
// unfinished. Owned by a movement control. Main thread only.
#pragma once

#include <cstdint>

#include "battle/agents/MotionBehavior.h"
#include "framework/data/ClassRegistry.h"

namespace GameLogic {

struct TrackMotionBehaviorConfig : public IBehaviorConfig, public fw::JsonSerializable {
  std::uint32_t target = 0;
  float initSpeed = 0.0f;
  float acceleration = 0.0f;
  float maxDuration = 0.0f;
  float maxSpeed = 0.0f;
  // Never stop on reaching the target.
  bool continueTrack = false;
  float stopDistance = 0.0f;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("target", self.target);
    v("initSpeed", self.initSpeed);
    v("acceleration", self.acceleration);
    v("maxDuration", self.maxDuration);
    v("maxSpeed", self.maxSpeed);
    v("continueTrack", self.continueTrack);
    v("stopDistance", self.stopDistance);
  }
};

class TrackMotion : public ConfigableMotionBehavior<TrackMotionBehaviorConfig> {
 public:
  bool CheckIsFinish() override;
  float2 GetVelocity(float dt) override;

  fw::MulticastDelegate<void()> OnTargetDisableEvent;
  float m_durationTime = 0.0f;

 private:
  GameEntity* FindTarget() const;
};

}  // namespace GameLogic
