// The motion actions: falls and rises, moves to a point or an entity, the
// priority rule, the flash move's immunity and the knock-backs.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "battle/actions/MotionActions.h"
#include "battle/agents/EntityMovementControl.h"
#include "battle/agents/LinearMotion.h"
#include "battle/actions/SelectorMembers.h"
#include "battle/agents/AgentEntity.h"
#include "battle/world/GameWorldEventManager.h"
#include "battle/actions/ActionFixture.h"
#include "battle/level/LevelFixture.h"

namespace GameLogic::test {
namespace {

// The helpers choose whom an action moves: Host() picks the agent the InvokeContext was built
// with, Target() the one given to SetCurrentTarget.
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

// No tick runs between Run and the first checks, so the new position, the flags and the computed
// duration all have to be in place when Run returns.
TEST_F(MotionActionTest, AFallWritesItsTimeBackAndHoldsTheAgentUntilItLands) {
  AgentEntity* agent = MakeAt(1, {});
  FallDownnCmdAction fall;
  fall.target = Host();
  fall.position = At({2.0f, 3.0f});
  fall.hight = 4.9f;
  fall.finishAction = Runs("landed");
  InvokeContext context(agent);
  fall.Run(context);
  // A free fall from 4.9 at about 9.8 takes sqrt(2 * 4.9 / 9.8), close to one second. Comparing
  // the bits catches a change in the constant or in the order of the float operations that a
  // tolerance would hide.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(fall.duration), 0x3f7ff2e4u) << fall.duration;  // 0.9998
  EXPECT_EQ(agent->position(), (float2{2.0f, 3.0f}));
  for (AgentFlagState flag :
       {AgentFlagState::Disappeared, AgentFlagState::DisableReleaseSkill, AgentFlagState::DisableFreeMove}) {
    EXPECT_TRUE(agent->CheackFlagState(flag)) << static_cast<int>(flag);
  }
  // 0.9 s stops short of the 0.9998 s fall and the next 0.2 s carries the clock to 1.1 s, so the
  // landing is pinned between the two.
  RunSeconds(0.9f);
  EXPECT_TRUE(Seen().empty());
  RunSeconds(0.2f);
  EXPECT_EQ(SeenNames(), (std::vector<std::string>{"landed"}));
  for (AgentFlagState flag :
       {AgentFlagState::Disappeared, AgentFlagState::DisableReleaseSkill, AgentFlagState::DisableFreeMove}) {
    EXPECT_FALSE(agent->CheackFlagState(flag)) << static_cast<int>(flag);
  }
  // The action object keeps its state between runs: the second run starts with duration already
  // filled in and has to leave that float exactly as it was.
  const float written = fall.duration;
  fall.Run(context);
  EXPECT_EQ(fall.duration, written) << "written once";
}

// hight is left unset. With no tick after Run, the finish action has to run inside the call itself
// rather than through a delayed task.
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

// Arrival is decided before a motion is made: StartMotion runs the finish action itself, returns
// null and adds no behavior, so callers must accept null as a normal result.
TEST_F(MotionActionTest, MoveToPositionArrivedAlreadyFinishesAtOnce) {
  struct Case {
    const char* what;
    float2 point;
    float stopDistance;
  };
  // The first point is 0.8 away, inside the stop distance of 1. The second is 0 away with a stop
  // distance of -1, where a bare distance <= stopDistance would be false, so standing on the point
  // has to count as arrival even then.
  const Case cases[] = {
      {"within the stop distance", {0.8f, 0.0f}, 1.0f},
      {"at the point with a negative stop distance", {0.0f, 0.0f}, -1.0f},
  };
  for (const Case& c : cases) {
    // The recorded names gather across cases; without the clear the second case would find "there"
    // twice.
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

// A duration turns the speed into distance over time: 10 units in 2 s give 5. The maxSpeed of 7
// set on the action does not reach the motion, whose own limit is 0.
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

// Both radii are added to the stop distance, 1 + 0.5 + 0.5 = 2, so centres 1.9 apart count as
// caught and centres 2.1 apart do not.
TEST_F(MotionActionTest, ChasingWithinTheRadiiFinishesAtOnce) {
  AgentEntity* agent = MakeAt(1, {});
  AgentEntity* chased = MakeAt(2, {1.9f, 0.0f});
  // The threshold of 2 rests on this radius; if the fixture's agents change size, the test stops
  // here instead of failing on the distances below.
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
  // At 30 ticks a second half a second is 15 ticks. Checking after 14 and after 16 leaves out the
  // boundary tick itself, where float rounding could tip the result either way.
  Ticks(14);
  EXPECT_TRUE(agent->CheackFlagState(AgentFlagState::DisableFreeMoveImmune));
  Ticks(2);
  EXPECT_FALSE(agent->CheackFlagState(AgentFlagState::DisableFreeMoveImmune));
}

// Agents that can show every knock-back (each clip a second long, named after
// it), and the repel records the agent's and the world's agent buses hear.
class KnockBackTest : public MotionActionTest {
 protected:
  // The animation config is put on the character before either agent is made. Only the target's
  // own bus gets a listener, while the world's bus reports whichever agent is passed along with
  // the event.
  KnockBackTest() {
    auto animations = std::make_shared<AgentAnimationConfig>();
    for (auto [type, name] : {std::pair{AnimationActionType::KnockedDown, "down"},
                              std::pair{AnimationActionType::HittedFly, "fly"},
                              std::pair{AnimationActionType::Repelled, "pushed"}}) {
      AgentAnimationConfig::AnimationActionIndexConfig entry;
      entry.type = type;
      entry.actions.emplace_back();
      entry.actions.back().animation = std::make_shared<AnimationReference>();
      entry.actions.back().animation->animationName = name;
      entry.actions.back().animation->length = 1.0f;
      animations->animations.push_back(std::move(entry));
    }
    character->animationConfig = animations;
    host = MakeAt(1, {});
    world->worldEventManager().agentEventBroadcaster.AddEventCallback<AgentRepelEvent>(
        fw::EventBroadcasterWithArg<AgentEntity>::EventCallback<AgentRepelEvent>::Keyed(
            {this, 0}, [this](const AgentRepelEvent& e, const AgentEntity& who) {
              heard.push_back(fw::Format("world {0} immune={1}", who.entityId(), e.immune));
            }));
    target = Listened(MakeAt(2, {2.0f, 0.0f}));
  }
  // The lambda captures the agent instead of reading the target member, so a record names the
  // right agent even after a test points target at another one.
  AgentEntity* Listened(AgentEntity* agent) {
    agent->agentEventBroadcaster().AddEventCallback<AgentRepelEvent>(fw::Delegate<void(const AgentRepelEvent&)>::Keyed(
        {this, agent->entityId()}, [this, agent](const AgentRepelEvent& e) {
          heard.push_back(fw::Format("agent {0} ({1}, {2}) immune={3}", agent->entityId(), e.direction.x, e.direction.y,
                                     e.immune));
        }));
    return agent;
  }
  static DirectionSelector HostForward() {
    DirectionSelector d;
    d.selector = std::make_shared<HostForwardDirectionSelector>();
    return d;
  }
  // A valid repel of 2 units in 0.5 s, which tests then spoil or run as it is. The curve holds 1
  // from 0 to 1, so it does not vary the speed along the way.
  RepelAction Repel() const {
    RepelAction repel;
    repel.target = CurrentTarget();
    repel.direction = HostForward();
    repel.speedCurve.curve = platform::engine::AnimationCurve{{{0.0f, 1.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}}};
    // The keys are assigned directly, so the integral has to be refreshed by hand afterwards.
    repel.speedCurve.UpdateIntegral();
    repel.distance = Number(2.0f);
    repel.duration = Number(0.5f);
    return repel;
  }
  InvokeContext Aimed() const {
    InvokeContext context(host);
    context.SetCurrentTarget(target);
    return context;
  }
  // Gives an empty string when there is no behavior or it has no animation, so a test can compare
  // names without null checks. It reads the current target member and follows a reassignment.
  std::string Playing() const {
    const auto& current = target->timeLineBehavior()->currentBehavior();
    return current && current->animation() ? current->animation()->animation->animationName : "";
  }

  AgentEntity* host = nullptr;
  AgentEntity* target = nullptr;
  // Both buses append to this one list, so comparing it whole also fixes the order: the agent's
  // record comes before the world's.
  std::vector<std::string> heard;
};

TEST_F(KnockBackTest, ARepelIsHeardOnTheTypedBusesWithWhetherItWasRefused) {
  const std::string pushed = std::to_string(target->entityId());
  RepelAction repel = Repel();
  InvokeContext context = Aimed();
  repel.Run(context);
  EXPECT_EQ(heard, (std::vector<std::string>{"agent " + pushed + " (1, 0) immune=False", "world " + pushed + " immune=False"}));
  EXPECT_TRUE(target->movementControl()->isForceMoving());
  EXPECT_EQ(Playing(), "pushed");

  // The second target stands on the other side of the host, yet the expected direction stays (1,
  // 0): the push follows the host's forward, not the line from host to target.
  target = Listened(MakeAt(2, {-2.0f, 0.0f}));
  const std::string immune = std::to_string(target->entityId());
  // Immunity stops the motion and the animation but not the event, which still goes out on both
  // buses with immune=True.
  target->agentState()->AddFlagState(AgentFlagState::RepelImmune);
  heard.clear();
  context.SetCurrentTarget(target);
  repel.Run(context);
  EXPECT_EQ(heard, (std::vector<std::string>{"agent " + immune + " (1, 0) immune=True", "world " + immune + " immune=True"}));
  EXPECT_FALSE(target->movementControl()->isForceMoving());
  EXPECT_EQ(Playing(), "");
}

// Each row breaks one precondition of an otherwise working repel. A refusal for missing arguments
// is silent, unlike one for immunity, which is announced.
TEST_F(KnockBackTest, ARepelWithoutItsArgumentsDoesNothingAndTellsNobody) {
  struct Row {
    const char* what;
    // The function takes both objects because the first row spoils the context and the others the
    // action. Lambdas without captures convert to this plain pointer.
    void (*spoil)(RepelAction&, InvokeContext&);
  } rows[] = {
      {"no target agent", [](RepelAction&, InvokeContext& c) { c.SetCurrentTarget(nullptr); }},
      {"a failing direction", [](RepelAction& r, InvokeContext&) { r.direction = DirectionSelector(); }},
      {"a curve without keys", [](RepelAction& r, InvokeContext&) { r.speedCurve.curve.keys.clear(); }},
      {"a distance of 0", [](RepelAction& r, InvokeContext&) { r.distance = Number(0.0f); }},
      {"a negative distance", [](RepelAction& r, InvokeContext&) { r.distance = Number(-1.0f); }},
      {"a duration of 0", [](RepelAction& r, InvokeContext&) { r.duration = Number(0.0f); }},
  };
  // The action and the context are rebuilt for each row, but target and heard are shared, so a
  // repel that slipped through in one row would also fail the later ones.
  for (const Row& row : rows) {
    RepelAction repel = Repel();
    InvokeContext context = Aimed();
    row.spoil(repel, context);
    repel.Run(context);
    EXPECT_TRUE(heard.empty()) << row.what;
    EXPECT_FALSE(target->movementControl()->isForceMoving()) << row.what;
    EXPECT_EQ(Playing(), "") << row.what;
  }
}

// All three runs hit the same target with no tick in between, so the knock-down has to take over
// from a flight that is still playing.
TEST_F(KnockBackTest, AStrikeFlyAndAKnockDownReachTheAgent) {
  InvokeContext context = Aimed();
  StrikeFlyAction fly;
  fly.target = CurrentTarget();
  fly.distance = 3.0f;
  fly.Run(context);
  EXPECT_EQ(Playing(), "") << "no direction, no flight";
  fly.direction = HostForward();
  fly.Run(context);
  EXPECT_EQ(Playing(), "fly");
  auto* motion = dynamic_cast<LinearMotion*>(target->movementControl()->forceMotionBehavior());
  ASSERT_NE(motion, nullptr);
  // 3.15 has no exact float form, so this check allows a few units in the last place, while the
  // distance of 3 is handed on unchanged and compared exactly.
  EXPECT_FLOAT_EQ(motion->config.initSpeed, 3.15f);
  EXPECT_EQ(motion->config.maxDistance, 3.0f);

  HitDownCmdAction down;
  down.target = CurrentTarget();
  down.duration = -1.0f;
  down.Run(context);
  EXPECT_EQ(Playing(), "down");
  // The handler is kept in a local across the ticks, so finished() can be asked of this very
  // behavior even if the timeline has moved on from it.
  auto handler = target->timeLineBehavior()->currentBehavior();
  EXPECT_EQ(handler->priority(), AnimationPriority::Passive);
  // The checks fall at 1.9 s and 2.1 s. The clip is only 1 s long, so the length comes from the
  // fallback for a negative duration and not from the animation.
  RunSeconds(1.9f);
  EXPECT_FALSE(handler->finished());
  RunSeconds(0.2f);
  EXPECT_TRUE(handler->finished()) << "a negative duration lasts two seconds";
}

}  // namespace
}  // namespace GameLogic::test
