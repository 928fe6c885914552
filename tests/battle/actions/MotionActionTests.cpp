// The motion actions: falls and rises, moves to a point or an entity, the
// priority rule and the flash move's immunity.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "battle/actions/MotionActions.h"
#include "battle/agents/EntityMovementControl.h"
#include "battle/agents/LinearMotion.h"
#include "CreationFixture.h"

namespace GameLogic::test {
namespace {

class MotionActionTest : public CreationFixture {
 protected:
  static EntitySelector Host() {
    EntitySelector s;
    s.type = EntityContextType::Host;
    return s;
  }
  static EntitySelector Target() {
    EntitySelector s;
    s.type = EntityContextType::CurrentTarget;
    return s;
  }
};

TEST_F(MotionActionTest, AFallWritesItsTimeBackAndHoldsTheAgentUntilItLands) {
  AgentEntity* agent = MakeAt(1, {});
  FallDownnCmdAction fall;
  fall.target = Host();
  fall.position = At({2.0f, 3.0f});
  fall.hight = 4.9f;
  fall.finishAction = Runs("landed");
  InvokeContext context(agent);
  fall.Run(context);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(fall.duration), 0x3f7ff2e4u) << fall.duration;  // 0.9998
  EXPECT_EQ(agent->position(), (float2{2.0f, 3.0f}));
  for (AgentFlagState flag :
       {AgentFlagState::Disappeared, AgentFlagState::DisableReleaseSkill, AgentFlagState::DisableFreeMove}) {
    EXPECT_TRUE(agent->CheackFlagState(flag)) << static_cast<int>(flag);
  }
  RunSeconds(0.9f);
  EXPECT_TRUE(Seen().empty());
  RunSeconds(0.2f);
  EXPECT_EQ(SeenNames(), (std::vector<std::string>{"landed"}));
  for (AgentFlagState flag :
       {AgentFlagState::Disappeared, AgentFlagState::DisableReleaseSkill, AgentFlagState::DisableFreeMove}) {
    EXPECT_FALSE(agent->CheackFlagState(flag)) << static_cast<int>(flag);
  }
  const float written = fall.duration;
  fall.Run(context);
  EXPECT_EQ(fall.duration, written) << "written once";
}

TEST_F(MotionActionTest, AFallFromNoHeightFinishesAtOnceWithoutFlags) {
  AgentEntity* agent = MakeAt(1, {});
  FallDownnCmdAction fall;
  fall.target = Host();
  fall.finishAction = Runs("landed");
  InvokeContext context(agent);
  fall.Run(context);
  EXPECT_EQ(SeenNames(), (std::vector<std::string>{"landed"}));
  EXPECT_FALSE(agent->CheackFlagState(AgentFlagState::Disappeared));
  EXPECT_EQ(fall.duration, 0.0f);
}

TEST_F(MotionActionTest, MoveToPositionArrivedAlreadyFinishesAtOnce) {
  struct Case {
    const char* what;
    float2 point;
    float stopDistance;
  };
  const Case cases[] = {
      {"within the stop distance", {0.8f, 0.0f}, 1.0f},
      {"at the point with a negative stop distance", {0.0f, 0.0f}, -1.0f},
  };
  for (const Case& c : cases) {
    Seen().clear();
    AgentEntity* agent = MakeAt(1, {});
    MoveToPositionAction move;
    move.target = Host();
    move.targetPosition = At(c.point);
    move.stopDistance = c.stopDistance;
    move.initSpeed = 3.0f;
    move.finishAction = Runs("there");
    InvokeContext context(agent);
    EXPECT_EQ(move.StartMotion(context), nullptr) << c.what;
    EXPECT_EQ(SeenNames(), (std::vector<std::string>{"there"})) << c.what;
    EXPECT_TRUE(agent->movementControl()->motionBehaviors().empty()) << c.what;
  }
}

TEST_F(MotionActionTest, MoveToPositionOverADurationTakesTheSpeedThatCoversIt) {
  AgentEntity* agent = MakeAt(1, {});
  AgentEntity* other = MakeAt(2, {});
  MoveToPositionAction move;
  move.target = Target();
  move.targetPosition = At({10.0f, 0.0f});
  move.duration = 2.0f;
  move.maxSpeed = 7.0f;
  InvokeContext context(agent);
  context.SetCurrentTarget(other);
  auto* motion = dynamic_cast<LinearMotion*>(move.StartMotion(context));
  ASSERT_NE(motion, nullptr);
  EXPECT_EQ(motion->config.initSpeed, 5.0f);
  EXPECT_EQ(motion->config.maxSpeed, 0.0f);
  EXPECT_EQ(motion->config.maxDistance, 10.0f);
  EXPECT_EQ(motion->config.maxDuration, 2.0f);
  EXPECT_EQ(motion->config.direction, (float2{1.0f, 0.0f}));
  EXPECT_TRUE(other->movementControl()->isForceMoving()) << "another entity is moved by force";
}

TEST_F(MotionActionTest, ChasingWithinTheRadiiFinishesAtOnce) {
  AgentEntity* agent = MakeAt(1, {});
  AgentEntity* chased = MakeAt(2, {1.9f, 0.0f});
  ASSERT_EQ(agent->radius, 0.5f);
  MoveToTargetAction chase;
  chase.target = Host();
  chase.trackTarget = Target();
  chase.speed.value = 3.0f;
  chase.stopDistance = 1.0f;
  chase.finishAction = Runs("caught");
  InvokeContext context(agent);
  context.SetCurrentTarget(chased);
  EXPECT_EQ(chase.StartMotion(context), nullptr);
  EXPECT_EQ(SeenNames(), (std::vector<std::string>{"caught"}));
  chased->SetPosition({2.1f, 0.0f});
  EXPECT_NE(chase.StartMotion(context), nullptr) << "beyond 2 the chase starts";
  EXPECT_FALSE(agent->movementControl()->isForceMoving()) << "the host moves itself";
}

TEST_F(MotionActionTest, AFlashMoveLeavesHalfASecondOfImmunity) {
  AgentEntity* agent = MakeAt(1, {});
  FlashMoveCmdAction flash;
  flash.target = Host();
  flash.position = At({3.0f, 4.0f});
  InvokeContext context(agent);
  flash.Run(context);
  EXPECT_EQ(agent->position(), (float2{3.0f, 4.0f}));
  EXPECT_TRUE(agent->CheackFlagState(AgentFlagState::DisableFreeMoveImmune));
  Ticks(14);
  EXPECT_TRUE(agent->CheackFlagState(AgentFlagState::DisableFreeMoveImmune));
  Ticks(2);
  EXPECT_FALSE(agent->CheackFlagState(AgentFlagState::DisableFreeMoveImmune));
}

}  // namespace
}  // namespace GameLogic::test
