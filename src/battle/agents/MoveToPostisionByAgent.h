// A walk to a point at the host agent's own move speed, arriving exactly; it
// ends within `stopDistance` of the point. A host that is no agent is never
// moved. Owned by a movement control. Main thread only.
#pragma once

#include "battle/agents/MotionBehavior.h"

namespace GameLogic {

class MoveToPostisionByAgent : public MotionBehavior {
 public:
  bool CheckIsFinish() override;
  float2 GetVelocity(float dt) override;

  float2 destination;
  float stopDistance = 0.0f;
};

}  // namespace GameLogic
