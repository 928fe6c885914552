// A walk along a list of points at a fixed speed, once, in a loop, back and
// forth, or to randomly drawn points (each draw from the world's generator,
// logged). The path is shared with whoever set it and read where it stands
// each tick. Owned by a movement control. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "battle/agents/MotionBehavior.h"
#include "framework/data/ClassRegistry.h"

namespace GameLogic {

struct PathMotionBehaviorConfig : public IBehaviorConfig, public fw::JsonSerializable {
  enum class MoveType : std::int16_t { Once = 0, Loop = 1, TurnBack = 2, Random = 3 };

  MoveType moveType = MoveType::Once;
  float speed = 0.0f;
  // 0 or less: no limit (likewise for the two below).
  float maxDuration = 0.0f;
  float maxDistance = 0.0f;
  float maxCount = 0.0f;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("moveType", self.moveType);
    v("speed", self.speed);
    v("maxDuration", self.maxDuration);
    v("maxDistance", self.maxDistance);
    v("maxCount", self.maxCount);
  }
};

class PathMotionBehavior : public ConfigableMotionBehavior<PathMotionBehaviorConfig> {
 public:
  bool CheckIsFinish() override;
  float2 GetVelocity(float dt) override;
  // The path, shared; the walk starts at its first point.
  void SetPositions(std::shared_ptr<const std::vector<float2>> positions);

  float m_durationTime = 0.0f;
  float m_distance = 0.0f;
  float m_count = 0.0f;
  // The index of the next point; -1 once the walk is done.
  std::int32_t m_currentTarget = 0;
  bool turnBack = false;
  std::shared_ptr<const std::vector<float2>> m_pathPositions;

 private:
  std::int32_t NextTarget();
};

}  // namespace GameLogic
