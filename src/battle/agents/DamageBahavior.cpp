#include "battle/agents/DamageBahavior.h"

#include "battle/agents/AgentEntity.h"
#include "battle/world/GameWorld.h"
#include "battle/world/GameWorldEventManager.h"
#include "framework/FloatUtil.h"

namespace GameLogic {

void DamageBahavior::SetHp(std::int32_t n) {
  if (n == hp) return;
  const std::int32_t old = hp;
  hp = n;
  if (GameWorld* world = GameWorld::activedWorld()) {
    world->worldEventManager().DispatchAgentEvent(hostAgent(), AgentEvent::HpChagne, HpChangeEvent{old, n});
  }
}

std::int32_t DamageBahavior::LoseHp(std::int32_t amount) {
  const std::int32_t before = hp;
  if (amount > 0) SetHp(hp - amount);
  return before;
}

float DamageBahavior::GetHpPercent() const {
  const AgentEntity* agent = hostAgent();
  const std::int32_t max = agent ? agent->GetMaxHp(true) : 1;
  return fw::FloatUtil::Divide(static_cast<float>(GetHp()), static_cast<float>(max), 6);
}

}  // namespace GameLogic
