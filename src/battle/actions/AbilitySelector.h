// The authored choice of one of an agent's releasable abilities: the ability a
// context holds (the one being released), or the first or a random one of the
// chosen agent's abilities that pass a filter. A read-only value record; the
// random pick draws from the active world's generator even for one candidate.
// Main thread only, inside a world tick.
#pragma once

#include "battle/actions/Selectors.h"
#include "battle/agents/ReleasableAbility.h"

namespace GameLogic {

struct AbilitySelector {
  AgentSelector agent;
  bool currentAbility = false;
  ReleasableAbilityFilter filter;
  bool random = false;

  ReleasableAbility* GetAbility(const InvokeContext& context) const;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("agent", self.agent);
    v("currentAbility", self.currentAbility);
    v("filter", self.filter);
    v("random", self.random);
  }
};

// True when the context holds an ability (the one being released) that the
// filter accepts.
class ReleasableAbilityFilterActionCondition : public IActionCondition {
 public:
  ReleasableAbilityFilter filter;
  bool Check(const InvokeContext& context) override;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("filter", self.filter);
  }
};

}  // namespace GameLogic
