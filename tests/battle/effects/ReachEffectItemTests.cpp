/*
 * Checks effect items that act on other agents or move their host: halo, region, expanding ring,
 * scene wind, bouncing wave, lift and motion sequence. A test fills in an item's settings, puts it
 * on an agent with On, advances the world with Tick or RunUntil, then compares agent state, the
 * log from Seen or the item's running instance from InsOf. The fixtures build on
 * ReachEffectItemTest, which supplies the handed-out effect and the clock helper. On returns a
 * handle, and its Remove switches the item off. Tests keep that handle weakly where they check
 * that nothing still owns it.
 */
#include <gtest/gtest.h>

#include "battle/actions/ActionFixture.h"
#include "battle/agents/AgentStateBehavior.h"
#include "battle/agents/EntityMovementControl.h"
#include "battle/effects/MotionEffectItems.h"
#include "battle/world/GameTime.h"
#include "battle/world/RepresentWorld.h"

#include <cmath>
#include <cstdio>
#include "support/ScopedView.h"
#include "support/RecordingWorld.h"

namespace GameLogic::test {
namespace {

class ReachEffectItemTest : public TriggerFixture {
 protected:
  // A plain effect the reach items hand out; "given" counts its activations.
  EntityEffect Given() {
    auto item = Item("given");
    return Inline({item});
  }
  // Counts any buff, not just the given one, so an agent must start without buffs for the answer
  // to mean anything.
  static bool Holds(AgentEntity* agent) { return agent->buffEffectManager()->Count() > 0; }
  std::shared_ptr<HaloEffect> Halo(float countLimit, EntityEffect effect) {
    auto halo = std::make_shared<HaloEffect>();
    // With None the filter lets both camps through, the host included; the tests below expect a1
    // to hold its own halo's effect.
    halo->agentFilterArg = Filter(CampRalation::None);
    halo->effect = std::move(effect);
    // A limit of 0 means no limit, not nobody.
    halo->countLimit = countLimit;
    return halo;
  }
  // Readings half-way between two 0.1 s steps.
  void RunUntil(float seconds) {
    while (GameTime::currentWorldTime() < seconds - 0.0001f) Tick();
  }
};

TEST_F(ReachEffectItemTest, HaloWithALimitGivesTheFirstAgentsInListOrderAndNobodyLater) {
  AgentEntity* b3 = Make(2, {16.0f, 0.0f});
  Join();
  auto handle = On(a1, {Halo(2.0f, Given())});
  // The limit of 2 is used up by a1 and a2, the first two in the list, although five agents pass
  // the filter.
  EXPECT_EQ((std::vector<bool>{Holds(a1), Holds(a2), Holds(b1), Holds(b2), Holds(b3)}),
            (std::vector<bool>{true, true, false, false, false}));
  // Made after the limit was reached, so the tick that would normally pick up a newcomer must
  // leave it out.
  AgentEntity* later = Make(2, {20.0f, 0.0f});
  Tick();
  EXPECT_FALSE(Holds(later));
  EXPECT_EQ(InsOf<HaloEffect::EffectIns>(handle).count(), 2);
}

TEST_F(ReachEffectItemTest, HaloWithoutLimitReachesLaterAgentsAndTakesEverythingBackWhenDisabled) {
  auto handle = On(a1, {Halo(0.0f, Given())});
  AgentEntity* later = Make(2, {20.0f, 0.0f});
  // Creating an agent does not hand it the effect; the halo finds it during the next tick.
  EXPECT_FALSE(Holds(later));
  Tick();
  EXPECT_TRUE(Holds(later));
  // A reference into the running instance, so it is read only before Remove takes the effects
  // back.
  const auto& given = InsOf<HaloEffect::EffectIns>(handle).effects();
  // The four agents of the fixture plus the late one. ASSERT rather than EXPECT, because front and
  // back on an empty list would be undefined.
  ASSERT_EQ(given.size(), 5u);
  // In the world's agent order, the late one last.
  EXPECT_EQ(given.front()->hostEntity(), a1);
  EXPECT_EQ(given.back()->hostEntity(), later);
  handle->Remove();
  for (AgentEntity* agent : {a1, a2, b1, b2, later}) EXPECT_FALSE(Holds(agent));
}

// The effect a halo hands out reads (and so refills) the agent manager's
// shared list and adds an agent while the halo walks.
TEST_F(ReachEffectItemTest, HaloWalksACopyOfTheAgentList) {
  auto config = Effect({Item("given")});
  config->startAction = Calls([this](InvokeContext&) {
    // Runs at each activation, that is, in the middle of the halo's walk. The size check stops
    // adding agents once the list holds 8.
    if (agents->GetAllAgentsList().size() < 8) Make(2, {30.0f, 0.0f});
    (void)agents->GetAllAgentsList();
  });
  EntityEffect effect;
  effect.config = fw::AssetRef<EntityEffectConfig>(config);
  auto handle = On(a1, {Halo(0.0f, effect)});
  // Just the four agents listed when the walk began; those added by the start action are not part
  // of it.
  EXPECT_EQ(InsOf<HaloEffect::EffectIns>(handle).effects().size(), 4u);
}

class RegionEffectTest : public ReachEffectItemTest {
 protected:
  // Builds a circular region centred on (x, 0) whose filter accepts only agents hostile to the
  // host, so on a1 it reaches b1 and b2 but not a2.
  std::shared_ptr<RegionEffect> Area(float x, float radius, EntityEffect effect) {
    auto selector = std::make_shared<FixedRegion>();
    selector->region.position = {x, 0.0f};
    // For a circle the first size component is the radius; the second is left at 0.
    selector->region.shape = Shape{Shape::ShapeType::Circle, {radius, 0.0f}, 0.0f};
    auto item = std::make_shared<RegionEffect>();
    item->region.selector = fw::AssetRef<IRegionSelector>(selector);
    item->agentFilter = Filter(CampRalation::Hostile);
    item->inRegionEffect = std::move(effect);
    return item;
  }
};

TEST_F(RegionEffectTest, AgentsInsideHoldTheEffectWhileInsideAndLoseItAllWhenDisabled) {
  auto handle = On(a1, {Area(8.0f, 1.5f, Given())});
  auto& ins = InsOf<RegionEffect::EffectIns>(handle);
  ASSERT_TRUE(ins.hasBody());
  Tick();
  EXPECT_TRUE(Holds(b1));
  a2->SetPosition({8.5f, 0.0f});  // same camp as the host: refused by the filter
  // One unit from the centre, inside the radius of 1.5.
  b2->SetPosition({8.0f, 1.0f});
  Tick();
  EXPECT_FALSE(Holds(a2));
  EXPECT_TRUE(Holds(b2));
  b1->SetPosition({30.0f, 0.0f});
  Tick();
  EXPECT_FALSE(Holds(b1));
  // Only b2 is left after b1 moved 22 units away. The size is asserted first because the next line
  // reads front.
  ASSERT_EQ(ins.effects().size(), 1u);
  EXPECT_EQ(ins.effects().front().first, b2->entityId());
  handle->Remove();
  EXPECT_FALSE(Holds(b2));
  EXPECT_FALSE(ins.hasBody());
}

TEST_F(RegionEffectTest, RemovedInItsOwnEnterCallbackDuringTheStep) {
  // Declared before the callback that captures it by reference, and weak so that expired can show
  // that the removal released the last owner.
  std::weak_ptr<EffectHandle> own;
  auto config = Effect({Item("given")});
  config->startAction = Calls([&](InvokeContext&) {
    if (auto handle = own.lock()) handle->Remove();
  });
  EntityEffect effect;
  effect.config = fw::AssetRef<EntityEffectConfig>(config);
  // The enter callback runs in the tick below, not inside On; by then own is set and lock
  // succeeds.
  own = On(a1, {Area(8.0f, 1.5f, effect)});
  Tick();
  EXPECT_TRUE(own.expired());
  EXPECT_FALSE(Holds(b1));
  // Moves b1 out of an area whose item is already gone. The two ticks have no expectation of their
  // own: they pass if the leaving agent causes no access to the removed item.
  b1->SetPosition({30.0f, 0.0f});
  Tick();
  Tick();
}

class ExpendRangeTest : public ReachEffectItemTest {
 protected:
  // Builds a ring around the fixed point (8, 0), with the duration in seconds. Each touch writes a
  // log line that Touched reads.
  std::shared_ptr<ExpendRangeEffect> Ring(float start, float end, float duration) {
    auto at = std::make_shared<FixedPosition>();
    at->at = {8.0f, 0.0f};
    auto ring = std::make_shared<ExpendRangeEffect>();
    ring->position.selector = fw::AssetRef<IPositionSelector>(at);
    ring->startRadius = start;
    ring->endRadius = end;
    ring->duration = duration;
    ring->targetFilter = Filter(CampRalation::Hostile);
    ring->actions = Runs("touch");
    return ring;
  }
  // The targets touched since the last call, as ids.
  std::vector<std::string> Touched() {
    std::vector<std::string> ids;
    for (const std::string& line : Seen()) {
      // 7 is the length of "target=", so from points at the id, which ends before " state=". A
      // line with "target=5 state=" yields "5". Both markers must be in every logged line.
      const std::size_t from = line.find("target=") + 7;
      ids.push_back(line.substr(from, line.find(" state=") - from));
    }
    // Emptied so that the next call reports only new touches.
    Seen().clear();
    return ids;
  }
};

// Agents of the hostile camp at edge distances 0.5 ... 2.7 from the ring's centre.
TEST_F(ExpendRangeTest, GrowingRingAddsTheWholeRatePerStepAndTouchesEachAgentOnce) {
  AgentEntity* c = Make(2, {8.0f, 2.2f});
  AgentEntity* d = Make(2, {8.0f, -3.2f});
  Join();
  Tick();
  const float start = GameTime::currentWorldTime();
  auto handle = On(a1, {Ring(1.0f, 3.0f, 2.0f)});
  auto& ins = InsOf<ExpendRangeEffect::EffectIns>(handle);
  std::vector<float> radii{ins.radius()};
  // Read before any tick: the ring already touches what lies within its start radius at
  // activation, here b1 at edge distance 0.5.
  std::vector<std::vector<std::string>> touched{Touched()};
  for (int step = 1; step <= 3; ++step) {
    // Reads at 0.15, 0.25 and 0.35 s, after one, two and three steps, clear of the step boundaries
    // where rounding could decide the result.
    RunUntil(start + 0.1f * static_cast<float>(step) + 0.05f);
    radii.push_back(ins.radius());
    touched.push_back(Touched());
  }
  // The rate is (3 - 1) / 2 = 1, and the whole of it is added at each 0.1 s step, not spread over
  // a second. The end radius is therefore reached after 0.2 s, and the third step keeps it there.
  EXPECT_EQ(radii, (std::vector<float>{1.0f, 2.0f, 3.0f, 3.0f}));
  // Radius 2 takes in c at edge distance 1.7 and radius 3 takes in d at 2.7. b1 stays inside
  // throughout but is not reported again.
  EXPECT_EQ(touched, (std::vector<std::vector<std::string>>{{Id(b1)}, {Id(c)}, {Id(d)}, {}}));
}

TEST_F(ExpendRangeTest, ShrinkingRingAndInstantRing) {
  Tick();
  const float start = GameTime::currentWorldTime();
  auto shrinking = On(a1, {Ring(3.0f, 1.0f, 1.0f)});
  auto& ins = InsOf<ExpendRangeEffect::EffectIns>(shrinking);
  EXPECT_EQ(ins.radius(), 3.0f);
  EXPECT_EQ(Touched(), (std::vector<std::string>{Id(b1)}));
  // One step has passed: the rate (1 - 3) / 1 = -2 takes the radius from 3 straight to 1.
  RunUntil(start + 0.15f);
  EXPECT_EQ(ins.radius(), 1.0f);
  RunUntil(start + 0.35f);
  EXPECT_EQ(ins.radius(), 1.0f);
  EXPECT_TRUE(Touched().empty());
  shrinking->Remove();

  // With a duration of 0 the radius is at its end value at once. 0.6 still covers b1 at 0.5, and a
  // new ring touches b1 again because touched agents are remembered per item.
  auto instant = On(a2, {Ring(1.0f, 0.6f, 0.0f)});
  EXPECT_EQ(InsOf<ExpendRangeEffect::EffectIns>(instant).radius(), 0.6f);
  EXPECT_EQ(Touched(), (std::vector<std::string>{Id(b1)}));
  // Puts b2 well inside the radius after the instant ring has done its work; it must not be
  // touched any more.
  b2->SetPosition({8.0f, 0.5f});
  RunUntil(start + 0.6f);
  EXPECT_TRUE(Touched().empty());
}

TEST_F(ReachEffectItemTest, WindBlowsWhileItsEffectLastsAndEndsAsNone) {
  auto west = std::make_shared<SceneWindBuffEffect>();
  west->windDirectionTo = SceneDirection::Left;
  auto up = std::make_shared<SceneWindBuffEffect>();
  up->windDirectionTo = SceneDirection::Up;
  auto first = On(a1, {west});
  auto second = On(a2, {up});
  EXPECT_EQ(GameScene::activedScene->windDirectionType, SceneDirection::Up);
  // The scene has a single wind direction, set by the latest item. Ending the first item resets it
  // to None even though the second is still on; it does not fall back to Up.
  first->Remove();
  EXPECT_EQ(GameScene::activedScene->windDirectionType, SceneDirection::None);
  second->Remove();
}

}  // namespace
}  // namespace GameLogic::test

namespace GameLogic::test {
namespace {

class EjectionWaveEffectTest : public ReachEffectItemTest {
 protected:
  std::shared_ptr<EjectionWaveMotionEffect> Wave(float count, bool finishToDestroy) {
    auto wave = std::make_shared<EjectionWaveMotionEffect>();
    wave->count.value = count;
    wave->moveSpeed.value = 40.0f;
    wave->stopDisrance = 0.5f;
    wave->agentSelector.filter = Filter(CampRalation::Hostile);
    wave->actions = Runs("hit");
    wave->finishToDstroy = finishToDestroy;
    return wave;
  }
  // Unlike Touched, this leaves the log as it is and returns all hits so far, in order.
  std::vector<std::string> Hits() {
    std::vector<std::string> ids;
    for (const std::string& line : Seen()) {
      const std::size_t from = line.find("target=") + 7;
      ids.push_back(line.substr(from, line.find(" state=") - from));
    }
    return ids;
  }
};

TEST_F(EjectionWaveEffectTest, BouncesCountTimesNeverOnTheSameAgentTwiceInARowThenEndsAndDestroysItsHost) {
  std::weak_ptr<EffectHandle> wave = On(a1, {Wave(3.0f, true)});
  // At most 90 ticks, about 3 s, so a wave that never ends fails the test instead of hanging it.
  for (int i = 0; i < 90 && !a1->isDestried(); ++i) Tick();
  EXPECT_EQ(Hits(), (std::vector<std::string>{Id(b1), Id(b2), Id(b1)}));
  EXPECT_TRUE(a1->isDestried());
}

TEST_F(EjectionWaveEffectTest, TargetDestroyedMidFlightEndsTheWave) {
  // A strong handle, so that isListed can still be asked after the wave has ended.
  auto wave = On(a1, {Wave(0.0f, false)});
  Tick();
  b1->Destroy();
  // Ten ticks at speed 40 would cover about 13 units, so an empty hit list is not just a flight
  // still under way.
  for (int i = 0; i < 10; ++i) Tick();
  EXPECT_TRUE(Hits().empty());
  EXPECT_FALSE(wave->isListed());
}

TEST_F(EjectionWaveEffectTest, HostDestroyedMidFlightLeavesNothingBehind) {
  std::weak_ptr<EffectHandle> wave = On(a1, {Wave(0.0f, true)});
  Tick();
  a1->Destroy();
  for (int i = 0; i < 10; ++i) Tick();
  EXPECT_TRUE(Hits().empty());
  EXPECT_TRUE(wave.expired());
}

}  // namespace
}  // namespace GameLogic::test

namespace GameLogic::test {
namespace {

struct LiftView : RecordingWorld {
  void MoveToHight(GameEntity& entity, float height, float duration) override {
    char line[96];
    // %g prints whole heights without decimals and %.3f rounds the duration, which gives stable
    // text such as "lift 3 to 5 over 1.010" to compare.
    std::snprintf(line, sizeof line, "lift %u to %g over %.3f", entity.entityId(), height, duration);
    calls.push_back(line);
  }
};

class RaiseUpTest : public ReachEffectItemTest {
 protected:
  RaiseUpTest() {
    // The view is registered before the world is created, and noRepresent is false because the
    // tests read the calls the view receives.
    registration.Show(&view);
    CreateWorldArg arg;
    arg.randomSeed = 7;
    arg.noRepresent = false;
    // The inherited world and agents are pointed at this new world. a1 to b2 were made earlier by
    // the base constructor, so these tests use lifted instead.
    world = GameWorld::CreateAndActiveWorld(arg);
    world->StartWorld();
    agents = world->agentManager();
    lifted = Make(1);
    Join();
    Tick();
  }
  // The body runs before the members are destroyed, so the world goes while view and registration
  // still exist.
  ~RaiseUpTest() override { GameWorld::DestroyCurrentWorld(); }
  std::shared_ptr<RaiseUpEffect> Lift(float height) {
    auto lift = std::make_shared<RaiseUpEffect>();
    lift->target.type = EntityContextType::Host;
    lift->hight = height;
    lift->raiseFinishAction = Runs("raised");
    lift->downFinishAction = Runs("landed");
    return lift;
  }

  // Must stay declared before registration: members are destroyed in reverse order, so the
  // registration ends before the view it points to.
  LiftView view;
  ScopedView registration;
  AgentEntity* lifted = nullptr;
};

TEST_F(RaiseUpTest, LiftLastsAFallsTimeAndItsLandingOutlivesTheEffect) {
  const float start = GameTime::currentWorldTime();
  std::weak_ptr<EffectHandle> weak;
  {
    // The strong handle lives only in this block. After it, weak tells whether the pending landing
    // alone keeps the effect alive.
    auto handle = On(lifted, {Lift(5.0f)});
    weak = handle;
    // Rising 5 units takes as long as falling them, sqrt(2 * 5 / 9.8), about 1.01 s, so 0.95 s is
    // just before the finish and 1.05 s just after.
    RunUntil(start + 0.95f);
    EXPECT_TRUE(Seen().empty());
    RunUntil(start + 1.05f);
    EXPECT_EQ(SeenNames(), (std::vector<std::string>{"raised"}));
    handle->Remove();
  }
  const float removed = GameTime::currentWorldTime();
  // Remove only starts the way down, which takes 0.2 s; the effect stays alive until "landed" has
  // run.
  EXPECT_FALSE(weak.expired());
  RunUntil(removed + 0.15f);
  EXPECT_EQ(SeenNames(), (std::vector<std::string>{"raised"}));
  RunUntil(removed + 0.25f);
  EXPECT_EQ(SeenNames(), (std::vector<std::string>{"raised", "landed"}));
  EXPECT_TRUE(weak.expired());
  const std::string id = Id(lifted);
  EXPECT_EQ(view.calls, (std::vector<std::string>{"lift " + id + " to 5 over 1.010", "lift " + id + " to 0 over 0.200"}));
}

// With height 0 the finish actions are skipped altogether, not run at once, and the view is not
// called.
TEST_F(RaiseUpTest, NoHeightNoLift) {
  auto handle = On(lifted, {Lift(0.0f)});
  handle->Remove();
  RunUntil(GameTime::currentWorldTime() + 0.5f);
  EXPECT_TRUE(Seen().empty());
  EXPECT_TRUE(view.calls.empty());
}

}  // namespace
}  // namespace GameLogic::test

namespace GameLogic::test {
namespace {

// The host (a1) walks its own motions: 4 units per second to fixed points.
class SequentialMoveTest : public ReachEffectItemTest {
 protected:
  SequentialMoveTest() { a1->movementControl()->selfMove = true; }
  static fw::AssetRef<MotionRunableAction> To(platform::engine::Vector2 point) {
    auto at = std::make_shared<FixedPosition>();
    at->at = point;
    auto move = std::make_shared<MoveToPositionAction>();
    move->target.type = EntityContextType::Host;
    move->targetPosition.selector = fw::AssetRef<IPositionSelector>(at);
    move->initSpeed = 4.0f;
    return fw::AssetRef<MotionRunableAction>(move);
  }
  static std::shared_ptr<SequentialMoveEffect> Sequence(bool loop, bool continueAfterInterrupt) {
    auto sequence = std::make_shared<SequentialMoveEffect>();
    // Two legs of 2 units, along x and then along y, each about 0.5 s at speed 4 when the host
    // starts at the origin.
    sequence->actions = {To({2.0f, 0.0f}), To({2.0f, 2.0f})};
    sequence->loop = loop;
    sequence->interreptToContinue = continueAfterInterrupt;
    return sequence;
  }
  void Seconds(float seconds) { RunUntil(GameTime::currentWorldTime() + seconds); }
  // A linear motion ends on the tick that reaches its distance, up to one step
  // (0.133) past it, and the next one starts moving in that tick.
  static bool Reached(float2 at, float2 point) { return std::abs(at.x - point.x) + std::abs(at.y - point.y) < 0.3f; }
  // Ticks until the sequence moves on to another step (at most 2 s): that step.
  std::size_t Walk(const SequentialMoveEffect::EffectIns& ins) {
    // Returns the old index if nothing changes within the 60 ticks, so a stuck sequence shows up
    // as a wrong index.
    const std::size_t from = ins.index();
    for (int i = 0; i < 60 && ins.index() == from; ++i) Tick();
    return ins.index();
  }
};

TEST_F(SequentialMoveTest, RunsItsMotionsInTurnAndEndsItselfAfterTheLast) {
  auto handle = On(a1, {Sequence(false, false)});
  auto& ins = InsOf<SequentialMoveEffect::EffectIns>(handle);
  EXPECT_EQ(ins.index(), 0u);
  EXPECT_EQ(Walk(ins), 1u);
  EXPECT_TRUE(Reached(a1->position(), {2.0f, 0.0f})) << "the first motion, about 0.5 s";
  // Index 2 equals the number of motions, one past the last; with loop set it goes back to 0
  // instead.
  EXPECT_EQ(Walk(ins), 2u);
  EXPECT_TRUE(Reached(a1->position(), {2.0f, 2.0f})) << "then the second";
  EXPECT_FALSE(ins.actived) << "ended itself after the last";
  Tick();
  EXPECT_FALSE(handle->isListed()) << "its effect ends at the next sweep";
}

TEST_F(SequentialMoveTest, WithLoopStartsOverFromTheFirst) {
  auto handle = On(a1, {Sequence(true, false)});
  auto& ins = InsOf<SequentialMoveEffect::EffectIns>(handle);
  EXPECT_EQ(Walk(ins), 1u);
  EXPECT_EQ(Walk(ins), 0u) << "from the first again";
  EXPECT_TRUE(Reached(a1->position(), {2.0f, 2.0f}));
  EXPECT_NE(ins.currentMotion(), nullptr) << "back on its way to the first point";
  EXPECT_EQ(Walk(ins), 1u);
  EXPECT_TRUE(Reached(a1->position(), {2.0f, 0.0f}));
  // Removed just as the second motion has begun, so an unchanged position below shows that this
  // motion was really stopped.
  handle->Remove();
  const float2 left = a1->position();
  Seconds(0.3f);
  EXPECT_EQ(a1->position(), left) << "disabled: the current motion stopped with it";
  EXPECT_TRUE(a1->movementControl()->motionBehaviors().empty());
}

// A motion stopped half-way by something else (the host's motions stopped).
TEST_F(SequentialMoveTest, AnInterruptedStepStartsAgainOnlyWithInterreptToContinue) {
  for (const bool continueAfterInterrupt : {false, true}) {
    a1->SetPosition({0.0f, 0.0f});
    auto handle = On(a1, {Sequence(false, continueAfterInterrupt)});
    auto& ins = InsOf<SequentialMoveEffect::EffectIns>(handle);
    // Half of the 0.5 s the first leg needs, so the stop catches the host at about x = 1.
    Seconds(0.25f);
    a1->movementControl()->StopAllMotion();
    Tick();
    const float2 stopped = a1->position();
    EXPECT_LT(stopped.x, 2.0f);
    // Holds for both settings: even with interreptToContinue the step does not start again in the
    // tick right after the stop.
    EXPECT_EQ(ins.currentMotion(), nullptr);
    // Longer than the wait of up to a second before a restart, with time left to finish the rest
    // of the leg.
    Seconds(1.1f);
    if (continueAfterInterrupt) {
      EXPECT_EQ(ins.index(), 1u) << "the same step again, to its end";
      EXPECT_GT(a1->position().x, 1.9f) << "started again within a second";
    } else {
      EXPECT_EQ(ins.index(), 0u) << "never skipped";
      EXPECT_EQ(a1->position(), stopped) << "stays stopped";
      EXPECT_TRUE(ins.actived);
    }
    // Ends this pass's sequence so that it does not move the host during the next one.
    handle->Remove();
  }
}

// Starts its motion, then removes the effect it runs for.
struct RemovingMove : MotionRunableAction {
  fw::AssetRef<MotionRunableAction> move;
  // Weak, because the effect behind the handle holds this action in turn, and a strong reference
  // would keep both alive.
  std::weak_ptr<EffectHandle> own;
  MotionBehavior* StartMotion(InvokeContext& context) override {
    MotionBehavior* motion = move->StartMotion(context);
    // Removes the effect before the motion is returned, so the sequence gets a motion when it has
    // already been switched off and must still stop it.
    if (auto handle = own.lock()) handle->Remove();
    return motion;
  }
};

TEST_F(SequentialMoveTest, AStepThatEndsTheItemLeavesNoMotionRunning) {
  auto removing = std::make_shared<RemovingMove>();
  removing->move = To({2.0f, 2.0f});
  auto sequence = Sequence(false, false);
  sequence->actions[1] = fw::AssetRef<MotionRunableAction>(removing);
  auto handle = On(a1, {sequence});
  // Set only now because the handle comes from On. That is early enough, since this action is the
  // second step and starts after the first leg.
  removing->own = handle;
  auto& ins = InsOf<SequentialMoveEffect::EffectIns>(handle);
  // The index moves to 1 in the same tick in which the step removes the effect. The strong handle
  // stays in scope because ins is still read after that.
  EXPECT_EQ(Walk(ins), 1u);
  EXPECT_FALSE(handle->isListed());
  const float2 left = a1->position();
  Seconds(0.3f);
  EXPECT_EQ(a1->position(), left);
  EXPECT_TRUE(a1->movementControl()->motionBehaviors().empty());
}

TEST_F(SequentialMoveTest, AHostDisposedMidMotionLeavesNothingToStop) {
  // Loop and restart are both on, the settings under which a surviving sequence would go on trying
  // to move the host.
  std::weak_ptr<EffectHandle> weak = On(a1, {Sequence(true, true)});
  Seconds(0.2f);
  a1->DisposeEntity();
  // Outlasts both the rest of the leg and the wait before a restart, so either would have had time
  // to reach for the disposed host.
  Seconds(1.5f);
  EXPECT_TRUE(weak.expired());
}

}  // namespace
}  // namespace GameLogic::test
