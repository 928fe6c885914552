/*
 * Drives entities, their behaviours and their manager through update and late passes, and compares
 * the outcome with exact expectations. Many tests share the fixture's `rec`, to which hooks append
 * their name and pass, so one comparison shows which hooks ran and in what order; it is cleared
 * between steps to judge each tick alone. An entity from CreateEntity can be found at once but
 * joins the passes after a late pass, which is why some tests call LateUpdate before their first
 * tick. The randomised tests use a fixed seed and compare the real objects with a simpler model
 * kept beside them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>

#include "battle/world/WorldFixture.h"
#include "battle/context/InvokeContext.h"
#include "battle/context/EntityFilter.h"
#include "battle/world/GameEntityState.h"
#include "framework/math/CoordinateSystem2D.h"
#include "platform/engine/Debug.h"

namespace GameLogic::test {
namespace {

using platform::engine::LogCapture;
using platform::engine::LogType;

// Keeps the order of logging and drops the other types, so a test can compare its errors exactly
// without being disturbed by ordinary log lines.
std::vector<std::string> Messages(const LogCapture& log, LogType type) {
  std::vector<std::string> out;
  for (const auto& e : log.Entries()) {
    if (e.type == type) out.push_back(e.message);
  }
  return out;
}

// One pair of moves. `dirtyAfterSecond` speaks of the second move alone, since the mark is cleared
// between the two.
struct PositionCase {
  const char* rule;
  float2 first;
  float2 second;
  float2 stored;
  bool dirtyAfterSecond;
};

TEST_F(EntityFixture, PositionsRoundToThreeDecimalsAndIgnoreNonFiniteOrTinyChanges) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // In the third row 1.0004 and 2.0003 round to 1.000 and 2.000, which equals the stored position,
  // so nothing is marked. In the last two rows one bad coordinate refuses the whole move: the good
  // 3 beside it is not stored either.
  const PositionCase cases[] = {
      {"rounded to 3 decimals", {0, 0}, {1.23456f, 2.0f}, {1.235f, 2.0f}, true},
      {"the same position again", {1, 2}, {1, 2}, {1, 2}, false},
      {"a change beyond the third decimal", {1, 2}, {1.0004f, 2.0003f}, {1, 2}, false},
      {"not a number", {1, 2}, {nan, 3}, {1, 2}, false},
      {"an infinite coordinate", {1, 2}, {3, -inf}, {1, 2}, false},
  };
  for (const PositionCase& c : cases) {
    SCOPED_TRACE(c.rule);
    GameEntity* e = manager->CreateEntity("p");
    e->SetPosition(c.first);
    // Without this the mark left by the first move would hide whether the second one set it.
    e->SetTransformDirty(false);
    e->SetPosition(c.second);
    EXPECT_EQ(e->position().x, c.stored.x);
    EXPECT_EQ(e->position().y, c.stored.y);
    EXPECT_EQ(e->transformDirty(), c.dirtyAfterSecond);
    // The entity's plane lies on the engine's x and z axes, so the 2D y is found in the
    // transform's z.
    EXPECT_EQ(e->gameObject()->transform().localPosition.z, c.stored.y);
  }
}

TEST_F(EntityFixture, LimitedEntitiesFaceOnlyLeftOrRightAndTheFlagSnapsAtOnce) {
  GameEntity* e = manager->CreateEntity("r");
  // A rotation is written as sine, then cosine. Limiting keeps the sign of the cosine: -0.8
  // becomes -1 and the sine 0, so (0.6, -0.8) ends as (0, -1) without a further turn.
  e->SetRotation(rotation2(0.6f, -0.8f));
  EXPECT_EQ(e->rotation(), rotation2(0.6f, -0.8f));
  e->SetLimitiedRotaion(true);
  EXPECT_EQ(e->rotation(), rotation2(0.0f, -1.0f));
  EXPECT_FLOAT_EQ(e->angle(), std::atan2(0.0f, -1.0f));
  e->SetRotation(rotation2(-0.6f, 0.8f));
  EXPECT_EQ(e->rotation(), rotation2(0.0f, 1.0f));
  // This overload takes a direction, not a sine and cosine. Its x of -2 is negative, so the entity
  // faces left, (0, -1), whatever the y is.
  e->SetRotation(float2(-2.0f, 0.5f));
  EXPECT_EQ(e->rotation(), rotation2(0.0f, -1.0f));
  // Ignored: a zero rotation, a non-number, a zero direction.
  e->SetTransformDirty(false);
  e->SetRotation(rotation2(0.0f, 0.0f));
  e->SetRotation(rotation2(std::numeric_limits<float>::quiet_NaN(), 1.0f));
  e->SetRotation(float2(0.0f, 0.0f));
  // The facing is still the one from before the three ignored turns, and the mark cleared ahead of
  // them shows that they did not count as movement.
  EXPECT_EQ(e->rotation(), rotation2(0.0f, -1.0f));
  EXPECT_FALSE(e->transformDirty());
}

// A turn by direction that repeats the last one is skipped; a reference
// entity always takes the plain path of turning to the direction's rotation.
// Repeats come often, and between them the facing and the limit are changed
// in every way the entity offers.
TEST_F(EntityFixture, ATurnRepeatedByDirectionEndsAsThePlainTurnWould) {
  // The fixed seed lets a failing round be repeated. The standard does not fix how a distribution
  // maps the generator's numbers, so another standard library may walk through different steps.
  std::mt19937 random(20261228);
  GameEntity* turned = manager->CreateEntity("turned");
  GameEntity* plain = manager->CreateEntity("plain");
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // These values are chosen for their edges: -0 equals 0 but has other bits, NaN does not equal
  // itself, and the square of 1e-30 underflows to zero in a float.
  const float coordinates[] = {-2.0f, -1.0f, -0.0f, 0.0f, 0.5f, 1.0f, 3.0f, 1e-30f, nan};
  const auto coordinate = [&] { return coordinates[std::uniform_int_distribution<int>(0, 8)(random)]; };
  float2 last{1.0f, 0.0f};
  // Compares bits because == would accept -0 for 0 and would reject a NaN that both entities hold
  // alike.
  const auto same = [](float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); };
  for (int round = 0; round < 2000; ++round) {
    SCOPED_TRACE(round);
    const int step = std::uniform_int_distribution<int>(0, 9)(random);
    // Of ten equally likely steps, 0 to 3 repeat the last direction, 4 to 6 choose a new one, 7
    // sets a rotation, 8 changes the limit and 9 clears both marks.
    if (step < 4) {
      turned->SetRotation(last);
      // A zero direction is ignored by the turned entity, so the plain one must skip it too. A NaN
      // coordinate compares unequal to zero and so still goes through the conversion.
      if (!(last.x == 0.0f && last.y == 0.0f)) plain->SetRotation(fw::CoordinateSystem2D::ToRotation(last));
    } else if (step < 7) {
      last = {coordinate(), coordinate()};
      turned->SetRotation(last);
      if (!(last.x == 0.0f && last.y == 0.0f)) plain->SetRotation(fw::CoordinateSystem2D::ToRotation(last));
    } else if (step == 7) {
      const rotation2 r(coordinate(), coordinate());
      turned->SetRotation(r);
      plain->SetRotation(r);
    } else if (step == 8) {
      const bool limit = std::uniform_int_distribution<int>(0, 1)(random) == 1;
      turned->SetLimitiedRotaion(limit);
      plain->SetLimitiedRotaion(limit);
    } else {
      // With both marks cleared, the next turn shows whether skipping a repeat also leaves the
      // mark as the plain turn would.
      turned->SetTransformDirty(false);
      plain->SetTransformDirty(false);
    }
    ASSERT_TRUE(same(turned->rotation().s, plain->rotation().s));
    ASSERT_TRUE(same(turned->rotation().c, plain->rotation().c));
    ASSERT_TRUE(same(turned->angle(), plain->angle()));
    ASSERT_EQ(turned->transformDirty(), plain->transformDirty());
  }
}

TEST_F(EntityFixture, DistancesOfOverlappingBodiesAreNegativeAndZeroToItself) {
  GameEntity* a = manager->CreateEntity("a");
  GameEntity* b = manager->CreateEntity("b");
  a->radius = 1.0f;
  b->radius = 1.0f;
  b->SetPosition({1.5f, 0.0f});
  EXPECT_FLOAT_EQ(a->CenterDistance(b), 1.5f);
  // The outline distance is the centre distance less both radii: 1.5 - 1 - 1 = -0.5. The same sum
  // for an entity and itself would give -2, so that case has to be answered apart with 0.
  EXPECT_FLOAT_EQ(a->OutlineDistance(b), -0.5f);
  EXPECT_EQ(a->CenterDistance(a), 0.0f);
  EXPECT_EQ(a->OutlineDistance(a), 0.0f);
}

TEST_F(EntityFixture, ComponentsRemovedOrAddedDuringAPassWaitForTheirTurn) {
  GameEntity* e = Live("e");
  Probe* first = AddProbe(e, "first");
  OtherProbe* second = e->AddBehavior<OtherProbe>();
  second->rec = &rec;
  second->name = "second";
  // Changes the entity's components from inside its own update, while the walk over its hooks is
  // still under way.
  first->onUpdate = [&] {
    e->RemoveBehavior<OtherProbe>();
    AddProbe(e, "added");
  };
  Tick();
  // "second" was removed before its turn; "added" joins from the late pass on.
  EXPECT_EQ(rec, (Recorder{"e.Update", "first.Update", "second.Dispose", "e.LateUpdate", "first.LateUpdate",
                           "added.LateUpdate"}));
  EXPECT_EQ(e->GetBehavior<OtherProbe>(), nullptr);
  // The three are the probe that Live attached under the entity's own name, then "first" and
  // "added".
  EXPECT_EQ(e->GetBehaviors<Probe>(false).size(), 3u);
}

// An update called by its entity only while the entity's pass work has its bit.
struct GatedProbe : EntityBehavior, ISelfUpdate {
  void OnUpdate() override {
    rec->push_back(name + ".Update");
    if (onUpdate) onUpdate();
  }
  // Names the bit that MarkPassWork must set before the entity calls this hook, as long as no
  // other hook of the entity names the same one.
  std::uint8_t PassWorkBit() const override { return GameEntity::PassWork::QueuedAgentEvents; }
  Recorder* rec = nullptr;
  std::string name;
  std::function<void()> onUpdate;
};

// The recorder must be set before the entity's next pass, since OnUpdate uses `rec` without a
// check.
GatedProbe* AddGated(GameEntity* e, Recorder& rec, std::string name) {
  GatedProbe* gated = e->AddBehavior<GatedProbe>();
  gated->rec = &rec;
  gated->name = std::move(name);
  return gated;
}

TEST_F(EntityFixture, AGatedHookRunsOnlyInPassesAfterItWasGivenWork) {
  GameEntity* e = Live("e");
  GatedProbe* gated = AddGated(e, rec, "gated");
  const std::uint8_t bit = GameEntity::PassWork::QueuedAgentEvents;
  Tick();
  EXPECT_EQ(rec, (Recorder{"e.Update", "e.LateUpdate"})) << "no work: no call";
  rec.clear();
  // Work given by an earlier behaviour of the same pass is done in that pass.
  e->GetBehavior<Probe>()->onUpdate = [&] { e->MarkPassWork(bit); };
  Tick();
  EXPECT_EQ(rec, (Recorder{"e.Update", "gated.Update", "e.LateUpdate"}));
  rec.clear();
  e->GetBehavior<Probe>()->onUpdate = nullptr;
  // A hook that leaves work for the next pass marks it again.
  int left = 1;
  // The first call finds `left` at 1 and marks again, the second finds 0 and does not, so of the
  // three ticks below two call the hook. This also shows that a mark is used up by the call it
  // allows: one set during the call counts for the next pass.
  gated->onUpdate = [&] {
    if (left-- > 0) e->MarkPassWork(bit);
  };
  e->MarkPassWork(bit);
  Tick();
  Tick();
  Tick();
  EXPECT_EQ(rec, (Recorder{"e.Update", "gated.Update", "e.LateUpdate", "e.Update", "gated.Update", "e.LateUpdate",
                           "e.Update", "e.LateUpdate"}));
}

// An entity whose hooks are all gated and idle calls none of them, yet its
// timer still runs first, and a hook the timer gives work to runs in that pass.
TEST_F(EntityFixture, AnIdleEntityStillRunsItsTimerAndTheWorkTheTimerGives) {
  // Made without Live, because the probe Live attaches is ungated and would keep the entity from
  // being idle.
  GameEntity* e = manager->CreateEntity("idle");
  AddGated(e, rec, "gated");
  // Lists the pending entity, so the ticks below reach it.
  manager->LateUpdate();
  Tick();
  rec.clear();
  Tick();
  EXPECT_TRUE(rec.empty());
  // An action with no delay and no repeat runs in the next tick. The mark it sets is seen in that
  // same pass because the timer comes before the hooks.
  e->timer()->AddDelayAction(0.0f, 0.0f, [&] {
    rec.push_back("timer");
    e->MarkPassWork(GameEntity::PassWork::QueuedAgentEvents);
  });
  Tick();
  EXPECT_EQ(rec, (Recorder{"timer", "gated.Update"}));
  rec.clear();
  Tick();
  // Both the timer action and the mark are spent, so the entity is idle again.
  EXPECT_TRUE(rec.empty());
}

TEST_F(EntityFixture, AnIdleEntitysTimerWaitsWhileTheWorldsTimeIsPaused) {
  GameEntity* e = manager->CreateEntity("idle");
  AddGated(e, rec, "gated");
  manager->LateUpdate();
  int ran = 0;
  e->timer()->AddDelayAction(0.0f, 0.0f, [&] { ++ran; });
  world->PauseTime(true);
  // The manager's update is called directly, so the paused world clock is what holds the action
  // back. It is kept, not lost, and runs in the first update after time resumes.
  manager->Update();
  manager->Update();
  EXPECT_EQ(ran, 0);
  world->PauseTime(false);
  manager->Update();
  EXPECT_EQ(ran, 1);
}

TEST_F(EntityFixture, TwoHooksNamingOneWorkBitAreBothCalledEveryPass) {
  GameEntity* e = Live("e");
  AddGated(e, rec, "a");
  AddGated(e, rec, "b");
  Tick();
  // One shared bit cannot tell which of the two has work, so gating is given up for both and they
  // run although nothing was marked.
  EXPECT_EQ(rec, (Recorder{"e.Update", "a.Update", "b.Update", "e.LateUpdate"}));
  rec.clear();
  // Takes away both gated probes. Were one left, it would share the bit with "alone" and both
  // would be called below.
  e->RemoveBehavior<GatedProbe>();
  AddGated(e, rec, "alone");
  Tick();
  EXPECT_EQ(rec, (Recorder{"e.Update", "e.LateUpdate"})) << "gated again once alone";
}

TEST_F(EntityFixture, HooksBeyondThoseTheEntityHoldsInItselfRunInOrderEndAndGateAlike) {
  GameEntity* e = Live("e");
  std::vector<Probe*> probes;
  // With the probe from Live and the gated one this makes ten hooks, enough to go past those held
  // in the entity itself.
  for (const char* name : {"p1", "p2", "p3", "p4", "p5", "p6", "p7", "p8"}) probes.push_back(AddProbe(e, name));
  GatedProbe* gated = AddGated(e, rec, "gated");
  const std::uint8_t bit = GameEntity::PassWork::QueuedAgentEvents;
  // Builds the records of one pass: calls(".Update", {"e", "p1"}) gives "e.Update" and
  // "p1.Update".
  const auto calls = [](const char* pass, std::initializer_list<const char*> names) {
    Recorder out;
    for (const char* name : names) out.push_back(std::string(name) + pass);
    return out;
  };
  const auto concat = [](std::initializer_list<Recorder> parts) {
    Recorder out;
    for (const Recorder& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
  };
  Tick();
  EXPECT_EQ(rec, concat({calls(".Update", {"e", "p1", "p2", "p3", "p4", "p5", "p6", "p7", "p8"}),
                         calls(".LateUpdate", {"e", "p1", "p2", "p3", "p4", "p5", "p6", "p7", "p8"})}));
  rec.clear();
  // The first ends the fifth, held in the entity, and the eighth, listed
  // beyond, and gives the gated one, tenth, its work.
  probes[0]->onUpdate = [&] {
    probes[4]->DestroyBahevior();
    probes[7]->DestroyBahevior();
    e->MarkPassWork(bit);
  };
  Tick();
  // Both disposals are recorded during p1's update, before p2 runs, so p5 and p8 miss the rest of
  // this pass and the late pass as well. The mark set at the same moment still reaches the gated
  // hook at the end of the walk.
  EXPECT_EQ(rec, concat({calls(".Update", {"e", "p1"}), Recorder{"p5.Dispose", "p8.Dispose"},
                         calls(".Update", {"p2", "p3", "p4", "p6", "p7", "gated"}),
                         calls(".LateUpdate", {"e", "p1", "p2", "p3", "p4", "p6", "p7"})}));
  rec.clear();
  probes[0]->onUpdate = nullptr;
  // Recording "worked" would make the comparison fail, so its absence shows that last tick's mark
  // was used up.
  gated->onUpdate = [&] { rec.push_back("worked"); };
  Tick();
  EXPECT_EQ(rec, concat({calls(".Update", {"e", "p1", "p2", "p3", "p4", "p6", "p7"}),
                         calls(".LateUpdate", {"e", "p1", "p2", "p3", "p4", "p6", "p7"})}))
      << "its work done, the gated one waits again";
}

// Gated hooks of both passes naming the bit they are built with; the work a
// hook leaves for the next pass is marked by its own call.
template <class Hook>
struct BitProbeOf : EntityBehavior, Hook {
  void Called(const char* pass) {
    rec->push_back(name + pass);
    // Marked from within the hook's own call, so it stands for the next tick and not for the call
    // now running.
    if (keepWork) hostEntity()->MarkPassWork(bit);
  }
  std::uint8_t PassWorkBit() const override { return bit; }
  Recorder* rec = nullptr;
  std::string name;
  std::uint8_t bit = 0;
  bool keepWork = false;
};
struct BitProbe : BitProbeOf<ISelfUpdate> {
  void OnUpdate() override { Called(".Update"); }
};
struct LateBitProbe : BitProbeOf<ISelfLateUpdate> {
  void OnLateUpdate() override { Called(".LateUpdate"); }
};
// A plain object, not a component. The test declares it outside the loop over rounds, so it
// outlives every entity it is registered with.
struct UserEventProbe {
  void OnEvent(const int& value) { rec->push_back("event " + std::to_string(value)); }
  Recorder* rec = nullptr;
};

// Seeded rounds of entities whose work bits are each named by one hook of
// either pass (or by none), marked at random before each tick and sometimes
// left again by the hook itself, with queued user events now and then: each
// tick must call exactly the hooks whose work was marked, in attachment
// order, and deliver the queued events in the late pass, however the walks
// tell a quiet entity from one with work. The passes are run directly: the
// frame's rounding would make one frame in a hundred two ticks.
TEST_F(EntityFixture, GatedHooksOfBothPassesRunExactlyInThePassesTheirWorkWasMarkedFor) {
  constexpr std::uint8_t kBits[] = {GameEntity::PassWork::EffectSweep, GameEntity::PassWork::QueuedAgentEvents,
                                    GameEntity::PassWork::Motion, GameEntity::PassWork::DeathCheck};
  std::mt19937 random(20261228);
  UserEventProbe listener{&rec};
  const auto pass = [&] {
    manager->Update();
    manager->LateUpdate();
  };
  for (int round = 0; round < 40; ++round) {
    GameEntity* e = manager->CreateEntity("e");
    // Rounds 4, 9, 14 and so on also carry an ungated probe, so the entity has calls to make even
    // when no bit is marked.
    const bool ungated = round % 5 == 4;
    if (ungated) AddProbe(e, "p");
    struct Hook {
      std::string name;
      std::uint8_t bit;
      bool late;
      // Points into the attached probe, so it is valid until the entity is disposed at the end of
      // the round; the list of hooks is built anew for the next one.
      bool* keepWork;
    };
    std::vector<Hook> hooks;
    for (std::uint8_t bit : kBits) {
      const std::string name = "h" + std::to_string(bit);
      const auto attach = [&](auto* probe, bool late) {
        probe->rec = &rec;
        probe->name = name;
        probe->bit = bit;
        hooks.push_back({name, bit, late, &probe->keepWork});
      };
      // For each bit the three equally likely outcomes are an update hook, a late hook or no hook,
      // so some marks below have nobody to serve them.
      switch (random() % 3) {
        case 0:
          attach(e->AddBehavior<BitProbe>(), false);
          break;
        case 1:
          attach(e->AddBehavior<LateBitProbe>(), true);
          break;
        default:
          break;
      }
    }
    e->userEvents().RegsiterLitsener<int>("hit", {&listener, &UserEventProbe::OnEvent});
    // Joins the new entity to the manager's list. The pass after it settles the entity, and its
    // records are cleared before the counted ticks begin.
    manager->LateUpdate();
    pass();
    rec.clear();
    // The model's view of the work due in the coming tick: what hooks left in the last one plus
    // what is drawn at random now.
    std::uint8_t marked = 0;
    for (int tick = 0; tick < 12; ++tick) {
      for (std::uint8_t bit : kBits) {
        if (random() % 3 == 0) marked |= bit;
      }
      // Drawn before the expectation is built, because the model below reads the same flag the
      // hook will read when it is called.
      for (const Hook& hook : hooks) *hook.keepWork = random() % 4 == 0;
      const bool send = random() % 4 == 0;
      for (std::uint8_t bit : kBits) {
        if ((marked & bit) != 0) e->MarkPassWork(bit);
      }
      if (send) e->userEvents().DispatchEvent("hit", tick);
      // The model walks the hooks twice, update then late, in attachment order. A marked update
      // hook h with keepWork set adds "h.Update" here, and its bit goes into `left`, so it is
      // expected again next tick even without a new random mark.
      Recorder expected;
      std::uint8_t left = 0;
      for (const bool late : {false, true}) {
        if (ungated) expected.push_back(late ? "p.LateUpdate" : "p.Update");
        for (const Hook& hook : hooks) {
          if (hook.late != late || (marked & hook.bit) == 0) continue;
          expected.push_back(hook.name + (late ? ".LateUpdate" : ".Update"));
          if (*hook.keepWork) left |= hook.bit;
        }
      }
      // Queued events come after every late hook of the entity, so the event is expected last.
      if (send) expected.push_back("event " + std::to_string(tick));
      pass();
      ASSERT_EQ(rec, expected) << "round " << round << " tick " << tick;
      rec.clear();
      // Bits that no hook named, or whose hook did not keep its work, drop out of the model here.
      marked = left;
    }
    // Ends the entity so that its hooks cannot add records to the next round, which uses the same
    // recorder.
    e->DisposeEntity();
  }
}

// The engine marks a destroyed object's components at once and frees them at
// the end of the frame: until then the update pass passes over the entity
// with an error, however many quiet passes saw it live before.
TEST_F(EntityFixture, AnEntityWhoseObjectWasDestroyedIsPassedOverUntilTheEngineFreesIt) {
  GameEntity* a = Live("a");
  Live("b");
  Tick();
  Tick();
  rec.clear();
  LogCapture log;
  platform::engine::Object::Destroy(a->gameObject());
  // Calling the manager directly keeps an engine frame from coming between the two updates and
  // freeing the object. The entity is still listed in both, which is why the error is expected
  // twice.
  manager->Update();
  manager->Update();
  EXPECT_EQ(rec, (Recorder{"b.Update", "b.Update"}));
  const std::string skipped = "EntityManager Update gameEntity == null ";
  EXPECT_EQ(Messages(log, LogType::Error), (std::vector<std::string>{skipped, skipped}));
}

// Does nothing before `wakeAt`, which it publishes as a waking hook does.
struct WakingProbe : EntityBehavior, ISelfUpdate {
  void OnUpdate() override { rec->push_back(name + ".Update"); }
  std::uint8_t PassWorkBit() const override { return GameEntity::PassWork::WakeTime; }
  float PassWakeTime() const override { return wakeAt; }
  // Stores the time as well as publishing it: the entity may ask PassWakeTime again later, and the
  // answer must agree with what was published.
  void WakeAt(float time) {
    wakeAt = time;
    hostEntity()->SetPassWakeTime(time);
  }
  Recorder* rec = nullptr;
  std::string name;
  float wakeAt = 0.0f;
};

// Sets the field without publishing it. That is enough here because attaching a behaviour makes
// the entity find its lists again and ask for the time.
WakingProbe* AddWaking(GameEntity* e, Recorder& rec, std::string name, float wakeAt) {
  WakingProbe* waking = e->AddBehavior<WakingProbe>();
  waking->rec = &rec;
  waking->name = std::move(name);
  waking->wakeAt = wakeAt;
  return waking;
}

TEST_F(EntityFixture, AWakingHookIsCalledFromItsPublishedTimeOnAndAskedAgainWhenTheListsChange) {
  GameEntity* e = Live("e");
  const float dt = world->gameTime().tickInterval;
  const auto now = [&] { return GameTime::currentWorldTime(); };
  // Asked for its time when the lists are found: three ticks on.
  WakingProbe* waking = AddWaking(e, rec, "w", now() + 2.5f * dt);
  for (int i = 0; i < 4; ++i) Tick();
  // The wake time lies 2.5 ticks ahead, so ticks one and two pass without "w" and tick three is
  // the first at or beyond it. The hook stays due in tick four, since a reached time is not used
  // up as a marked bit is.
  EXPECT_EQ(rec, (Recorder{"e.Update", "e.LateUpdate", "e.Update", "e.LateUpdate", "e.Update", "w.Update",
                           "e.LateUpdate", "e.Update", "w.Update", "e.LateUpdate"}));
  rec.clear();
  // Published later, and exactly at a tick's time: due at that tick.
  waking->WakeAt(now() + 1.5f * dt);
  Tick();
  EXPECT_EQ(rec, (Recorder{"e.Update", "e.LateUpdate"})) << "the tick before the time";
  rec.clear();
  const float due = now() + dt;
  waking->WakeAt(due);
  Tick();
  // The case rests on the clock landing exactly on the published time, so this is asserted before
  // the records are judged.
  ASSERT_EQ(now(), due);
  EXPECT_EQ(rec, (Recorder{"e.Update", "w.Update", "e.LateUpdate"}));
  rec.clear();
  // A change of the components finds the lists again and asks the hook anew,
  // whatever was published before; two waking hooks are both always called.
  waking->wakeAt = now() + 100.0f * dt;
  // The field alone was moved 100 ticks on, while the published time has already been reached. "w"
  // stays silent below because adding this probe makes the entity ask the hook anew.
  AddProbe(e, "p");
  Tick();
  EXPECT_EQ(rec, (Recorder{"e.Update", "p.Update", "e.LateUpdate", "p.LateUpdate"}));
  rec.clear();
  AddWaking(e, rec, "w2", now() + 100.0f * dt);
  Tick();
  // Both wake times lie about 100 ticks ahead, yet both hooks run, in their places by order of
  // attachment.
  EXPECT_EQ(rec, (Recorder{"e.Update", "w.Update", "p.Update", "w2.Update", "e.LateUpdate", "p.LateUpdate"}));
}

// Asks for its destruction before its manager lists it.
struct DestroyedWhileWaking : GameEntity {
  void Awake() override {
    GameEntity::Awake();
    Destroy();
  }
};

TEST_F(EntityFixture, AnEntityThatAsksForDestructionBeforeItJoinsGoesAtTheEndOfThatTick) {
  GameEntity* e = manager->CreateEntity<DestroyedWhileWaking>("w");
  // The id is kept so the manager can be asked for it after the entity has left.
  const std::uint32_t id = e->entityId();
  Tick();
  EXPECT_EQ(manager->GetEntity(id), nullptr);
  EXPECT_TRUE(e->isDestried());
}

TEST_F(EntityFixture, DisposalEndsEveryBehaviourBeforeRemovingAnyAndSubscribersSeeThemAll) {
  GameEntity* e = Live("e");
  AddProbe(e, "second");
  std::size_t seenBySubscriber = 0;
  // Runs while both probes are still attached, the one from Live and "second", hence the count of
  // 2.
  e->DestroyEvent.Add(fw::Delegate<void(GameEntity*)>::Keyed({&rec, 1}, [&](GameEntity* gone) {
    seenBySubscriber = gone->GetBehaviors<Probe>(false).size();
    rec.push_back("DestroyEvent");
  }));
  // This is the probe from Live, the first to be ended, so its event can show that "second" has
  // not been removed yet.
  Probe* probe = e->GetBehavior<Probe>();
  probe->OnDestroyEvent.Add(fw::Delegate<void()>::Keyed({&rec, 2}, [&] {
    rec.push_back(std::string("OnDestroyEvent, second still attached: ") +
                  (e->GetBehavior<Probe>(true) != nullptr ? "yes" : "no"));
  }));
  e->DisposeEntity();
  // The repeated call must change nothing: each event and each disposal stands once in the records
  // below.
  e->DisposeEntity();
  EXPECT_EQ(seenBySubscriber, 2u);
  EXPECT_EQ(rec, (Recorder{"DestroyEvent", "OnDestroyEvent, second still attached: yes", "e.Dispose",
                           "second.Dispose"}));
  EXPECT_TRUE(e->isDestried());
  EXPECT_EQ(e->timer(), nullptr);
  EXPECT_TRUE(e->gameObject()->IsDestroyed());
}

TEST_F(EntityFixture, IdsStartAtOneForEachWorldAndAreNeverGivenAgain) {
  // The world's own entity took id 1.
  EXPECT_EQ(world->worldEntity()->entityId(), 1u);
  EXPECT_EQ(world->worldEntity()->gameObject()->name(), "GameWorldEntity1");
  GameEntity* a = manager->CreateEntity("a");
  EXPECT_EQ(a->entityId(), 2u);
  a->Destroy();
  manager->LateUpdate();
  // The late pass has removed entity 2 by now, yet the next id is 3. An id kept from a removed
  // entity therefore finds nothing rather than a stranger.
  EXPECT_EQ(manager->CreateEntity()->entityId(), 3u);
  EXPECT_EQ(manager->GetEntity(2), nullptr);
}

TEST_F(EntityFixture, AnEntityMadeDuringATickIsFoundAtOnceAndUpdatedFromTheNextTick) {
  GameEntity* maker = Live("maker");
  GameEntity* made = nullptr;
  maker->GetBehavior<Probe>()->onUpdate = [&] {
    // The hook runs again in the second tick, and without this check it would make another entity
    // there.
    if (made) return;
    made = manager->CreateEntity("made");
    AddProbe(made, "made");
    EXPECT_EQ(manager->GetEntity(made->entityId()), made);
  };
  const std::size_t before = manager->EntityCount();
  Tick();
  // The new entity takes no part in the late pass of the tick that made it either, though it is
  // counted among the entities once that tick is over.
  EXPECT_EQ(rec, (Recorder{"maker.Update", "maker.LateUpdate"}));
  EXPECT_EQ(manager->EntityCount(), before + 1);
  rec.clear();
  Tick();
  EXPECT_EQ(rec, (Recorder{"maker.Update", "made.Update", "maker.LateUpdate", "made.LateUpdate"}));
}

TEST_F(EntityFixture, AnEntityDestroyedInTheUpdateIsLateUpdatedThenDisposed) {
  GameEntity* e = Live("e");
  std::vector<std::uint32_t> removed;
  manager->DestroyEnityEvent().Add(
      fw::Delegate<void(GameEntity*)>::Keyed({&removed, 1}, [&](GameEntity* g) { removed.push_back(g->entityId()); }));
  e->GetBehavior<Probe>()->onUpdate = [&] {
    // Destroy only records the request, so the entity can still be found within the update and
    // takes its late update. The second call leads to no second disposal or removal event.
    e->Destroy();
    e->Destroy();
    EXPECT_EQ(manager->GetEntity(e->entityId()), e);
  };
  // Made and destroyed in one tick: removed at its end without an update.
  GameEntity* brief = manager->CreateEntity("brief");
  AddProbe(brief, "brief");
  brief->Destroy();
  Tick();
  EXPECT_EQ(rec, (Recorder{"e.Update", "e.LateUpdate", "e.Dispose", "brief.Dispose"}));
  // Each removal is announced once, the listed entity before the one that was still pending.
  EXPECT_EQ(removed, (std::vector<std::uint32_t>{e->entityId(), brief->entityId()}));
  EXPECT_EQ(manager->GetEntity(e->entityId()), nullptr);
}

TEST_F(EntityFixture, AFailureInOneEntityLeavesTheOthersRunning) {
  LogCapture log;
  GameEntity* a = Live("a");
  Live("b");
  a->GetBehavior<Probe>()->onUpdate = [] { throw std::runtime_error("update broke"); };
  a->GetBehavior<Probe>()->onLateUpdate = [] { throw std::runtime_error("late broke"); };
  a->SetTransformDirty(true);
  Tick();
  // Each hook is recorded before it throws. The failure in "a" stops neither "b" in the same pass
  // nor the late pass of "a" itself.
  EXPECT_EQ(rec, (Recorder{"a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
  EXPECT_TRUE(a->transformDirty());
  // One error per failed pass, giving the exception's type and then its text.
  EXPECT_EQ(Messages(log, LogType::Error),
            (std::vector<std::string>{"EntityManager.Update Entities Error :std::runtime_error: update broke",
                                      "EntityManager.LateUpdate Error :std::runtime_error: late broke"}));
}

// The physics push takes the moved entities from a list the marks keep; after
// any mix of moves, direct marks, late passes, entities made or ended (some
// still pending), the list must be exactly what a walk over the whole entity
// list would pick, in its order.
TEST_F(EntityFixture, TheTransformDirtyListIsTheWalksPickInItsOrder) {
  std::mt19937 random(20261228);
  // The entities that may still be changed. Whatever is disposed or due for destruction leaves
  // this list before the next round picks from it.
  std::vector<GameEntity*> alive;
  for (int i = 0; i < 12; ++i) alive.push_back(Live("e" + std::to_string(i)));
  const auto pick = [&] { return alive[std::uniform_int_distribution<std::size_t>(0, alive.size() - 1)(random)]; };
  // Just five whole values, so an entity is often moved to where it already stands and the ignored
  // move is tried too.
  const auto coordinate = [&] { return static_cast<float>(std::uniform_int_distribution<int>(0, 4)(random)); };
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE(round);
    switch (std::uniform_int_distribution<int>(0, 7)(random)) {
      case 0:
      case 1:
        pick()->SetPosition({coordinate(), coordinate()});
        break;
      case 2:
        // The y of 1 keeps the direction from being zero, so this turn is not ignored as a zero
        // direction would be.
        pick()->SetRotation(float2{coordinate() - 2.0f, 1.0f});
        break;
      case 3:
        pick()->SetTransformDirty(true);
        break;
      case 4: {
        // Moved while pending and left so until a late pass is drawn, which tests that a mark set
        // before joining does not put the entity into the list too early.
        GameEntity* pending = manager->CreateEntity("pending");
        pending->SetPosition({coordinate() + 0.5f, 1.0f});
        alive.push_back(pending);
        break;
      }
      case 5:
        manager->LateUpdate();
        break;
      case 6:
        if (alive.size() > 4) {
          GameEntity* gone = pick();
          // Taken out before the disposal, so no later step picks it. The size check leaves at
          // least four others.
          std::erase(alive, gone);
          gone->DisposeEntity();
        }
        break;
      case 7:
        // The entity stays listed until a late pass removes it, so if it is marked the walk still
        // picks it.
        pick()->Destroy();
        break;
    }
    // The reference answer, found the slow way from the entity list itself. Comparing the vectors
    // checks the order as well as the members.
    std::vector<GameEntity*> walked;
    for (GameEntity* entity : manager->Entites()) {
      if (entity && entity->transformDirty() && !entity->isDestried()) walked.push_back(entity);
    }
    EXPECT_EQ(manager->TransformDirtyEntities(), walked);
    std::erase_if(alive, [](const GameEntity* e) { return e->isDestried() || e->toDestroy(); });
    // On an empty list size() - 1 would wrap round to a huge number and `pick` would read outside
    // the list.
    if (alive.empty()) alive.push_back(Live("again"));
  }
}

TEST_F(EntityFixture, AFailingSubscriberNeitherLeavesItsEntityHalfRemovedNorStopsTheOthers) {
  LogCapture log;
  GameEntity* a = Live("a");
  GameEntity* b = Live("b");
  // This subscriber fails for every entity that is removed, here for both "a" and "b".
  manager->DestroyEnityEvent().Add(fw::Delegate<void(GameEntity*)>::Keyed({&rec, 1}, [](GameEntity*) {
    throw std::runtime_error("subscriber broke");
  }));
  a->DestroyEvent.Add(
      fw::Delegate<void(GameEntity*)>::Keyed({&rec, 2}, [](GameEntity*) { throw std::runtime_error("dispose broke"); }));
  a->Destroy();
  b->Destroy();
  manager->LateUpdate();
  EXPECT_TRUE(a->isDestried());
  EXPECT_TRUE(b->isDestried());
  EXPECT_TRUE(a->gameObject()->IsDestroyed());
  EXPECT_EQ(manager->GetEntity(a->entityId()), nullptr);
  EXPECT_EQ(std::count(manager->Entites().begin(), manager->Entites().end(), a), 0);
  // Two errors come from the manager's subscriber, one for each entity, and one from the
  // subscriber of "a" itself.
  EXPECT_EQ(Messages(log, LogType::Error).size(), 3u);
}

TEST_F(EntityFixture, AnEntityEndedWhileAPassWalksItIsNeverReachedAgain) {
  GameEntity* a = Live("a");
  GameEntity* b = Live("b");
  GameEntity* c = Live("c");
  const std::uint32_t bId = b->entityId();
  // Ends "b" after the pass has begun but before its turn, so the walk must pass over an entry
  // that was live when it started.
  a->GetBehavior<Probe>()->onUpdate = [&] { b->DisposeEntity(); };
  // exchange returns true the first time and false afterwards, so the later tick does not touch
  // "a" once the engine has freed it. The lambda is mutable because it changes its own copy of
  // `once`.
  c->GetBehavior<Probe>()->onLateUpdate = [&, once = true]() mutable {
    if (std::exchange(once, false)) platform::engine::Object::Destroy(a->gameObject());
  };
  Tick();
  // Let the engine free what was destroyed; the next tick walks only what is left.
  engine.RunFrame(0.0f);
  rec.clear();
  Tick();
  EXPECT_EQ(rec, (Recorder{"c.Update", "c.LateUpdate"}));
  EXPECT_EQ(manager->GetEntity(bId), nullptr);
  // The places of the two freed entities have been closed up, not left as null entries.
  EXPECT_EQ(std::find(manager->Entites().begin(), manager->Entites().end(), nullptr), manager->Entites().end());
}

// The user counts say how often a layer is switched on, apart from which entities are put into it.
// The last two fields are expected after a single update.
struct LayerCase {
  const char* rule;
  int layer1Users;
  int layer2Users;
  bool aInLayer2;
  bool bInLayer1;
  bool aStopped;
  bool bStopped;
};

TEST_F(EntityFixture, SpecialUpdateLayersLetTheirEntitiesActAlone) {
  // A layer acts when it has users and holds an entity, and layer 2 goes before layer 1. In the
  // fourth row "b" is stopped although its own layer 1 is in use; in the last row "a" is stopped
  // because its layer 2 has no users.
  const LayerCase cases[] = {
      {"no layer in use", 0, 0, true, false, false, false},
      {"layer 2 in use holding a", 0, 1, true, false, false, true},
      {"layer 2 in use but empty", 0, 1, false, false, false, false},
      {"both in use: layer 2 decides", 1, 1, true, true, false, true},
      {"only layer 1 in use", 1, 0, true, true, true, false},
  };
  GameEntity* a = Live("a");
  GameEntity* b = Live("b");
  for (const LayerCase& c : cases) {
    SCOPED_TRACE(c.rule);
    for (int i = 0; i < c.layer1Users; ++i) manager->AddSpecialUpdateLayer(1);
    for (int i = 0; i < c.layer2Users; ++i) manager->AddSpecialUpdateLayer(2);
    if (c.aInLayer2) manager->AddSpecialUpdateEntity(a, 2);
    if (c.bInLayer1) manager->AddSpecialUpdateEntity(b, 1);
    manager->Update();
    EXPECT_EQ(a->stopedUpdate, c.aStopped);
    EXPECT_EQ(b->stopedUpdate, c.bStopped);
    // No row adds more than one user to a layer, so the second removal finds none and the count
    // must stay at 0, not fall to -1.
    for (int i = 0; i < 2; ++i) {
      manager->RemoveSpecialUpdateLayer(1);
      manager->RemoveSpecialUpdateLayer(2);
    }
    // The last user gone empties the layer; a layer without users keeps its entities.
    EXPECT_EQ(manager->specialUpdateLayer(2).gameEntities.empty(), c.layer2Users > 0 || !c.aInLayer2);
    EXPECT_EQ(manager->specialUpdateLayer(1).count, 0);
    // Adding a user and removing it again empties a layer that still holds entities, so no row
    // starts with members from the one before.
    manager->AddSpecialUpdateLayer(2);
    manager->RemoveSpecialUpdateLayer(2);
    manager->AddSpecialUpdateLayer(1);
    manager->RemoveSpecialUpdateLayer(1);
  }
  manager->AddSpecialUpdateEntity(a, 0);
  manager->AddSpecialUpdateEntity(a, 3);
  manager->AddSpecialUpdateLayer(3);
  // Layers 0 and 3 do not exist as special layers, so these calls leave "a" in none, which is
  // reported as 0.
  EXPECT_EQ(manager->GetSpecialUpdateLayer(a), 0);
  // A stopped entity's timer does not run.
  manager->AddSpecialUpdateLayer(2);
  manager->AddSpecialUpdateEntity(a, 2);
  int ran = 0;
  // Layer 2 is in use and holds just "a", so "b" is stopped. Otherwise an action without delay
  // would run in this tick.
  b->timer()->AddDelayAction(0.0f, 0.0f, [&] { ++ran; });
  Tick();
  EXPECT_EQ(ran, 0);
}

TEST_F(EntityFixture, CreatingWithoutAnActiveWorldIsRefused) {
  LogCapture log;
  GameWorld::DestroyCurrentWorld();
  EXPECT_EQ(manager->CreateEntity("late"), nullptr);
  // The refusal is told in two ways, by the null result and by one error that carries the
  // requested name.
  EXPECT_EQ(Messages(log, LogType::Error),
            (std::vector<std::string>{"EntityManager.CreateEntity late: its world is not the active world"}));
}

TEST_F(EntityFixture, AnEntityKeepsTheWorldItWasMadeInAndOneMadeWithoutAWorldHasNone) {
  GameEntity* made = manager->CreateEntity("made");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->world(), world);
  LogCapture log;
  // The world must be gone before the next component is added, because an entity takes the active
  // world when it is made.
  GameWorld::DestroyCurrentWorld();
  auto* bare = platform::engine::GameObject::Create("bare")->AddComponent<GameEntity>();
  EXPECT_EQ(bare->world(), nullptr);
  EXPECT_EQ(bare->timer(), nullptr);
}

// In the table a locked camp of -1 means that none is locked, and a tag of 0 or a relation of None
// leaves that test out.
struct FilterCase {
  const char* rule;
  CampRalation relation;
  GameEntityTag tag;
  std::int32_t lockedCamp;
  std::int32_t targetCamp;
  GameEntityTag targetTag;
  bool accepted;
};

TEST_F(EntityFixture, FiltersTestCampRelationAndTagByEquality) {
  const auto agent = GameEntityTag::Agent;
  const auto none = static_cast<GameEntityTag>(0);
  // With the host in camp 1, a locked camp takes the place of the comparison with the host: locked
  // to 3, a target in camp 2 is refused although it is hostile, and locked to 1, one in the host's
  // own camp is accepted. The last row shows that tags are compared whole, so a target tag of 3
  // does not match Agent.
  const FilterCase cases[] = {
      {"any", CampRalation::None, none, -1, 2, agent, true},
      {"hostile to the host", CampRalation::Hostile, none, -1, 2, agent, true},
      {"hostile but same camp", CampRalation::Hostile, none, -1, 1, agent, false},
      {"self", CampRalation::Self, none, -1, 1, agent, true},
      {"locked hostile camp 3 matches", CampRalation::Hostile, none, 3, 3, agent, true},
      {"locked hostile camp 3, target of 2", CampRalation::Hostile, none, 3, 2, agent, false},
      {"locked camp is the host's own", CampRalation::Hostile, none, 1, 1, agent, true},
      {"tag agent", CampRalation::None, agent, -1, 2, agent, true},
      {"tag agent against agent and bullet", CampRalation::None, agent, -1, 2, static_cast<GameEntityTag>(3), false},
  };
  GameEntity* host = manager->CreateEntity("host");
  host->entityState()->camp = 1;
  for (const FilterCase& c : cases) {
    SCOPED_TRACE(c.rule);
    GameEntity* target = manager->CreateEntity(float2{}, rotation2::Identity, c.targetCamp);
    target->entityTag = c.targetTag;
    InvokeContext context(host, "filter");
    context.SetLockHostileCamp(c.lockedCamp);
    const EntityFilter filter{c.relation, c.tag};
    EXPECT_EQ(filter.Check(target, context, host), c.accepted);
    // The host as its own target is refused in every row, even with the Self relation, which
    // accepts another entity of the same camp.
    EXPECT_FALSE(filter.Check(host, context, host));
  }
}

}  // namespace
}  // namespace GameLogic::test
