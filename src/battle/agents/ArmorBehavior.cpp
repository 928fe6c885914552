#include "battle/agents/ArmorBehavior.h"

#include <algorithm>
#include <span>

#include "battle/agents/AgentEntity.h"
#include "battle/effects/ScratchSnapshot.h"

namespace GameLogic {

std::shared_ptr<ArmorBehavior::Armor> ArmorBehavior::AddArmor(float value, std::int32_t priority) {
  auto shield = std::make_shared<Armor>();
  shield->value = value;
  shield->priority = priority;
  m_armors.push_back(shield);
  // Stable, so equal priorities keep the order they were added in.
  std::stable_sort(m_armors.begin(), m_armors.end(),
                   [](const auto& a, const auto& b) { return a->priority < b->priority; });
  const float old = currentValue;
  currentValue += value;
  SendChange(old);
  return shield;
}

void ArmorBehavior::RemoveArmor(const std::shared_ptr<Armor>& shield) {
  auto it = std::find(m_armors.begin(), m_armors.end(), shield);
  if (it == m_armors.end()) return;
  const std::shared_ptr<Armor> held = *it;
  m_armors.erase(it);
  held->OnRemoedEvent.Invoke();
  if (held->value > 0.0f) {
    const float old = currentValue;
    currentValue -= held->value;
    SendChange(old);
  }
}

float ArmorBehavior::DeductionArmor(float damage, const AgentEntity* source) {
  float k = source ? 1.0f + source->fightProperty().GetProperty(AgentPropertyType::ArmorDamageRate, 0.0f) : 1.0f;
  // A negative strength would grow the shields with every hit.
  if (!(k >= 0.0f)) k = 0.0f;
  const float start = currentValue;
  std::size_t usedUp = 0;
  for (const auto& shield : m_armors) {
    const float hit = k * damage;
    if (shield->value > hit) {
      shield->value -= hit;
      currentValue -= hit;
      damage = 0.0f;
      break;
    }
    currentValue -= shield->value;
    damage -= k == 0.0f ? shield->value : shield->value / k;
    ++usedUp;
  }
  if (usedUp > 0) {
    // The used-up shields are the front of the list. Their callbacks may change
    // the list or absorb again, so they run from this call's own copy.
    const ScratchSnapshot<std::shared_ptr<Armor>> used(std::span(m_armors.data(), usedUp));
    m_armors.erase(m_armors.begin(), m_armors.begin() + static_cast<std::ptrdiff_t>(usedUp));
    for (const auto& shield : used) shield->OnRemoedEvent.Invoke();
  }
  if (currentValue != start) SendChange(start);
  return damage > 0.0f ? damage : 0.0f;
}

void ArmorBehavior::SendChange(float oldValue) {
  if (currentValue == oldValue) return;
  if (AgentEntity* host = hostAgent()) host->agentEventBroadcaster().Broadcast(ArmorChangeEvent{oldValue, currentValue});
}

}  // namespace GameLogic
