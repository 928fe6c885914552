// An agent's shields: each absorbs damage until it is used up, lowest priority
// first (equal priorities in the order they were added). `currentValue` is the
// sum of the shields' values, kept as they change; each change goes out as
// ArmorChangeEvent on the agent's own bus. Removal callbacks run after a walk
// and may add, remove or absorb again: each absorption keeps its own list of
// used-up shields. The component owns its shields; holders of a shield keep a
// shared pointer to remove it later. A component of the agent; main thread only.
#pragma once

#include <memory>
#include <vector>

#include "battle/agents/AgentBehavior.h"
#include "framework/events/Delegate.h"

namespace GameLogic {

class AgentEntity;

class ArmorBehavior : public AgentBehavior {
 public:
  class Armor {
   public:
    float value = 0.0f;
    std::int32_t priority = 0;
    // Raised when the shield is removed or used up.
    fw::MulticastDelegate<void()> OnRemoedEvent;

    // Raises OnRemoedEvent only; the shield stays where it is.
    void Remove() { OnRemoedEvent.Invoke(); }
  };

  float currentValue = 0.0f;

  std::shared_ptr<Armor> AddArmor(float value, std::int32_t priority);
  // Nothing for a shield not held.
  void RemoveArmor(const std::shared_ptr<Armor>& shield);
  // The damage left after the shields; a source's ArmorDamageRate makes its
  // damage that much stronger against them.
  float DeductionArmor(float damage, const AgentEntity* source);

  const std::vector<std::shared_ptr<Armor>>& armors() const { return m_armors; }

 private:
  void SendChange(float oldValue);

  std::vector<std::shared_ptr<Armor>> m_armors;
};

}  // namespace GameLogic
