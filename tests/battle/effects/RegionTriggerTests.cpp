/*
 * Drives the region triggers and the agent count trigger through a live world: agents are moved,
 * the world is ticked, and the recorded action runs and the effects that agents hold are compared.
 * A trigger goes on a host through On, and its actions write to one shared log. RunsSeen and Names
 * read that log and empty it, so a read covers just what happened since the last one. Moves take
 * effect with the next Tick, while a death reaches the count trigger at once. Loops that reuse one
 * world must take the trigger off before the next case. The last test reads the same triggers from
 * JSON.
 */
#include "battle/effects/RegionTriggers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "battle/actions/ActionFixture.h"
#include "battle/level/GlobalGameConfig.h"
#include "battle/world/ConfigManager.h"
#include "battle/world/EntityManager.h"
#include "battle/world/GameTime.h"
#include "battle/world/RepresentWorld.h"
#include "framework/data/AssetReader.h"
#include "framework/math/FloatUtil.h"
#include "support/ScopedView.h"
#include "support/RecordingWorld.h"

namespace GameLogic::test {
namespace {

// The region fixture: `a1` (camp 1, at the origin) hosts the region; agents
// are moved in (near the origin) and out (far along x) between ticks.
class RegionTriggerTest : public TriggerFixture {
 protected:
  // Far enough from every region here.
  static constexpr float kOut = 60.0f;

  void In(AgentEntity* agent, float x = 1.0f, float y = 0.0f) { agent->SetPosition({x, y}); }
  // The id is added to x so that two agents sent out together do not land on one point: ids 3 and
  // 4 go to 63 and 64.
  void Out(AgentEntity* agent) { agent->SetPosition({kOut + static_cast<float>(agent->entityId()), 0.0f}); }
  // The recorded runs since the last call, as "<action> <target id>".
  static std::vector<std::string> RunsSeen() {
    std::vector<std::string> runs;
    for (const std::string& line : Seen()) {
      // A log line such as "enter target=5 state=..." becomes "enter 5"; the 8 below is the length
      // of " target=". Lines without both marks, such as the notes of the effect item, are skipped
      // here and still lost with the clear.
      const std::size_t name = line.find(" target=");
      const std::size_t end = line.find(" state=");
      if (name == std::string::npos || end == std::string::npos) continue;
      runs.push_back(line.substr(0, name) + " " + line.substr(name + 8, end - name - 8));
    }
    // Emptying the log makes successive calls return separate batches, so a call whose result is
    // ignored serves to drop the runs of a setup or a cleanup.
    Seen().clear();
    return runs;
  }
  static std::string Ran(const std::string& action, const GameEntity* target) { return action + " " + Id(target); }
  // True for an effect of whatever origin, so an effect left over from an earlier loop pass would
  // make a later check pass or fail wrongly.
  static bool Holds(AgentEntity* agent) { return agent->buffEffectManager()->Count() > 0; }
  // An effect noted by the recording item as "on given" / "off given".
  static EntityEffect Given(bool removeWithParent = false) {
    // With removeWithParent false the effect outlives the removal of a collision trigger. Tests
    // that loop over one world therefore have to disable it by hand.
    EntityEffect effect = Inline({Item("given")});
    effect.removeWithParent = removeWithParent;
    return effect;
  }
  static Shape Circle(float radius) { return Shape{Shape::ShapeType::Circle, {radius, radius}, 0.0f}; }
  // Passing None leaves agentFilter unset altogether. That differs from setting
  // Filter(CampRalation::None), which is a filter that lets agents of either camp in but still
  // refuses entities that are not agents.
  static std::shared_ptr<AgentCollisionTrigger> Collision(CampRalation relation = CampRalation::Hostile) {
    auto trigger = std::make_shared<AgentCollisionTrigger>();
    trigger->shape = Circle(2.0f);
    if (relation != CampRalation::None) trigger->agentFilter = Filter(relation);
    trigger->enterAction = Runs("enter");
    trigger->exitAction = Runs("exit");
    return trigger;
  }
  // A non-agent entity with a solid body of the bullet layer.
  GameEntity* Projectile(platform::engine::Vector2 at) {
    GameEntity* entity = world->entityManager()->CreateEntity<GameEntity>(at, rotation2{}, 2);
    CollisionReginConfig body;
    body.shape = Circle(0.3f);
    body.layer = CollisionLayer::Bullet;
    body.mask = CollisionLayer::All;
    entity->GetCollisionBehavior()->SetBody(body);
    // The new entity joins the world here, so the next Tick already meets its body.
    Join();
    return entity;
  }
  // Runs to `seconds` after `from`, half a tick short at most.
  void RunTo(float from, float seconds) {
    while (GameTime::currentWorldTime() < from + seconds - 0.0001f) Tick();
  }
};

// One move of an agent, then a tick.
struct Move {
  int agent;  // 0: b1, 1: b2
  bool in;
};

// One scripted sequence of moves with the limits of the trigger under test. A triggerCount of 0
// means no limit.
struct CollisionCase {
  const char* name;
  std::int32_t triggerCount;
  bool onlyOnece;
  std::vector<Move> moves;
  // "enter 0" / "exit 1": the action and the moved agent's index.
  std::vector<std::string> runs;
};

// The limit counts entries and is not given back by exits. With a limit of 2, b1 and b2 use it up,
// so the returns of b1 and then b2 run nothing, and neither do their later exits. The once rule is
// kept per entity instead: b1 is refused its second entry while b2 still gets its first.
TEST_F(RegionTriggerTest, CollisionEntriesFollowTheLimitAndTheOnceRule) {
  const std::vector<CollisionCase> cases = {
      {"two entries at most, later ones refused even after exits", 2, false,
       {{0, true}, {1, true}, {0, false}, {0, true}, {1, false}, {1, true}},
       {"enter 0", "enter 1", "exit 0", "exit 1"}},
      {"once per entity: in, out, in again", 0, true,
       {{0, true}, {0, false}, {0, true}, {1, true}},
       {"enter 0", "exit 0", "enter 1"}},
      {"unlimited", 0, false, {{0, true}, {0, false}, {0, true}}, {"enter 0", "exit 0", "enter 0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto trigger = Collision();
    trigger->triggerCount = c.triggerCount;
    trigger->onlyOnece = c.onlyOnece;
    auto handle = On(a1, {trigger});
    const AgentEntity* moved[] = {b1, b2};
    // Drops what was logged before the first move, so the case starts from an empty log.
    RunsSeen();
    std::vector<std::string> runs;
    for (const Move& m : c.moves) {
      AgentEntity* agent = m.agent == 0 ? b1 : b2;
      if (m.in) {
        // The agents get different y values, 0.5 and -0.5, so both can stand inside the circle of
        // 2 without sharing a point.
        In(agent, 1.0f, m.agent == 0 ? 0.5f : -0.5f);
      } else {
        Out(agent);
      }
      Tick();
      // The log is read after every single move, which keeps the runs in the order of the moves.
      // Ids differ from run to run, so they are turned into the index used in the case table,
      // where b1 is 0 and the other agent is 1.
      for (const std::string& run : RunsSeen()) {
        const std::string id = run.substr(run.find(' ') + 1);
        runs.push_back(run.substr(0, run.find(' ')) + (id == Id(moved[0]) ? " 0" : " 1"));
      }
    }
    EXPECT_EQ(runs, c.runs);
    // The trigger goes first, then the agents leave and a tick lets the world notice it. Without
    // this the next trigger would find agents already inside. The last read drops the exits that
    // the removal itself may run.
    handle->Remove();
    Out(b1);
    Out(b2);
    Tick();
    RunsSeen();
  }
}

// Two triggers are tried on the same two entities, a friend and a projectile standing inside the
// circle. The first has an entity filter and no agent filter, the second an agent filter and no
// entity filter.
TEST_F(RegionTriggerTest, AnEmptyEntityFilterLetsProjectilesAndFriendsInButAnAgentFilterOnlyAgents) {
  auto open = Collision(CampRalation::None);
  // The filter is present but sets no condition, so it accepts both the friend and the projectile.
  open->entityFilter.value = EntityFilter{};
  auto openHandle = On(a1, {open});
  GameEntity* shot = Projectile({1.0f, 0.5f});
  In(a2, 1.0f, -0.5f);
  Tick();
  std::vector<std::string> runs = RunsSeen();
  // Both entities come in during one tick and the order of their contacts is no part of the rule,
  // so both lists are sorted before they are compared.
  std::sort(runs.begin(), runs.end());
  std::vector<std::string> both{Ran("enter", a2), Ran("enter", shot)};
  std::sort(both.begin(), both.end());
  EXPECT_EQ(runs, both);
  // Removing the trigger runs exits for the two entities inside; they are read away so that the
  // second half sees its own runs alone.
  openHandle->Remove();
  RunsSeen();

  auto agentsOnly = Collision(CampRalation::None);
  agentsOnly->agentFilter = Filter(CampRalation::None);
  auto agentsHandle = On(a1, {agentsOnly});
  // Nothing has moved since the first half. The projectile still lies in the circle, so its
  // absence from the runs is the work of the agent filter.
  Tick();
  EXPECT_EQ(RunsSeen(), (std::vector<std::string>{Ran("enter", a2)}));
}

// Removing a trigger with agents inside runs the exit action for them straight away, without a
// tick. What happens to the effects they hold depends on removeWithParent, which is why both
// values are run.
TEST_F(RegionTriggerTest, DisablingRunsTheExitsInIdOrderAndLeavesTheInRegionEffects) {
  for (bool removeWithParent : {false, true}) {
    SCOPED_TRACE(removeWithParent ? "removeWithParent" : "kept");
    auto trigger = Collision();
    trigger->inRegionEffect = Given(removeWithParent);
    auto handle = On(a1, {trigger});
    // b2 first, so that the order of contacts is not the order of ids.
    In(b2, 1.0f, 0.5f);
    Tick();
    In(b1, 1.0f, -0.5f);
    Tick();
    EXPECT_EQ(RunsSeen(), (std::vector<std::string>{Ran("enter", b2), Ran("enter", b1)}));
    EXPECT_TRUE(Holds(b1) && Holds(b2));
    // The trigger keeps one handle per agent inside, here two, and these are the effects that the
    // removal either takes along or leaves.
    ASSERT_EQ(InsOf<AgentCollisionTrigger::EffectIns>(handle).handles()->size(), 2u);
    handle->Remove();
    EXPECT_EQ(RunsSeen(), (std::vector<std::string>{Ran("exit", b1), Ran("exit", b2)}));
    EXPECT_EQ(Holds(b1), !removeWithParent);
    EXPECT_EQ(Holds(b2), !removeWithParent);
    // In the pass with removeWithParent false both agents still hold the effect; left there, it
    // would make Holds true before the next pass has begun.
    b1->buffEffectManager()->DisableAllEffects();
    b2->buffEffectManager()->DisableAllEffects();
    Out(b1);
    Out(b2);
    Tick();
    // The exits already ran on removal, so really leaving the place afterwards must not run them
    // again.
    EXPECT_TRUE(RunsSeen().empty());
  }
}

// The effect here has removeWithParent false, and still the agent loses it on leaving. That flag
// matters when the trigger is removed, not when an agent walks out. The trigger also drops its
// handle, so the list is back to 0.
TEST_F(RegionTriggerTest, AnExitTakesTheInRegionEffectBack) {
  auto trigger = Collision();
  trigger->inRegionEffect = Given();
  auto handle = On(a1, {trigger});
  In(b1);
  Tick();
  EXPECT_TRUE(Holds(b1));
  Out(b1);
  Tick();
  EXPECT_FALSE(Holds(b1));
  EXPECT_EQ(RunsSeen(), (std::vector<std::string>{Ran("enter", b1), Ran("exit", b1)}));
  EXPECT_EQ(InsOf<AgentCollisionTrigger::EffectIns>(handle).handles()->size(), 0u);
}

// Two agents enter in one step; the first entry's action removes the
// trigger's effect while the physics world is locked.
TEST_F(RegionTriggerTest, DisabledInItsOwnEnterActionDuringTheStep) {
  // The action needs the handle of the effect that contains it, which does not exist until On
  // returns. The lambda therefore captures this variable by reference, and the weak pointer keeps
  // the effect from being held alive by the test.
  std::weak_ptr<EffectHandle> own;
  auto trigger = Collision();
  trigger->inRegionEffect = Given();
  // The removal is added to the recorded "enter" run, so the log shows the entry before the exit
  // that the removal causes.
  trigger->enterAction.AddAction(Set(Do([&](InvokeContext&) {
    if (auto handle = own.lock()) handle->Remove();
  })));
  own = On(a1, {trigger});
  In(b1, 1.0f, 0.5f);
  In(b2, 1.0f, -0.5f);
  Tick();
  EXPECT_TRUE(own.expired());
  const std::vector<std::string> runs = RunsSeen();
  // Either agent may be reported first, so the test does not name one. It asks for one entry and
  // for the exit of that same agent; 6 is the length of "enter ". The second agent touches the
  // circle in the same step but must get no entry, since the trigger is gone by then.
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].substr(0, 6), "enter ");
  EXPECT_EQ(runs[1], "exit " + runs[0].substr(6));
  // The effect would outlive an ordinary removal, so finding none shows that the interrupted entry
  // leaves no effect behind on its agent.
  EXPECT_FALSE(Holds(b1) || Holds(b2));
  Out(b1);
  Out(b2);
  Tick();
  Tick();
  EXPECT_TRUE(RunsSeen().empty());
}

// The effect is bound to crossing the number, not to who stands inside. It goes on the agent whose
// entry makes the count 2, and it is taken back when an agent leaves while the count is exactly 2.
// So b2 keeps it after walking out at 3, and loses it when b3 leaves.
TEST_F(RegionTriggerTest, HasAgentInRegionSwitchesOnAtTheNumberAndKeepsItOnTheAgentThatCompletedIt) {
  AgentEntity* b3 = Make(2, {kOut + 40.0f, 0.0f});
  Join();
  auto trigger = std::make_shared<HasAgentInRegionTrigger>();
  trigger->shape = Circle(2.0f);
  trigger->filter = Filter(CampRalation::Hostile);
  trigger->triggerCount = 2;
  trigger->effect = Given();
  auto handle = On(a1, {trigger});
  auto& ins = InsOf<HasAgentInRegionTrigger::EffectIns>(handle);
  ASSERT_TRUE(ins.hasRegion());
  struct Step {
    AgentEntity* agent;
    bool in;
    std::vector<bool> holds;  // b1, b2, b3
    // The number of agents in the region that the trigger should report after this step.
    std::int32_t inside;
  };
  const std::vector<Step> steps = {
      {b1, true, {false, false, false}, 1},   // A enters: nothing
      {b2, true, {false, true, false}, 2},    // B completes the number
      {b3, true, {false, true, false}, 3},    // C: nothing more
      {b2, false, {false, true, false}, 2},   // B leaves: the count was 3, the effect stays
      {b3, false, {false, false, false}, 1},  // C leaves from exactly 2: removed
  };
  // Raised by 0.3 before each use, so the three entries stand at y -0.3, 0 and 0.3, apart from one
  // another and well inside the radius of 2.
  float y = -0.6f;
  for (const Step& s : steps) {
    if (s.in) {
      In(s.agent, 1.0f, y += 0.3f);
    } else {
      Out(s.agent);
    }
    Tick();
    EXPECT_EQ((std::vector<bool>{Holds(b1), Holds(b2), Holds(b3)}), s.holds) << Id(s.agent) << (s.in ? " in" : " out");
    EXPECT_EQ(ins.inside(), s.inside);
  }
  // Just b1 is inside at this point, so b2 completes the number a second time: the trigger can
  // switch on again after it has switched off.
  In(b2, 1.0f, 0.9f);
  Tick();
  EXPECT_TRUE(Holds(b2));
  // Unlike the effect of the collision trigger, this one goes with its trigger although Given()
  // leaves removeWithParent false.
  handle->Remove();
  EXPECT_FALSE(Holds(b2));
}

// With triggerCount left unset the trigger does not even build a region, so a hostile agent in the
// place changes nothing.
TEST_F(RegionTriggerTest, HasAgentInRegionWithoutANumberMakesNoRegion) {
  auto trigger = std::make_shared<HasAgentInRegionTrigger>();
  trigger->shape = Circle(2.0f);
  trigger->filter = Filter(CampRalation::Hostile);
  trigger->effect = Given();
  auto handle = On(a1, {trigger});
  EXPECT_FALSE(InsOf<HasAgentInRegionTrigger::EffectIns>(handle).hasRegion());
  In(b1);
  Tick();
  EXPECT_FALSE(Holds(b1));
}

class ExtendTriggerTest : public RegionTriggerTest {
 protected:
  // At 20 ticks a second every 0.1 s pulse falls on a tick: the host's timer
  // re-times a repeat from the tick it ran in, so at 30 a pulse waits 4 ticks.
  ExtendTriggerTest() { world->gameTime().SetTickRate(20); }
  // A circle that grows from start to end over duration seconds. It pulses while it grows and then
  // either stays as a region or, with destroyAfterExtended, ends.
  static std::shared_ptr<ExtendAgentCollisionTrigger> Extend(float start, float end, float duration,
                                                              bool destroyAfterExtended = false) {
    auto trigger = std::make_shared<ExtendAgentCollisionTrigger>();
    trigger->startRaidus.value = start;
    trigger->endRaidus.value = end;
    trigger->duration.value = duration;
    trigger->destroyAfterExtended = destroyAfterExtended;
    trigger->agentFilter = Filter(CampRalation::Hostile);
    trigger->enterAction = Runs("enter");
    trigger->exitAction = Runs("exit");
    trigger->inRegionEffect = Given();
    return trigger;
  }
};

// The growth is (3 - 1) / 2 s = 1 unit a second, which makes 0.1 for each pulse of 0.1 s. Twenty
// pulses lead from 1 to 3, so 21 different radii are seen with the first. No region exists while
// the trigger pulses; it is made when the widening is over.
TEST_F(ExtendTriggerTest, WidensByTheDifferenceOverTheDurationThenStaysAsACircle) {
  In(b1, 2.0f, 0.0f);    // reached once the radius passes 1.5
  In(b2, 0.0f, -3.2f);   // reached once it passes 2.7
  Tick();
  RunsSeen();
  const float start = GameTime::currentWorldTime();
  auto handle = On(a1, {Extend(1.0f, 3.0f, 2.0f)});
  auto& ins = InsOf<ExtendAgentCollisionTrigger::EffectIns>(handle);
  EXPECT_EQ(ins.speed(), 0.1f);
  EXPECT_EQ(ins.radius(), 1.0f);
  EXPECT_TRUE(ins.pulsing());
  EXPECT_FALSE(ins.hasRegion());
  std::vector<float> radii{ins.radius()};
  float widened = 0.0f;
  // The limit of 5 s ends the loop if the widening never stops, so that the test fails on its
  // checks instead of hanging.
  while (ins.pulsing() && GameTime::currentWorldTime() < start + 5.0f) {
    Tick();
    // A pulse comes every second tick, so the radius is noted when it changes and not on each
    // tick.
    if (ins.radius() != radii.back()) radii.push_back(ins.radius());
    if (ins.radius() == 3.0f && widened == 0.0f) widened = GameTime::currentWorldTime() - start;
  }
  ASSERT_EQ(radii.size(), 21u);
  // The comparison is exact: step 7 must read 1.7 rounded to 6 places. A radius that gathered
  // rounding errors over its twenty additions would fail here.
  for (std::size_t i = 0; i < radii.size(); ++i) EXPECT_EQ(radii[i], fw::FloatUtil::Round(1.0f + 0.1f * i, 6)) << i;
  // The tolerance of 0.15 s is three ticks of 0.05 s.
  EXPECT_NEAR(widened, 2.0f, 0.15f);
  EXPECT_FALSE(ins.pulsing());
  EXPECT_TRUE(ins.hasRegion());
  // One entry for each agent, the nearer one first. Neither the later pulses nor the new region
  // enter an agent again that a pulse has already reached.
  EXPECT_EQ(RunsSeen(), (std::vector<std::string>{Ran("enter", b1), Ran("enter", b2)}));

  // From now on the static circle of 3: contacts enter and leave.
  AgentEntity* late = Make(2, {0.0f, 3.3f});
  Join();
  Tick();
  // The centre of this agent lies 0.3 outside the circle; its body reaches in, and that is enough
  // to enter.
  EXPECT_TRUE(Holds(late));
  Out(late);
  Tick();
  EXPECT_FALSE(Holds(late));
  EXPECT_EQ(RunsSeen(), (std::vector<std::string>{Ran("enter", late), Ran("exit", late)}));
  // The pulses' entries are not in the region: leaving runs nothing, the effect stays.
  Out(b1);
  Tick();
  EXPECT_TRUE(Holds(b1));
  EXPECT_TRUE(RunsSeen().empty());
  // Twice the duration has passed, and the radius has not grown beyond its end value.
  RunTo(start, 4.0f);
  EXPECT_EQ(ins.radius(), 3.0f);
}

// The same widening of 2 s, checked shortly before its end and some ticks after it. The item turns
// inactive without leaving a region, and its effect is off the host's list after a further tick.
TEST_F(ExtendTriggerTest, DestroyAfterExtendedEndsTheTriggerWhenTheWideningIsDone) {
  auto handle = On(a1, {Extend(1.0f, 3.0f, 2.0f, true)});
  const float start = GameTime::currentWorldTime();
  auto& ins = InsOf<ExtendAgentCollisionTrigger::EffectIns>(handle);
  RunTo(start, 1.9f);
  EXPECT_TRUE(ins.actived);
  RunTo(start, 2.4f);
  EXPECT_FALSE(ins.actived);
  EXPECT_FALSE(ins.hasRegion());
  Tick();
  EXPECT_FALSE(handle->isListed());
}

// Start and end radius are the same, and the last two fields say whether the trigger is still on,
// and has a region, right after activation.
struct EqualRadiiCase {
  const char* name;
  float radius;
  bool destroyAfterExtended;
  bool active;
  bool region;
};

// With no difference to cover, the trigger skips the 2 s and acts at once as if the widening were
// done: it makes its region, or ends if it is to be destroyed. A radius of 0 makes no region but
// leaves the trigger active.
TEST_F(ExtendTriggerTest, EqualRadiiSkipTheWidening) {
  const std::vector<EqualRadiiCase> cases = {
      {"a static circle of 3 from activation", 3.0f, false, true, true},
      {"radius 0: no region at all", 0.0f, false, true, false},
      {"radius 0, destroyed after: ends at once", 0.0f, true, false, false},
      {"radius 3, destroyed after: ends at once", 3.0f, true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // At 3.2 the body of b1 reaches into a circle of 3 from outside, so whether b1 holds the
    // effect tells if a region is really at work.
    In(b1, 0.0f, 3.2f);
    auto handle = On(a1, {Extend(c.radius, c.radius, 2.0f, c.destroyAfterExtended)});
    auto& ins = InsOf<ExtendAgentCollisionTrigger::EffectIns>(handle);
    EXPECT_EQ(ins.actived, c.active);
    EXPECT_EQ(ins.hasRegion(), c.region);
    EXPECT_FALSE(ins.pulsing());
    Tick();
    EXPECT_EQ(Holds(b1), c.region);
    handle->Remove();
    b1->buffEffectManager()->DisableAllEffects();
    Out(b1);
    Tick();
    RunsSeen();
  }
}

// A view that shows every entity at one node and notes the widening circle's visual.
struct CircleView : RecordingWorld {
  platform::engine::GameObject* GetViewNode(GameEntity&) override { return node; }
  platform::engine::GameObject* PlayEffectAsset(const view::RepresentAsset& asset, const VfxPlayArg& arg) override {
    // Object, parent and time scale are packed into one string, so a single comparison checks the
    // whole request.
    calls.push_back("play " + asset.objectAsset + (arg.parent == node ? " on the host" : "") +
                    (arg.useUnsacledTime ? " unscaled" : ""));
    shown = platform::engine::GameObject::Create(asset.objectAsset);
    return shown;
  }
  void RemoveVfx(const view::RepresentAsset&, platform::engine::GameObject& vfx) override {
    // The name comes from the object handed back, not from the asset, so the log shows which
    // visual was returned.
    calls.push_back("remove " + vfx.name());
  }
  platform::engine::GameObject* node = platform::engine::GameObject::Create("node");
  platform::engine::GameObject* shown = nullptr;
};

TEST_F(ExtendTriggerTest, TheCircleShowsItsEndSizeFromTheStartAndGivesTheVisualBackWhenDisabled) {
  CircleView view;
  const ScopedView registration(&view);
  // The view has to be registered before the world is made, and the new world must be one that is
  // shown. The fixture's agents go with the old world, which is why the test makes its own host
  // below.
  GameWorld::DestroyCurrentWorld();
  CreateWorldArg arg;
  arg.randomSeed = 7;
  arg.noRepresent = false;
  world = GameWorld::CreateAndActiveWorld(arg);
  world->StartWorld();
  agents = world->agentManager();
  AgentEntity* host = Make(1);
  Join();
  auto trigger = Extend(1.0f, 2.5f, 1.0f);
  auto vfx = std::make_shared<view::EffectVfx>();
  vfx->asset.objectAsset = "ring";
  vfx->useUnsacledTime = true;
  trigger->vfx = fw::AssetRef<view::EffectVfx>(vfx);
  auto handle = On(host, {trigger});
  ASSERT_NE(view.shown, nullptr);
  // No tick has run, yet the scale is already the end radius of 2.5 and not the start radius of 1.
  EXPECT_EQ(view.shown->transform().localScale, platform::engine::Vector3(2.5f, 2.5f, 1.0f));
  handle->Remove();
  EXPECT_EQ(view.calls, (std::vector<std::string>{"play ring on the host unscaled", "remove ring"}));
  // The view is a local of this test, so the world that uses it is destroyed before the view goes
  // out of scope.
  GameWorld::DestroyCurrentWorld();
}

class CountTriggerTest : public RegionTriggerTest {
 protected:
  // The Syn event type lets the trigger react inside Die, so the tests check right after a death
  // without a tick. By default the filter accepts dead agents, which a death needs in order to
  // lower the count.
  static std::shared_ptr<AgentCountChangeTrigger> Count(ValueComparator::ValueCompareType compare, std::int32_t count,
                                                       bool includeDead = true) {
    auto trigger = std::make_shared<AgentCountChangeTrigger>();
    trigger->eventType = EventDispatcheType::Syn;
    trigger->agentFilter = Filter(CampRalation::Hostile, includeDead);
    trigger->compareType = compare;
    trigger->count = count;
    trigger->activeAction = Runs("active");
    trigger->disactiveAction = Runs("disactive");
    trigger->effect = Given();
    return trigger;
  }
  // The trigger's own actions, without the effect item's notes.
  static std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const std::string& name : SeenNames()) {
      // A search with rfind from position 0 can match at the start alone, so this is a prefix
      // test.
      if (name.rfind("on ", 0) != 0 && name.rfind("off ", 0) != 0) names.push_back(name);
    }
    Seen().clear();
    return names;
  }
};

// The hostile count goes 3, 2, 1 with the two deaths, and 1 <= 1 switches the trigger on. The
// effect goes to the living agent b3 and not to the dead. A newcomer makes it 2, which switches
// the trigger off and takes the effect back.
TEST_F(CountTriggerTest, LessOrEqualOneSwitchesOnWhenTwoOfThreeDieAndOffWhenAnotherComes) {
  AgentEntity* b3 = Make(2, {16.0f, 0.0f});
  Join();
  auto handle = On(a1, {Count(ValueComparator::ValueCompareType::LessOrEqual, 1)});
  auto& ins = InsOf<AgentCountChangeTrigger::EffectIns>(handle);
  EXPECT_EQ(ins.counted(), 3);
  EXPECT_FALSE(ins.isActived());
  b1->Die(nullptr);
  EXPECT_FALSE(ins.isActived());
  b2->Die(nullptr);
  EXPECT_TRUE(ins.isActived());
  EXPECT_EQ(Names(), (std::vector<std::string>{"active"}));
  EXPECT_TRUE(Holds(b3));
  EXPECT_FALSE(Holds(b1) || Holds(b2));
  Make(2, {20.0f, 0.0f});
  Tick();  // creations arrive at the end of the tick
  EXPECT_FALSE(ins.isActived());
  EXPECT_EQ(ins.counted(), 2);
  EXPECT_FALSE(Holds(b3));
  EXPECT_EQ(Names(), (std::vector<std::string>{"disactive"}));
}

// The comparison is already made on activation: b1 and b2 give 2, so the trigger is on before an
// event arrives. A third agent makes it 3, and the trigger goes off although the count rose.
TEST_F(CountTriggerTest, EqualTwoHoldsAtActivationAndEndsWithAThirdAgent) {
  auto handle = On(a1, {Count(ValueComparator::ValueCompareType::Equal, 2)});
  auto& ins = InsOf<AgentCountChangeTrigger::EffectIns>(handle);
  EXPECT_TRUE(ins.isActived());
  // The effects go on in the order of the counted agents.
  ASSERT_EQ(ins.effects().size(), 2u);
  // The two lists run in parallel: effect i sits on the agent whose id is at i.
  for (std::size_t i = 0; i < ins.effects().size(); ++i) {
    EXPECT_EQ(ins.effects()[i]->hostEntity()->entityId(), ins.agents()[i]);
  }
  EXPECT_EQ(ins.agents(), (std::vector<std::uint32_t>{b1->entityId(), b2->entityId()}));
  Make(2, {16.0f, 0.0f});
  Tick();
  EXPECT_FALSE(ins.isActived());
  EXPECT_FALSE(Holds(b1) || Holds(b2));
  handle->Remove();
  EXPECT_EQ(Names(), (std::vector<std::string>{"active", "disactive"})) << "no disactive run on disabling";
}

// The creation event arrives at the end of the tick, after the activation
// that already counted the new agent; another listener of creations (as a
// level is) has the event queued.
TEST_F(CountTriggerTest, AnAgentCountedAtActivationIsNotCountedAgainByItsCreationEvent) {
  auto creations = On(a2, {std::make_shared<CreateAgentTrigger>()});
  AgentEntity* b3 = Make(2, {16.0f, 0.0f});
  Join();
  auto handle = On(a1, {Count(ValueComparator::ValueCompareType::Equal, 3)});
  auto& ins = InsOf<AgentCountChangeTrigger::EffectIns>(handle);
  // The three are b1, b2 and b3. If the queued creation event counted b3 once more, the count
  // would be 4 and Equal 3 would switch off, so the checks after the tick would catch it.
  EXPECT_EQ(ins.counted(), 3);
  Tick();
  EXPECT_EQ(ins.counted(), 3);
  EXPECT_TRUE(ins.isActived());
  EXPECT_TRUE(Holds(b3));
}

// The field lowered is how far the count should fall when the agent dies.
struct DeathCase {
  const char* name;
  bool includeDead;
  bool outsideTheScene;
  std::int32_t lowered;
};

// The dead agents of earlier cases stay in the world, so the test compares the count before and
// after the death and does not expect fixed totals. A count below 0 cannot occur, which keeps the
// actions and the effect of the trigger out of the picture.
TEST_F(CountTriggerTest, DeathsLowerTheCountOnlyForCountedAgentsTheFilterStillAccepts) {
  const std::vector<DeathCase> cases = {
      {"the dying agent is dead already and fails the filter", false, false, 0},
      {"with includeDead the death counts", true, false, 1},
      {"an agent never counted (outside the scene) changes nothing", true, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AgentEntity* dying = Make(2, {c.outsideTheScene ? 1000.0f : 14.0f, 0.0f});
    Join();
    auto handle = On(a1, {Count(ValueComparator::ValueCompareType::Less, 0, c.includeDead)});
    auto& ins = InsOf<AgentCountChangeTrigger::EffectIns>(handle);
    const std::int32_t before = ins.counted();
    dying->Die(nullptr);
    EXPECT_EQ(before - ins.counted(), c.lowered);
    // The id list and the count have to stay in step, whether the death was counted or not.
    EXPECT_EQ(ins.agents().size(), static_cast<std::size_t>(ins.counted()));
    handle->Remove();
  }
}

TEST(RegionTriggerJsonTest, TriggersReadUnderTheirNamesWithTheirAuthoredSpellings) {
  // The class names after "$type" must be registered before the reader meets them.
  RegisterBattleConfigClasses();
  // The enum fields are authored as numbers, and the checks below pin their meaning: shape type 1
  // is Box, campRalation 2 is Hostile, eventType 1 is Syn and compareType 4 is LessOrEqual.
  // Reordering one of these enums would change what existing data means.
  constexpr const char* kEffect = R"({
    "$type": "GameLogic.EntityEffectConfig",
    "effects": [
      {"effect": {"$type": "GameLogic.AgentCollisionTrigger", "onlyOnece": true, "triggerCount": 2, "offset": 1.5,
                  "shape": {"type": 1, "size": {"x": 2, "y": 1}}, "entityFilter": {"campRalation": 2}}},
      {"effect": {"$type": "GameLogic.ExtendAgentCollisionTrigger", "startRaidus": {"value": 1},
                  "endRaidus": {"value": 3}, "duration": {"value": 2}, "destroyAfterExtended": true}},
      {"effect": {"$type": "GameLogic.HasAgentInRegionTrigger", "triggerCount": 2, "degree": 90}},
      {"effect": {"$type": "GameLogic.AgentCountChangeTrigger", "eventType": 1, "compareType": 4, "count": 1}}
    ]
  })";
  std::vector<std::string> errors;
  auto config = fw::AssetReader::Read<EntityEffectConfig>("effect.json", kEffect, &errors);
  ASSERT_NE(config, nullptr);
  EXPECT_TRUE(errors.empty());
  ASSERT_EQ(config->effects.size(), 4u);
  const auto* collision = dynamic_cast<const AgentCollisionTrigger*>(config->effects[0].effect.get());
  ASSERT_NE(collision, nullptr);
  EXPECT_TRUE(collision->onlyOnece);
  EXPECT_EQ(collision->triggerCount, 2);
  EXPECT_EQ(collision->shape.type, Shape::ShapeType::Box);
  // First that the optional filter was read at all, then what it contains.
  ASSERT_TRUE(collision->entityFilter);
  EXPECT_EQ(collision->entityFilter->campRalation, CampRalation::Hostile);
  const auto* extend = dynamic_cast<const ExtendAgentCollisionTrigger*>(config->effects[1].effect.get());
  ASSERT_NE(extend, nullptr);
  EXPECT_EQ(extend->endRaidus.value, 3.0f);
  EXPECT_TRUE(extend->destroyAfterExtended);
  const auto* inRegion = dynamic_cast<const HasAgentInRegionTrigger*>(config->effects[2].effect.get());
  ASSERT_NE(inRegion, nullptr);
  EXPECT_EQ(inRegion->degree, 90.0f);
  const auto* count = dynamic_cast<const AgentCountChangeTrigger*>(config->effects[3].effect.get());
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(count->eventType, EventDispatcheType::Syn);
  EXPECT_EQ(count->compareType, ValueComparator::ValueCompareType::LessOrEqual);
}

}  // namespace
}  // namespace GameLogic::test
