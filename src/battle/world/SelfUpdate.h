// The per-tick hooks: ISelfUpdate runs once per tick (entity components, entity
// user updaters and the world's registered updaters), ISelfLateUpdate in the
// late pass of each tick.
#pragma once

namespace GameLogic {

class ISelfUpdate {
 public:
  virtual ~ISelfUpdate() = default;
  virtual void OnUpdate() = 0;
};

class ISelfLateUpdate {
 public:
  virtual ~ISelfLateUpdate() = default;
  virtual void OnLateUpdate() = 0;
};

}  // namespace GameLogic
