// The agent filters over learned abilities: a target passes unless one of its
// releasable (or passive) abilities matches an exclude filter. As with the
// category filters, `includes` is kept for the stored form and never rejects.
// Read-only records shared by reference; main thread only.
#pragma once

#include <vector>

#include "battle/agents/AgentTargetFilter.h"
#include "battle/agents/PassiveAbility.h"
#include "battle/agents/ReleasableAbility.h"

namespace GameLogic {

struct ReleasableAbilityAgentFilter : IAgentFilter {
  std::vector<ReleasableAbilityFilter> includes;
  std::vector<ReleasableAbilityFilter> excludes;
  bool FilterAgent(AgentEntity* target, const InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("includes", self.includes);
    v("excludes", self.excludes);
  }
};

struct PassiveAbilityAgentFilter : IAgentFilter {
  std::vector<PassiveAbilityFilter> includes;
  std::vector<PassiveAbilityFilter> excludes;
  bool FilterAgent(AgentEntity* target, const InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("includes", self.includes);
    v("excludes", self.excludes);
  }
};

}  // namespace GameLogic
