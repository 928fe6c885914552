/*
 * Checks the control that turns an entity's work into one displacement per tick. The work can be a
 * free walk to a destination or after an entity, a list of mechanics motions, a forced motion that
 * takes precedence over them, and a displacement set from outside. Finish and Destroy only mark a
 * motion, and the next tick drops it; the tests after the table nest updates, stops and disposal
 * inside those callbacks. Watch writes a motion's callbacks to seen, where "destroy 1" means
 * finished and "destroy 0" cut short.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "battle/agents/AgentFixture.h"
#include "battle/agents/AgentStateBehavior.h"
#include "battle/agents/FacingToTargetBehavior.h"
#include "battle/agents/TrackMotion.h"
#include "battle/world/EntityManager.h"
#include "framework/math/FloatUtil.h"

namespace GameLogic::test {
namespace {

using platform::engine::Vector2;
using Strings = std::vector<std::string>;

class MovementControlTest : public AgentFixture {};

// The cached pointer must equal the behaviour found by type, and it must be cleared on dispose so
// that nobody is handed a control whose entity is gone.
TEST_F(MovementControlTest, MovementControlIsMadeOnceAndCached) {
  AgentEntity* agent = Walker(1.0f);
  EntityMovementControl* control = agent->movementControl();
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(agent->movementControl(), control);
  EXPECT_EQ(agent->GetBehavior<EntityMovementControl>(), control);
  agent->DisposeEntity();
  EXPECT_EQ(agent->movementControl(), nullptr);
}

// One rule of the control: the sentence shown for it in the test output, and its check, which
// works on the fixture of the running test.
struct ControlCase {
  const char* behaviour;
  std::function<void(AgentFixture&)> run;
};
// Picked up by GoogleTest through the type's namespace, so a failed row is shown by its sentence
// and not as bytes.
void PrintTo(const ControlCase& row, std::ostream* out) { *out << row.behaviour; }

// Each row is one rule of the control, read as a sentence.
const ControlCase kControlCases[] = {
    {"a walker at speed 3 and 30 Hz steps 0.09999 a tick through the crowd movement and stops at its "
     "destination; stop 0 becomes 0.005",
     [](AgentFixture& t) {
       // The control itself leaves its host in place while selfMove is false; here the crowd
       // movement applies the step to the position.
       t.UseCrowdMovement();
       AgentEntity* agent = t.Walker(3.0f);
       EntityMovementControl* c = agent->movementControl();
       c->MoveToDestination({10.0f, 0.0f}, 0.0f);
       EXPECT_FLOAT_EQ(c->stopDistance(), 0.005f);
       t.Tick();
       EXPECT_TRUE(c->isFreeMoving);
       EXPECT_FALSE(c->isMechanicsMoving);
       // Three per second times a tick of 0.03333 s is 0.09999. Rounding to 5 decimals hides float
       // noise but still tells this from the 0.1 of the position.
       EXPECT_EQ(fw::FloatUtil::Round(c->freeMoveDistance, 5), 0.09999f);
       EXPECT_EQ(fw::FloatUtil::Round(c->freeMoveVelocity.x, 5), 0.09999f);
       EXPECT_EQ(c->freeMoveVelocity.y, 0.0f);
       EXPECT_EQ(agent->position(), (Vector2{0.1f, 0.0f})) << "0.09999 kept to 3 decimals";
       // One tick has already run. The position gains 0.1 a tick and reaches 10 after 100 of them,
       // and the 101st finds the agent there and ends the walk. The bound of 200 stops the loop if
       // the walk never ends.
       int ticks = 1;
       while (c->movingToDestination() && ticks < 200) {
         t.Tick();
         ++ticks;
       }
       EXPECT_EQ(ticks, 101);
       EXPECT_EQ(agent->position(), (Vector2{10.0f, 0.0f}));
     }},
    {"a destination within the stop distance ends the walk at the next tick, once",
     [](AgentFixture& t) {
       AgentEntity* agent = t.Walker(3.0f);
       EntityMovementControl* c = agent->movementControl();
       int ended = 0;
       c->OnFinishMoveToDestinationEvent.Add(fw::Delegate<void()>::Keyed({&ended, 0}, [&] { ++ended; }));
       // The way of 0.004 is shorter than the 0.005 that a stop distance of 0 becomes, so no step
       // is needed. The second tick shows that the event is not raised again.
       c->MoveToDestination({0.004f, 0.0f}, 0.0f);
       t.Tick();
       t.Tick();
       EXPECT_EQ(ended, 1);
       EXPECT_FALSE(c->movingToDestination());
       EXPECT_FALSE(c->isFreeMoving);
     }},
    {"tracking an entity already within the stop distance ends at the next tick with one event",
     [](AgentFixture& t) {
       AgentEntity* agent = t.Walker(3.0f);
       AgentEntity* target = t.Walker(3.0f, 1, {1.0f, 0.0f});
       EntityMovementControl* c = agent->movementControl();
       std::vector<GameEntity*> ended;
       c->OnFinishTrackingEvent.Add(
           fw::Delegate<void(GameEntity*)>::Keyed({&ended, 0}, [&](GameEntity* e) { ended.push_back(e); }));
       // The target is 1 away and the stop distance is 2. The event must still name the target,
       // although the control has let go of it afterwards.
       c->TrackTarget(target, 2.0f);
       t.Tick();
       t.Tick();
       EXPECT_EQ(ended, std::vector<GameEntity*>{target});
       EXPECT_EQ(c->trackingTarget(), nullptr);
       EXPECT_FALSE(c->isFreeMoving);
     }},
    {"a forced motion destroys two running mechanics motions unfinished and ends both walks",
     [](AgentFixture& t) {
       AgentEntity* agent = t.Walker(3.0f);
       AgentEntity* target = t.Walker(3.0f, 1, {5.0f, 0.0f});
       EntityMovementControl* c = agent->movementControl();
       t.Watch(c->AddMotionData<LinearMotion>(t.Push({1, 0}, 1), MotionPriority::Mechanics), "a");
       t.Watch(c->AddMotionData<LinearMotion>(t.Push({0, 1}, 1), MotionPriority::Mechanics), "b");
       c->TrackTarget(target, 0.5f);
       int trackingEnded = 0;
       c->OnFinishTrackingEvent.Add(
           fw::Delegate<void(GameEntity*)>::Keyed({&trackingEnded, 0}, [&](GameEntity*) { ++trackingEnded; }));
       // Adding a forced motion clears the field at once, without waiting for a tick: the
       // mechanics motions go in the order they were added and the tracking ends with its event.
       MotionBehavior* forced = c->AddMotionData<LinearMotion>(t.Push({-1, 0}, 1), MotionPriority::Forced);
       ASSERT_NE(forced, nullptr);
       EXPECT_EQ(t.seen, (Strings{"a destroy 0", "b destroy 0"}));
       EXPECT_EQ(trackingEnded, 1);
       EXPECT_TRUE(c->motionBehaviors().empty());
       EXPECT_EQ(c->forceMotionBehavior(), forced);
       // The control sets this on a forced motion by itself; the push did not ask for it.
       EXPECT_TRUE(forced->noStopUpdate);
       EXPECT_TRUE(c->isForceMoving());
       // Tracking was ended by the first forced motion, so the other kind of walk is tried against
       // a second one.
       c->MoveToDestination({9.0f, 0.0f}, 0.0f);
       c->AddMotionData<LinearMotion>(t.Push({1, 0}, 1), MotionPriority::Forced);
       EXPECT_FALSE(c->movingToDestination());
     }},
    {"while a forced motion runs the timeline's displacement does not move the agent",
     [](AgentFixture& t) {
       EntityMovementControl* c = t.Walker(3.0f)->movementControl();
       // This value is a displacement per tick and is not multiplied by the time: 1 in, 1 out. It
       // stays set until replaced, so it is still there, unused, when the forced motion runs
       // below.
       c->SetAdditionMotionVelocity({1.0f, 0.0f});
       t.Tick();
       EXPECT_EQ(c->mechanicsVelocity, (Vector2{1.0f, 0.0f}));
       c->AddMotionData<LinearMotion>(t.Push({0, 1}, 3), MotionPriority::Forced);
       t.Tick();
       EXPECT_EQ(c->mechanicsVelocity, (Vector2{0.0f, 0.1f}));
     }},
    {"a control left with nothing to drive reports standing at the next tick, whatever moved it before",
     [](AgentFixture& t) {
       AgentEntity* agent = t.Walker(3.0f);
       EntityMovementControl* c = agent->movementControl();
       c->SetAdditionMotionVelocity({1.0f, 0.0f});
       c->MoveToDestination({10.0f, 0.0f}, 0.0f);
       t.Tick();
       EXPECT_TRUE(c->isMechanicsMoving);
       c->SetAdditionMotionVelocity({});
       // The displacement is gone but the destination remains, so the control now walks freely.
       // Each result must follow the work left in this tick and not what moved the agent in the
       // one before.
       t.Tick();
       EXPECT_TRUE(c->isFreeMoving);
       c->StopMoveToDestination();
       t.Tick();
       EXPECT_FALSE(c->isFreeMoving);
       EXPECT_FALSE(c->isMechanicsMoving);
       // Clearing the flags is not enough: a stale displacement left here would still be read by
       // whoever applies the results.
       EXPECT_EQ(c->freeMoveVelocity, Vector2{});
       EXPECT_EQ(c->mechanicsVelocity, Vector2{});
       c->SetAdditionMotionVelocity({0.000001f, 0.0f});
       t.Tick();
       EXPECT_FALSE(c->isMechanicsMoving) << "a displacement below the epsilon counts as none";
     }},
    {"the timeline's displacement adds to the mechanics motions",
     [](AgentFixture& t) {
       EntityMovementControl* c = t.Walker(3.0f)->movementControl();
       c->SetAdditionMotionVelocity({1.0f, 0.0f});
       c->AddMotionData<LinearMotion>(t.Push({0, 1}, 3), MotionPriority::Mechanics);
       c->AddMotionData<LinearMotion>(t.Push({1, 0}, 3), MotionPriority::Mechanics);
       t.Tick();
       // The sum is 1 from outside plus 3 * 0.03333, about 0.1, along each axis.
       EXPECT_EQ(c->mechanicsVelocity, (Vector2{1.1f, 0.1f}));
     }},
    {"a forced motion on a displacement-immune agent is refused; a mechanics motion is accepted",
     [](AgentFixture& t) {
       AgentEntity* agent = t.Walker(3.0f);
       agent->agentState()->AddFlagState(AgentFlagState::DisplacementImmune);
       EntityMovementControl* c = agent->movementControl();
       // A refusal is a null result, from the typed call and from the call by name alike, so
       // callers have to check before they use the motion.
       EXPECT_EQ(c->AddMotionData<LinearMotion>(t.Push({1, 0}, 1), MotionPriority::Forced), nullptr);
       EXPECT_EQ(c->AddMotionData("GameLogic.LinearMotion", nullptr, MotionPriority::Forced), nullptr);
       EXPECT_NE(c->AddMotionData<LinearMotion>(t.Push({1, 0}, 1), MotionPriority::Mechanics), nullptr);
     }},
    {"with updates stopped the forced motion still moves; a mechanics motion only with noStopUpdate",
     [](AgentFixture& t) {
       AgentEntity* agent = t.Walker(3.0f);
       // Only another entity is updated: this one's updates are stopped.
       t.world->entityManager()->AddSpecialUpdateLayer(1);
       t.world->entityManager()->AddSpecialUpdateEntity(t.Walker(1.0f), 1);
       EntityMovementControl* c = agent->movementControl();
       // noStopUpdate is left unset on a mechanics motion, so this one waits while its host is
       // stopped. Setting it later is enough to make it move in the next tick.
       MotionBehavior* m = c->AddMotionData<LinearMotion>(t.Push({1, 0}, 3), MotionPriority::Mechanics);
       t.Tick();
       EXPECT_EQ(c->mechanicsVelocity, Vector2{});
       m->noStopUpdate = true;
       t.Tick();
       EXPECT_EQ(c->mechanicsVelocity, (Vector2{0.1f, 0.0f}));
       c->AddMotionData<LinearMotion>(t.Push({0, 1}, 3), MotionPriority::Forced);
       t.Tick();
       EXPECT_EQ(c->mechanicsVelocity, (Vector2{0.0f, 0.1f}));
       c->MoveToDestination({5.0f, 0.0f}, 0.0f);
       // Removes the forced motion and the first walk, so the new walk is the only work left when
       // the agent is checked.
       c->StopAllMotion();
       c->MoveToDestination({5.0f, 0.0f}, 0.0f);
       t.Tick();
       EXPECT_FALSE(c->isFreeMoving) << "a stopped agent does not walk";
     }},
    {"Destroy drops a motion at the next tick without its finish list; Finish runs it",
     [](AgentFixture& t) {
       EntityMovementControl* c = t.Walker(3.0f)->movementControl();
       MotionBehavior* a = c->AddMotionData<LinearMotion>(t.Push({1, 0}, 1), MotionPriority::Mechanics);
       MotionBehavior* b = c->AddMotionData<LinearMotion>(t.Push({1, 0}, 1), MotionPriority::Mechanics);
       t.Watch(a, "a");
       t.Watch(b, "b");
       a->Destroy();
       b->Finish();
       // Both calls only mark the motion. No callback runs until the tick, so a caller may still
       // use the pointer in between.
       EXPECT_TRUE(t.seen.empty());
       t.Tick();
       // The finish list comes first, then the finish event, then the destroy event with 1. The
       // destroyed motion has just the destroy event with 0.
       EXPECT_EQ(t.seen, (Strings{"a destroy 0", "b list", "b finish", "b destroy 1"}));
       EXPECT_TRUE(c->motionBehaviors().empty());
     }},
    {"with selfMove false the control never moves its host; with it set it applies the displacement",
     [](AgentFixture& t) {
       AgentEntity* agent = t.Walker(3.0f);
       EntityMovementControl* c = agent->movementControl();
       c->AddMotionData<LinearMotion>(t.Push({1, 0}, 3), MotionPriority::Mechanics);
       t.Tick();
       EXPECT_EQ(agent->position(), Vector2{});
       // The displacement of the first tick is not made up for: after two ticks the host has moved
       // 0.1 and not 0.2.
       c->selfMove = true;
       t.Tick();
       EXPECT_EQ(agent->position(), (Vector2{0.1f, 0.0f}));
     }},
    {"a name that is no motion kind gives none",
     [](AgentFixture& t) {
       EntityMovementControl* c = t.Walker(3.0f)->movementControl();
       EXPECT_EQ(c->AddMotionData("GameLogic.NoSuchMotion", nullptr, MotionPriority::Mechanics), nullptr);
       // The name must carry its namespace prefix; the bare class name matches nothing.
       EXPECT_EQ(c->AddMotionData("LinearMotion", nullptr, MotionPriority::Mechanics), nullptr);
       const LinearMotionArg arg = t.Push({1, 0}, 3);
       // The config is passed by address here, and its type must fit the named motion for the
       // values to arrive, as the initial speed of 3 below shows.
       auto* made = dynamic_cast<LinearMotion*>(c->AddMotionData("GameLogic.LinearMotion", &arg, MotionPriority::Mechanics));
       ASSERT_NE(made, nullptr);
       EXPECT_EQ(made->config.initSpeed, 3.0f);
     }},
    {"a control that stood for some ticks drives at the next tick after any kind of work and resets results "
     "set by hand",
     [](AgentFixture& t) {
       AgentEntity* agent = t.Walker(3.0f);
       AgentEntity* target = t.Walker(3.0f, 1, {5.0f, 0.0f});
       EntityMovementControl* c = agent->movementControl();
       // Takes all work away, lets the control stand for three ticks, then gives it one kind of
       // work and runs a single tick. A control that rests while idle must be woken by each of
       // these calls, or the one tick would show no movement.
       const auto standThenTick = [&](const std::function<void()>& give) {
         c->StopAllMotion();
         c->SetAdditionMotionVelocity({});
         for (int i = 0; i < 3; ++i) t.Tick();
         EXPECT_FALSE(c->isFreeMoving || c->isMechanicsMoving);
         give();
         t.Tick();
       };
       standThenTick([&] { c->MoveToDestination({-5.0f, 0.0f}, 0.0f); });
       EXPECT_TRUE(c->isFreeMoving) << "a destination";
       standThenTick([&] { c->TrackTarget(target, 0.5f); });
       EXPECT_TRUE(c->isFreeMoving) << "a tracked entity";
       standThenTick([&] { c->AddMotionData<LinearMotion>(t.Push({0, 1}, 3), MotionPriority::Mechanics); });
       EXPECT_TRUE(c->isMechanicsMoving) << "a mechanics motion";
       standThenTick([&] { c->AddMotionData<LinearMotion>(t.Push({0, 1}, 3), MotionPriority::Forced); });
       EXPECT_TRUE(c->isMechanicsMoving) << "a forced motion";
       standThenTick([&] { c->SetAdditionMotionVelocity({0.0f, 1.0f}); });
       EXPECT_EQ(c->mechanicsVelocity, (Vector2{0.0f, 1.0f})) << "a displacement";
       // The results are written directly, with no work behind them. The control must still notice
       // and set them back to zero in the next tick, although it has nothing to drive.
       standThenTick([&] {
         c->UpdateMechanicsVelocity({1.0f, 0.0f});
         c->UpdateFreeMoveVelocity({1.0f, 0.0f}, 0.5f);
       });
       EXPECT_FALSE(c->isFreeMoving || c->isMechanicsMoving) << "results set by hand";
       EXPECT_EQ(c->mechanicsVelocity, Vector2{});
       EXPECT_EQ(c->freeMoveVelocity, Vector2{});
     }},
};

// Gives each row a fresh world, so that motions, layers and flags left by one rule cannot reach
// the next.
class ControlRuleTest : public AgentFixture, public ::testing::WithParamInterface<ControlCase> {};

TEST_P(ControlRuleTest, Holds) { GetParam().run(*this); }

INSTANTIATE_TEST_SUITE_P(MovementControl, ControlRuleTest, ::testing::ValuesIn(kControlCases));

TEST_F(MovementControlTest, FinishListStartsTheNextForcedMotionInTheSameTick) {
  AgentEntity* agent = Walker(3.0f);
  EntityMovementControl* c = agent->movementControl();
  c->selfMove = true;
  // The direction has length 3 and the speed is 1, so a tick moves 0.1. A duration of 0.09 is
  // passed after three ticks, at 0.09999 s.
  MotionBehavior* up = c->AddMotionData<LinearMotion>(Push({0, 3}, 1, 0.09f), MotionPriority::Forced);
  MotionBehavior* fall = nullptr;
  // The finish list runs inside the control's update, while the rise is being dropped. The control
  // must therefore look at its forced motion again after the callback, or the agent would hang at
  // 0.3 for a tick.
  up->SetFinishiAction(Calls([&](InvokeContext&) {
                         fall = c->AddMotionData<LinearMotion>(Push({0, -3}, 1, 0.09f), MotionPriority::Forced);
                       }),
                       InvokeContext());
  std::vector<float> heights;
  // Three ticks up and three down leave two in which the agent must stay at 0 with no forced
  // motion running.
  for (int i = 0; i < 8; ++i) {
    Tick();
    heights.push_back(agent->position().y);
  }
  ASSERT_NE(fall, nullptr);
  // Three ticks up; the fall starts and moves in the tick the rise ends.
  EXPECT_EQ(heights, (std::vector<float>{0.1f, 0.2f, 0.3f, 0.2f, 0.1f, 0.0f, 0.0f, 0.0f}));
  EXPECT_FALSE(c->isForceMoving());
}

TEST_F(MovementControlTest, NestedUpdateAndStopDuringADropLeaveTheOuterWalkWhole) {
  EntityMovementControl* c = Walker(3.0f)->movementControl();
  MotionBehavior* a = c->AddMotionData<LinearMotion>(Push({1, 0}, 1), MotionPriority::Mechanics);
  MotionBehavior* b = c->AddMotionData<LinearMotion>(Push({1, 0}, 1), MotionPriority::Mechanics);
  MotionBehavior* d = c->AddMotionData<LinearMotion>(Push({1, 0}, 1), MotionPriority::Mechanics);
  // a is not watched; its part in the record is the line its finish list writes.
  Watch(b, "b");
  Watch(d, "d");
  // While the drop walk is on b, a's finish list runs the control's update,
  // stops all motion and starts a forced one.
  a->SetFinishiAction(Calls([&](InvokeContext&) {
                        seen.push_back("a list");
                        c->OnUpdate();
                        c->StopAllMotion();
                        c->AddMotionData<LinearMotion>(Push({0, 1}, 3), MotionPriority::Forced);
                      }),
                      InvokeContext());
  // Both are marked before one tick, so a single drop pass has two motions to take while a's
  // callback changes the list under it. d is left unmarked and is the one the nested stop cuts
  // short.
  a->Finish();
  b->Finish();
  Tick();
  // b keeps its finished outcome and its finish list although StopAllMotion ran before its turn,
  // and no motion appears twice.
  EXPECT_EQ(seen, (Strings{"a list", "d destroy 0", "b list", "b finish", "b destroy 1"}));
  EXPECT_TRUE(c->motionBehaviors().empty());
  ASSERT_TRUE(c->isForceMoving());
  // The forced motion started by the callback moves in the very same tick: 3 * 0.03333 upward.
  EXPECT_EQ(c->mechanicsVelocity, (Vector2{0.0f, 0.1f}));
}

TEST_F(MovementControlTest, NestedStopFromADestroyEventDropsEachMotionOnce) {
  EntityMovementControl* c = Walker(3.0f)->movementControl();
  // The forced motion goes first, because adding it later would drop the mechanics motions already
  // there.
  Watch(c->AddMotionData<LinearMotion>(Push({1, 0}, 1), MotionPriority::Forced), "z");
  MotionBehavior* p = c->AddMotionData<LinearMotion>(Push({1, 0}, 1), MotionPriority::Mechanics);
  // Watch is attached before the handler below, so p's own line is written before the nested stop
  // reports z and q.
  Watch(p, "p");
  Watch(c->AddMotionData<LinearMotion>(Push({1, 0}, 1), MotionPriority::Mechanics), "q");
  // p's destroy event stops all motion again while the outer stop walks p and q.
  p->OnDestroyEvent.Add(fw::Delegate<void(bool)>::Keyed({c, 9}, [&](bool) {
    c->StopAllMotion();
    c->AddMotionData<LinearMotion>(Push({1, 0}, 1), MotionPriority::Mechanics);
  }));
  // The handler captures locals of this test by reference, so the stop that triggers it has to
  // happen here, before they go out of scope.
  c->StopAllMotion();
  EXPECT_EQ(seen, (Strings{"p destroy 0", "z destroy 0", "q destroy 0"}));
  EXPECT_EQ(c->motionBehaviors().size(), 1u) << "the motion the nested call added stays";
}

TEST_F(MovementControlTest, FinishListThatDisposesItsHostEndsTheUpdate) {
  AgentEntity* agent = Walker(3.0f);
  EntityMovementControl* c = agent->movementControl();
  MotionBehavior* forced = c->AddMotionData<LinearMotion>(Push({1, 0}, 1, 0.05f), MotionPriority::Forced);
  MotionBehavior* pushed = c->AddMotionData<LinearMotion>(Push({1, 0}, 1), MotionPriority::Mechanics);
  // Finish only marks the motion, so its finish list can still be set afterwards; the tick reads
  // it when it drops the motion.
  pushed->Finish();
  // The mechanics drop disposes the host; the forced one then must not run.
  pushed->SetFinishiAction(Calls([&](InvokeContext&) { agent->DisposeEntity(); }), InvokeContext());
  // Its duration of 0.05 would take it two ticks, so it is still running when the host is
  // disposed.
  Watch(forced, "forced");
  Tick();
  EXPECT_TRUE(agent->isDestried());
  // The control was disposed in the middle of its own update, so after a callback the update has
  // to check whether it may go on.
  EXPECT_EQ(agent->movementControl(), nullptr);
  EXPECT_TRUE(seen.empty()) << "a disposed control drops its motions without callbacks";
  // The frame lets the engine free what was disposed, after which agent, c and the motion pointers
  // must not be used. The last tick shows that the world runs on without them.
  engine.RunFrame(0.0f);
  Tick();
}

TEST_F(MovementControlTest, TrackedEntityFreedIsIgnored) {
  AgentEntity* agent = Walker(3.0f);
  AgentEntity* target = Walker(3.0f, 2, {5.0f, 0.0f});
  EntityMovementControl* c = agent->movementControl();
  int ended = 0;
  c->OnFinishTrackingEvent.Add(fw::Delegate<void(GameEntity*)>::Keyed({&ended, 0}, [&](GameEntity*) { ++ended; }));
  // The target is followed in two ways at once, as the tracked entity of the free walk and by id
  // in a homing motion, and both must notice that it is gone.
  c->TrackTarget(target, 0.5f);
  TrackMotionBehaviorConfig homing;
  homing.target = target->entityId();
  homing.initSpeed = 1.0f;
  c->AddMotionData<TrackMotion>(homing, MotionPriority::Mechanics);
  Tick();
  EXPECT_TRUE(c->isMechanicsMoving);
  target->DisposeEntity();
  // After this frame the target's memory is gone, so target is a dangling pointer; the control may
  // not reach through one of its own either.
  engine.RunFrame(0.0f);
  Tick();
  EXPECT_TRUE(c->motionBehaviors().empty());
  EXPECT_EQ(c->trackingTarget(), nullptr);
  // Stopping would normally end the tracking with its event, which hands over the entity. There is
  // none left to hand over, so nothing is raised.
  c->StopAllMotion();
  Tick();
  EXPECT_EQ(ended, 0) << "a tracked entity that is gone is not reported";
  EXPECT_FALSE(c->isFreeMoving);
}

TEST_F(MovementControlTest, DisposedControlDropsItsMotionsWithoutCallbacks) {
  AgentEntity* agent = Walker(3.0f);
  EntityMovementControl* c = agent->movementControl();
  Watch(c->AddMotionData<LinearMotion>(Push({1, 0}, 1), MotionPriority::Mechanics), "a");
  Watch(c->AddMotionData<LinearMotion>(Push({1, 0}, 1), MotionPriority::Forced), "b");
  // Adding the forced b already cut a short and wrote that to seen. Clearing it leaves only what
  // the dispose itself would report.
  seen.clear();
  agent->DisposeEntity();
  EXPECT_TRUE(seen.empty());
}

TEST_F(MovementControlTest, FacingTurnsTowardTheTargetUntilItGoes) {
  AgentEntity* agent = Walker(3.0f);
  AgentEntity* target = Walker(3.0f, 2, {0.0f, -4.0f});
  agent->SetLimitiedRotaion(false);
  auto* facing = agent->AddBehavior<FacingToTargetBehavior>();
  // The target lies 4 away, straight down, and the facing is expected as a direction of length 1,
  // reached in one tick.
  facing->target = target;
  Tick();
  EXPECT_EQ(agent->forward(), (Vector2{0.0f, -1.0f}));
  target->DisposeEntity();
  // With its target gone the behaviour removes itself in this tick, and the agent keeps the
  // direction it had.
  Tick();
  EXPECT_TRUE(facing->destroied());
  EXPECT_EQ(agent->forward(), (Vector2{0.0f, -1.0f}));
}

}  // namespace
}  // namespace GameLogic::test
