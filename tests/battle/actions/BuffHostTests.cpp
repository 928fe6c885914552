// The host of the context's current effect, as the entity selector's BuffHost
// and the include filter's excludeBuffHost see it: one table over an effect on
// the target, an effect on another agent, and no current effect.
#include <gtest/gtest.h>

#include <memory>

#include "battle/actions/Selectors.h"
#include "battle/agents/AgentTargetFilter.h"
#include "battle/effects/EffectConfig.h"
#include "battle/effects/EffectHandle.h"
#include "battle/level/LevelFixture.h"

namespace GameLogic::test {
namespace {

enum class EffectOn { Target, Other, None };

struct BuffHostCase {
  const char* says;
  EffectOn effectOn;
  bool selectorGivesTarget;
  bool selectorGivesOther;
  // Expected answer of the excluding filter when asked about the target; the filter is not asked
  // about the other agent in this table.
  bool filterPassesTarget;
};

const BuffHostCase kCases[] = {
    {"an effect on the target names it and leaves it out", EffectOn::Target, true, false, false},
    {"an effect on another agent names that one and keeps the target", EffectOn::Other, false, true, true},
    {"without a current effect nothing is named and the target passes", EffectOn::None, false, false, true},
};

class BuffHostTest : public LevelFixture {
 protected:
  BuffHostTest() {
    PVELevelConfig config;
    config.endless = true;
    MakePve(config);
    world->StartWorld();
  }
};

TEST_F(BuffHostTest, SelectorAndExclusionFollowTheCurrentEffectsHost) {
  AgentEntity* host = Make(0);
  AgentEntity* target = Make(1);
  AgentEntity* other = Make(1);
  ASSERT_TRUE(host && target && other);
  auto config = std::make_shared<EntityEffectConfig>();
  EntitySelector buffHost;
  buffHost.type = EntityContextType::BuffHost;
  IncludeIAgentFilter exclude;
  exclude.excludeBuffHost = true;
  // The control: its flag stays at the default, so it must pass the target in every row. A
  // rejection by the other filter then comes from excludeBuffHost alone and not from some further
  // condition.
  IncludeIAgentFilter keep;

  for (const BuffHostCase& c : kCases) {
    SCOPED_TRACE(c.says);
    // A new context for each row, so that an effect set in one row cannot still be current in the
    // next; the None row depends on this.
    InvokeContext context(host);
    if (c.effectOn != EffectOn::None) {
      GameEntity* on = c.effectOn == EffectOn::Target ? static_cast<GameEntity*>(target) : other;
      context.SetCurrentEffect(EffectHandle::Create(on, config, context));
    }
    GameEntity* named = buffHost.GetEntity(context);
    EXPECT_EQ(named == target, c.selectorGivesTarget);
    EXPECT_EQ(named == other, c.selectorGivesOther);
    // The two comparisons above would also hold in the None row if the selector fell back to the
    // host. This one demands null there, and an entity in the other rows.
    EXPECT_EQ(named == nullptr, c.effectOn == EffectOn::None);
    EXPECT_EQ(exclude.FilterAgent(target, context), c.filterPassesTarget);
    EXPECT_TRUE(keep.FilterAgent(target, context));
  }
}

}  // namespace
}  // namespace GameLogic::test
