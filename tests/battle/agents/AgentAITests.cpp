/*
 * Runs one agent's AI tick by tick in a small scene and checks when it decides, when it holds back
 * and what confusion makes it do. The shared fixture puts a recording stub where the AI asks for a
 * release decision, so a test sets some state, runs ticks and reads the recorded times. One test
 * works without a world and checks the decision-time arithmetic against the rounded comparison it
 * stands for.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "battle/agents/AgentFixture.h"
#include "battle/agents/EntityMovementControl.h"
#include "framework/math/FloatUtil.h"

namespace GameLogic::test {
namespace {

using Type = ReleasableAbilityType;

// A decision part that notes when it was asked and answers as told.
struct CountingBehavior : AgentAIBehavior {
  // True counts as a decision and blocks the next 0.1 s; false lets the AI ask again on the next
  // tick.
  bool answer = true;
  std::vector<float> asked;
  bool DoAIBehavior() override {
    // Stamped with game time, so the gaps between entries are the intervals between decisions.
    asked.push_back(GameTime::currentWorldTime());
    return answer;
  }
};

class AgentAITest : public AbilityFixture {
 protected:
  AgentAITest() {
    // The scene spans -10 to 10 on both axes, so x = 15 is outside and x = 5 inside.
    Bounds(20.0f, 20.0f);
    agent = Walker(1.0f);
    ai = dynamic_cast<CommonBattleAI*>(agent->agentAI());
    ai->SetReleaseAbilityAIBehavior(&counting);
  }
  AgentEntity* agent = nullptr;
  CommonBattleAI* ai = nullptr;
  CountingBehavior counting;
};

TEST_F(AgentAITest, ADecisionBlocksTheNext0Point1sAndNoDecisionRetriesNextTick) {
  // Each decision comes at the first tick at which 0.1 s have passed at 4 decimals.
  const float tick = world->gameTime().tickInterval;
  RunUntil(1.0f);
  ASSERT_FALSE(counting.asked.empty());
  // Entries from the first second are dropped, so the loop measures only steady running.
  counting.asked.clear();
  RunUntil(2.0f);
  // Guards against a loop that checks nothing; one decision per 0.1 s gives about ten here.
  ASSERT_GT(counting.asked.size(), 5u);
  for (std::size_t i = 1; i < counting.asked.size(); ++i) {
    const float due = counting.asked[i - 1] + 0.1f;
    EXPECT_FALSE(fw::FloatUtil::LargerThan(due, counting.asked[i], 4)) << i;
    // One tick earlier was still too early, so the decision came on the first tick allowed.
    EXPECT_TRUE(fw::FloatUtil::LargerThan(due, counting.asked[i] - tick, 4)) << i;
  }
  counting.answer = false;
  counting.asked.clear();
  RunUntil(2.5f);
  ASSERT_GT(counting.asked.size(), 5u);
  for (std::size_t i = 1; i < counting.asked.size(); ++i) {
    EXPECT_NEAR(counting.asked[i] - counting.asked[i - 1], tick, 1e-4f);
  }
}

// A script may initialise a live agent again. The AI made the first time
// keeps deciding with the release behaviour it was given, which must still live.
class InitAgainTest : public AbilityFixture {};

TEST_F(InitAgainTest, TheFirstAIKeepsALiveReleaseBehaviour) {
  Bounds(20.0f, 20.0f);
  AgentEntity* agent = Walker(1.0f);
  auto* firstAI = dynamic_cast<CommonBattleAI*>(agent->agentAI());
  ASSERT_NE(firstAI, nullptr);
  AgentAIBehavior* first = firstAI->releaseAbilityAIBehavior();
  ASSERT_EQ(first, agent->releaseAbilityBehavior());
  CreateAgentArg arg;
  arg.camp = 1;
  // The second call gives the agent a new release behaviour, while the first AI still points at
  // the old one, so the old one has to outlive it.
  agent->InitAgent(arg, Config());
  EXPECT_NE(agent->releaseAbilityBehavior(), first);
  ASSERT_EQ(firstAI->releaseAbilityAIBehavior(), first);
  RunUntil(1.0f);
  EXPECT_EQ(first->hostAgent(), agent);
  EXPECT_FALSE(dynamic_cast<ReleaseAbilityBehavior*>(first)->IsReleasingAbility());
}

// The decision test compares one time against the next decision time instead
// of rounding both sides: every `now` must get the rounded test's answer.
TEST(NextDecisionTimeTest, SplitsTheTimesAsTheRoundedTestDoes) {
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  // Signed zeros, sizes where adding 0.1 changes nothing (1e16f + 0.1f is 1e16f), infinities and
  // NaN.
  std::vector<float> lasts = {0.0f,   -0.0f,  0.1f,   1.0f / 30.0f, 59.99995f, 179.9f,   -3.25f,     1e-30f,
                              1e6f,   3e9f,   1e12f,  1e16f,        3e38f,     kInfinity, -kInfinity, -3e38f,
                              std::numeric_limits<float>::quiet_NaN()};
  // The battle's own times: a tick added at a time, then a wide random spread.
  float clock = 0.0f;
  // Summing keeps the rounding error a running clock gathers, which i / 30 would not; 6000 ticks
  // make about 200 s.
  for (int tick = 0; tick < 6000; ++tick) lasts.push_back(clock += 1.0f / 30.0f);
  std::mt19937 random(31);
  std::uniform_real_distribution<float> spread(-50.0f, 5000.0f);
  for (int i = 0; i < 20000; ++i) lasts.push_back(spread(random));
  for (float last : lasts) {
    const float next = AgentAI::NextDecisionTime(last);
    const float due = last + 0.1f;
    const auto early = [due](float now) { return fw::FloatUtil::LargerThan(due, now, 4); };
    // The split itself: `next` is not early, the float below it is.
    EXPECT_FALSE(early(next)) << last;
    // No float lies below minus infinity, so there is no lower neighbour to test.
    if (next != -kInfinity) {
      EXPECT_TRUE(early(std::nextafter(next, -kInfinity))) << last;
    }
    // And times on both sides, near and far.
    std::uniform_real_distribution<float> around(-0.5f, 0.5f);
    for (int i = 0; i < 8; ++i) {
      // An infinite or NaN time has no useful neighbourhood, so the draw is taken around zero
      // instead.
      const float now = std::isfinite(last) ? last + around(random) : around(random);
      EXPECT_EQ(early(now), now < next) << last << " " << now;
    }
    EXPECT_FALSE(std::numeric_limits<float>::quiet_NaN() < next);
    // Equality also demands a real number for a NaN input, since NaN never equals itself.
    EXPECT_EQ(AgentAI::NextDecisionTime(last), next) << last;
  }
}

TEST_F(AgentAITest, AnAgentOutsideTheSceneWalksBackAndDecidesNothingElse) {
  agent->SetPosition({15.0f, 0.0f});
  RunSeconds(1);
  EXPECT_TRUE(counting.asked.empty());
  EntityMovementControl* move = agent->movementControl();
  EXPECT_TRUE(move->movingToDestination());
  EXPECT_FLOAT_EQ(move->freeMoveDestination().x, 0.0f);
  // Measured from the centre, 9 lies inside the edge at 10, so the walk ends within the scene.
  EXPECT_FLOAT_EQ(move->stopDistance(), 9.0f);
  agent->SetPosition({5.0f, 0.0f});
  RunSeconds(1);
  EXPECT_FALSE(counting.asked.empty());
}

TEST_F(AgentAITest, StopReleaseAbilityDecidesNothingAtEveryTick) {
  ai->stopReleaseAbility = true;
  RunSeconds(1);
  EXPECT_TRUE(counting.asked.empty());
  // The time stays at its start value: a stopped AI does not use up the 0.1 s wait, unlike a
  // confused one without a target.
  EXPECT_EQ(ai->lastMakeDecisionTime(), 0.0f);
  ai->stopReleaseAbility = false;
  // The first switch is cleared before this one is tried, so each is shown to stop decisions
  // alone.
  ai->Active = false;
  RunSeconds(1);
  EXPECT_TRUE(counting.asked.empty());
}

TEST_F(AgentAITest, DeathAndGameOverRemoveTheAI) {
  agent->Die(nullptr);
  // The AI is gone as soon as Die returns; no tick runs in between.
  EXPECT_EQ(agent->agentAI(), nullptr);
  EXPECT_TRUE(agent->abilityManager()->GetAllReleasableAbility().empty());
}

// Confusion with a selector that looks on the agent's own side. The selector goes into the common
// config before the flag is set, so it is there when confusion is first handled.
class ConfusionTest : public AgentAITest {
 protected:
  ConfusionTest() {
    auto selector = std::make_shared<SingleAgentSelector>();
    selector->filter = std::make_shared<AgentTargetFilter>(CampRalation::Self);
    common->confusionTargetSelector = selector;
    agent->agentState()->AddFlagState(AgentFlagState::Confusion);
  }
};

TEST_F(ConfusionTest, AConfusedAgentWithoutATargetDoesNothingFor0Point1s) {
  Learn(agent, AutoTarget(Type::Normal));
  RunSeconds(1);
  EXPECT_TRUE(counting.asked.empty());
  // The run lasts about 1 s, so a time past 0.8 shows that failed tries keep being stamped, not
  // just the first.
  EXPECT_GT(ai->lastMakeDecisionTime(), 0.8f);
  EXPECT_EQ(agent->releaseAbilityBehavior()->currentTryAbility(), nullptr);
}

TEST_F(ConfusionTest, AConfusedAgentTriesEitherNormalAbilityOnItsOwnSide) {
  // These configs have no target selector of their own, so the target has to come from the
  // confusion selector.
  ReleasableAbility* first = Learn(agent, AbilityConfig(Type::Normal));
  ReleasableAbility* second = Learn(agent, AbilityConfig(Type::Normal));
  AgentEntity* friendAgent = Make(1, {2.0f, 0.0f});
  // The friend has to be in the entity list before a search can find it.
  Join();
  ai->Active = false;
  ReleaseAbilityBehavior* behavior = agent->releaseAbilityBehavior();
  int picks[2] = {0, 0};
  for (int i = 0; i < 200; ++i) {
    EXPECT_TRUE(ai->HandleConfusion());
    ASSERT_EQ(behavior->tryReleaseTarget(), friendAgent);
    picks[behavior->currentTryAbility() == first ? 0 : 1] += 1;
    EXPECT_TRUE(behavior->currentTryAbility() == first || behavior->currentTryAbility() == second);
    // Clears the pick so that the next round chooses afresh.
    behavior->ClearCurrentTryAbility();
  }
  // A fair choice gives about 100 of 200 with a deviation near 7, so 70 leaves over four
  // deviations of room.
  EXPECT_GT(picks[0], 70);
  EXPECT_GT(picks[1], 70);
  agent->agentState()->RemoveFlagState(AgentFlagState::Confusion);
  // False means confusion did not take the turn.
  EXPECT_FALSE(ai->HandleConfusion());
}

// The selector is static and outlives a test, so later tests in the same process use the first one
// taken. That works while every confusion test sets up an equal selector.
TEST_F(ConfusionTest, TheConfusionSelectorIsTakenOncePerProcess) {
  Learn(agent, AbilityConfig(Type::Normal));
  ai->HandleConfusion();
  const auto taken = AgentAI::confusionTargetSelector();
  common->confusionTargetSelector = std::make_shared<SingleAgentSelector>();
  ai->HandleConfusion();
  EXPECT_EQ(AgentAI::confusionTargetSelector(), taken);
}

}  // namespace
}  // namespace GameLogic::test
