// An agent's HP and the source of the damage that took it to 0. HP may drop
// below 0; readers see it as 0. Each change of HP goes out as HpChangeEvent on
// the agent with id HpChagne. Damage and treatment build on it with combat.
// A component of the agent; main thread only.
#pragma once

#include <cstdint>

#include "battle/agents/AgentBehavior.h"
#include "battle/world/EventRecords.h"
#include "platform/lua/ScriptObject.h"

namespace GameLogic {

class DamageBahavior : public AgentBehavior, public platform::lua::ScriptObject {
 public:
  std::int32_t hp = 0;
  // The source of the damage that took HP to 0 or below.
  AgentRef killer;

  // Nothing when n is the current HP.
  void SetHp(std::int32_t n);
  // The HP before; nothing for an amount of 0 or less.
  std::int32_t LoseHp(std::int32_t amount);
  std::int32_t GetHp() const { return hp > 0 ? hp : 0; }
  float GetHpPercent() const;
};

}  // namespace GameLogic
