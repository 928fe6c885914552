// Release commands run through the world's processor as a player's would be:
// they try the agent's ability of the given type and index, let a charging
// release go, and report an index the agent has no ability at.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/agents/AgentFixture.h"
#include "battle/agents/AgentAI.h"
#include "battle/agents/TimeLineBehavior.h"
#include "battle/level/InputCmdProcessor.h"
#include "battle/level/WorldManagers.h"

namespace GameLogic::test {
namespace {

using Type = ReleasableAbilityType;
using platform::engine::LogCapture;
using platform::engine::LogType;

// Sets up an agent with its AI off and an enemy 20 units away, so that whatever ability the agent
// tries comes from a test's command. Commands given through input() take effect in the next Tick.
class InputCommandAbilityTest : public AbilityFixture {
 protected:
  InputCommandAbilityTest() {
    Bounds(60.0f, 60.0f);
    agent = Walker(1.0f, 1, {0.0f, 0.0f});
    behavior = agent->releaseAbilityBehavior();
    // Only the commands decide.
    agent->agentAI()->Active = false;
    enemy = Make(2, {20.0f, 0.0f});
    Join();
    RunSeconds(1);
  }
  InputCommanInterface& input() { return *world->inputCommanInterface(); }

  AgentEntity* agent = nullptr;
  AgentEntity* enemy = nullptr;
  ReleaseAbilityBehavior* behavior = nullptr;
};

TEST_F(InputCommandAbilityTest, ReleaseAbilityTriesTheAbilityOfItsTypeAndIndexOnTheFoundTarget) {
  Learn(agent, AutoTarget(Type::Little, "first"));
  // Indexes count the learned abilities of one type from 0, in the order they were learned, so
  // this one has index 1.
  ReleasableAbility* second = Learn(agent, AutoTarget(Type::Little, "second"));
  // The command names no target, so the enemy expected below is one that was found for the
  // ability.
  input().ReleaseAbility(agent->entityId(), Type::Little, 1, false);
  Tick();
  EXPECT_EQ(behavior->currentTryAbility(), second);
  EXPECT_EQ(behavior->tryReleaseTarget(), enemy);
}

TEST_F(InputCommandAbilityTest, AnIndexWithoutAnAbilityIsLoggedAndTheCommandStillRecorded) {
  Learn(agent, AutoTarget(Type::Normal));
  LogCapture capture;
  // One Normal ability is learned, so index 1 is just past the end. No Ultimate is learned, so
  // even index 0 has nothing behind it.
  input().ReleaseAbility(agent->entityId(), Type::Normal, 1, false);
  input().ReleaseAbilityWithArg(agent->entityId(), Type::Ultimate, 0, ReleaseAbilityArg{});
  Tick();
  std::vector<std::string> errors;
  for (const auto& e : capture.Entries()) {
    // Entries of other log types are left out; the comparison then needs exactly these two errors,
    // in the order of the commands.
    if (e.type == LogType::Error) errors.push_back(e.message);
  }
  const std::string id = std::to_string(agent->entityId());
  EXPECT_EQ(errors, (std::vector<std::string>{"ReleaseAbilityCmd index is our of range: " + id + "  1",
                                              "ReleaseAbilityCmd index is our of range: " + id + "  0"}));
  EXPECT_EQ(behavior->currentTryAbility(), nullptr);
  // Both commands were given before the same Tick, so they share one record although neither found
  // an ability.
  ASSERT_EQ(world->inputCmdProcessor()->processedCommandRecords().size(), 1u);
  EXPECT_EQ(world->inputCmdProcessor()->processedCommandRecords()[0].cmds.size(), 2u);
}

TEST_F(InputCommandAbilityTest, ReleaseAbilityWithArgTriesTheAbilityWithTheCallersTargetAndAim) {
  ReleasableAbility* ability = Learn(agent, AutoTarget(Type::Ultimate));
  ReleaseAbilityArg arg;
  // The caller passes the target as an entity id, and the behaviour must end up with the entity
  // itself.
  arg.target = enemy->entityId();
  arg.position = {3.0f, 4.0f};
  arg.direction = {0.0f, 1.0f};
  arg.radis = 1.5f;
  input().ReleaseAbilityWithArg(agent->entityId(), Type::Ultimate, 0, arg);
  Tick();
  EXPECT_EQ(behavior->currentTryAbility(), ability);
  EXPECT_EQ(behavior->tryReleaseTarget(), enemy);
  EXPECT_EQ(behavior->releaseAbilityArg.position.y, 4.0f);
  EXPECT_EQ(behavior->releaseAbilityArg.radis, 1.5f);
}

TEST_F(InputCommandAbilityTest, ReleaseAbilityOnAChargingReleaseFinishesTheChargeInsteadOfReleasingAgain) {
  ReleasableAbility* ability = Learn(agent, AutoTarget(Type::Normal));
  auto asset = std::make_shared<AuthoredTimelineAsset>();
  asset->duration = 5.0;
  auto clip = std::make_shared<AgentAnimationStateClip>();
  clip->template_.animation = "charge";
  // The charging clip fills all five seconds of the asset, so the behaviour is still charging when
  // the command arrives after one tick.
  clip->template_.isCharging = true;
  asset->CreateTrack<AgentAnimationActionTrack>("Animation")->clips.push_back({0.0, 5.0, clip});
  auto config = std::make_shared<TimelineConfig>();
  config->timeline = asset;
  TimeLineArg arg;
  arg.priority = AnimationPriority::Normal;
  auto handler = agent->timeLineBehavior()->DoBehavior(arg, config, agent->agentContext());
  ASSERT_NE(handler, nullptr);
  Tick();
  ASSERT_TRUE(handler->isCharging());
  // Set by hand, because the timeline was started directly and not through a release of this
  // ability.
  ability->isReleasing = true;
  std::vector<bool> ends;
  handler->OnFinishEvent.Add(fw::Delegate<void(bool)>::Keyed({&ends, 0}, [&](bool f) { ends.push_back(f); }));
  input().ReleaseAbility(agent->entityId(), Type::Normal, 0, false);
  Tick();
  // True marks a behaviour that finished, and a single entry shows that the charge was let go
  // once.
  EXPECT_EQ(ends, std::vector<bool>{true});
  EXPECT_EQ(behavior->currentTryAbility(), nullptr);
  ability->isReleasing = false;
}

}  // namespace
}  // namespace GameLogic::test
