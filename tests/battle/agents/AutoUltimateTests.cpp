// A battle AI told to release its ultimate by itself does so once the ultimate
// may go and a target is found; otherwise only commands and actions release
// ultimates.
#include <gtest/gtest.h>

#include "battle/agents/AgentFixture.h"

namespace GameLogic::test {
namespace {

class AutoUltimateTest : public AbilityFixture {
 protected:
  AutoUltimateTest() {
    Bounds(20.0f, 20.0f);
    hero = Make(0, {0.0f, 0.0f});
    enemy = Make(1, {2.0f, 0.0f});
    auto quake = Skill(ReleasableAbilityType::Ultimate, "Quake", 6.0f, 0.5, 5.0f);
    // Ready a fifth of a second in, well within the ticks the tests run.
    quake->initCoolDown = 0.2f;
    ultimate = Learn(hero, quake);
    Tick();
    ai = dynamic_cast<CommonBattleAI*>(hero->agentAI());
  }
  AgentEntity* hero = nullptr;
  AgentEntity* enemy = nullptr;
  ReleasableAbility* ultimate = nullptr;
  CommonBattleAI* ai = nullptr;
};

TEST_F(AutoUltimateTest, TheFlagMakesTheDecisionReleaseTheUltimate) {
  struct Case {
    const char* says;
    bool autoRelease;
    bool released;
  };
  for (const Case& c : {Case{"set, the ultimate goes", true, true}, Case{"clear, it never does", false, false}}) {
    SCOPED_TRACE(c.says);
    ASSERT_TRUE(hero && enemy && ultimate && ai);
    ai->autoReleaseUltimateAbility = c.autoRelease;
    bool seen = false;
    for (int i = 0; i < 30 && !seen; ++i) {
      Tick();
      seen = hero->releaseAbilityBehavior()->currentReleasableAbility() == ultimate;
    }
    EXPECT_EQ(seen, c.released);
    // The next case starts from a hero that releases nothing.
    hero->releaseAbilityBehavior()->StopCurrentRelesingAbility();
    ai->autoReleaseUltimateAbility = false;
    RunUntil(Now() + 6.0f);
  }
}

TEST_F(AutoUltimateTest, StoppedReleasesKeepTheUltimateToo) {
  ASSERT_TRUE(ai && ultimate);
  ai->autoReleaseUltimateAbility = true;
  ai->stopReleaseAbility = true;
  for (int i = 0; i < 30; ++i) {
    Tick();
    EXPECT_NE(hero->releaseAbilityBehavior()->currentReleasableAbility(), ultimate);
  }
}

}  // namespace
}  // namespace GameLogic::test
