// Debug help for shots: a marker object at a shot's origin. Nothing in the
// battle logic calls it, and nothing renders the marker headless. Main thread only.
#pragma once

#include "platform/engine/EngineMath.h"

namespace GameLogic {

class GameEntity;

class ProjectileUtil {
 public:
  static constexpr const char* kShootPointName = "ShootPoint";

  // Moves the scene object "ShootPoint" to (x, y, -10), making it first when
  // there is none.
  static void CreateShootPointView(float x, float y);
  // Reserved for tracking shots: makes nothing and returns none.
  static GameEntity* CraeteTrackProjectile(platform::engine::Vector3 position, platform::engine::Vector2 direction,
                                           GameEntity* target);
};

}  // namespace GameLogic
