// The per-tick hooks: ISelfUpdate runs once per tick (entity components, entity
// user updaters and the world's registered updaters), ISelfLateUpdate in the
// late pass of each tick.
// A component's hook that does nothing until something gives it work may name
// a bit of its entity's pass work (GameEntity::PassWork): the entity's pass
// then calls it only while that bit is set, and clears the bit just before the
// call. Whatever gives the hook work sets the bit (GameEntity::MarkPassWork),
// the hook included when it leaves work for the next pass; so a skipped call
// is always one that would have done nothing. An update hook that does
// nothing before some world time may name GameEntity::PassWork::WakeTime
// instead and publish that time to its entity whenever it changes.
#pragma once

#include <cstdint>
#include <limits>

namespace GameLogic {

class ISelfUpdate {
 public:
  virtual ~ISelfUpdate() = default;
  virtual void OnUpdate() = 0;
  // 0: called every pass.
  virtual std::uint8_t PassWorkBit() const { return 0; }
  // For a hook naming GameEntity::PassWork::WakeTime: the world time before
  // which its update does nothing, as it stands now.
  virtual float PassWakeTime() const { return -std::numeric_limits<float>::infinity(); }
};

class ISelfLateUpdate {
 public:
  virtual ~ISelfLateUpdate() = default;
  virtual void OnLateUpdate() = 0;
  virtual std::uint8_t PassWorkBit() const { return 0; }
};

}  // namespace GameLogic
