/*
 * Runs a World through its steps and compares the contact events, contact counts and body state it
 * leaves with expected values. A test places bodies, moves them with SetTransform and steps; the
 * recording listener turns the callbacks into text, so their order is checked as well as their
 * number. Its onBegin and onEnd hooks change the world from inside a step, while it is locked and
 * changes are ignored or put off. Table tests build a World for each case, so no contact or event
 * carries over from one case to the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "physics/WorldTestSupport.h"
#include "physics/PhysicsException.h"
#include "platform/engine/Debug.h"

namespace physics {
namespace {

using testing::AddBox;
using testing::AddCircle;
using testing::RecordingDestructionListener;
using testing::RecordingListener;
using Events = std::vector<std::string>;

class WorldTest : public ::testing::Test {
 protected:
  // Without gravity a body stays where a test puts it, so distances between bodies can be worked
  // out from the positions given.
  WorldTest() : world(Vector2(0, 0)) {
    world.SetContactListener(&listener);
    world.SetDestructionListener(&goodbyes);
  }
  // The length of 1/30 matters to the zero-length step test, which expects an inverse step of 30.
  void Step() { world.Step(1.0f / 30.0f, 3, 3); }

  World world;
  RecordingListener listener;
  RecordingDestructionListener goodbyes;
};

struct GapCase {
  const char* what;
  float x;
  bool touching;
};

// Two radii of 0.5 touch at a distance of 1.0, and that exact distance counts as touching. At
// 1.000001 there is a contact but no begin event: the pair search works on boxes, the event on the
// shapes.
TEST_F(WorldTest, CirclesBeginInTheStepThatFindsThemAndTouchingAtZeroCounts) {
  const GapCase cases[] = {
      {"just touching", 1.0f, true},
      {"gap of 1e-6", 1.000001f, false},
      {"overlapping", 0.9f, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    World w(Vector2(0, 0));
    RecordingListener events;
    w.SetContactListener(&events);
    AddCircle(w, "a", {0, 0});
    Body* b = AddCircle(w, "b", {5, 0});
    // This step runs with b far away at x = 5, so the contact has to come from the pair search of
    // the second step, which must also report the begin.
    w.Step(0.1f, 3, 3);
    b->SetTransform({c.x, 0}, 0.0f);
    w.Step(0.1f, 3, 3);
    EXPECT_EQ(w.GetContactCount(), 1) << "the pair search of this step made the contact";
    EXPECT_EQ(events.events.size(), c.touching ? 1u : 0u);
  }
}

// At 0.8 the circles of radius 0.5 overlap; at 1.01 they are 0.01 apart. The contact outlives that
// small gap, so coming back gives a new begin on a contact that was kept. The last end comes from
// DestroyBody itself, with no step after it.
TEST_F(WorldTest, SeparationEndsAndDestructionWhileTouchingEndsOnce) {
  AddCircle(world, "a", {0, 0});
  Body* b = AddCircle(world, "b", {0.8f, 0});
  Step();
  b->SetTransform({1.01f, 0}, 0.0f);  // apart, fat boxes still overlap
  Step();
  EXPECT_EQ(world.GetContactCount(), 1);
  b->SetTransform({0.8f, 0}, 0.0f);
  Step();
  world.DestroyBody(b);
  EXPECT_EQ(listener.events, (Events{"begin a b", "end a b", "begin a b", "end a b"}));
  EXPECT_EQ(world.GetContactCount(), 0);
}

TEST_F(WorldTest, ContactsOfBodiesThatKeepStillKeepTheirStateUntilEitherMoves) {
  Body* a = AddCircle(world, "a", {0, 0});
  Body* b = AddCircle(world, "b", {0.8f, 0});
  Step();
  Contact* contact = world.GetContactList();
  ASSERT_NE(contact, nullptr);
  // Disabling touches neither body, so the next step has no move to react to and must still enable
  // the contact again.
  contact->SetEnabled(false);
  Step();
  EXPECT_TRUE(contact->IsTouching());
  EXPECT_TRUE(contact->IsEnabled()) << "every step enables its contacts, moved or not";
  b->SetTransform({1.01f, 0}, 0.0f);
  Step();
  // With b at 1.01, moving a to 0.2 leaves a distance of 0.81, less than the 1.0 at which the
  // circles touch. The extra step afterwards must add no second begin.
  a->SetTransform({0.2f, 0}, 0.0f);  // only A moves: the pair is looked at again
  Step();
  Step();
  EXPECT_EQ(listener.events, (Events{"begin a b", "end a b", "begin a b"}));
}

// Refuses every pair once armed.
struct RefusingFilter : ContactFilter {
  bool armed = false;
  bool ShouldCollide(const Fixture* a, const Fixture* b) override { return !armed && ContactFilter::ShouldCollide(a, b); }
};

// Steps may skip pairs whose bodies kept still, but a refilter, a sensor change or a move has to
// bring the pair back into consideration. Each case lists the whole event log, so a repeated begin
// or end fails too.
TEST_F(WorldTest, StepsWithoutAMoveStillActOnWhatChangedSinceTheLastStep) {
  struct ChangeCase {
    const char* what;
    std::function<void(World&, RefusingFilter&, Body* a, Body* b)> change;
    Events after;
  };
  const ChangeCase cases[] = {
      {"nothing: the touching pair stays", [](World&, RefusingFilter&, Body*, Body*) {}, {"begin a b"}},
      {"a refiltered fixture: the refused pair ends",
       [](World&, RefusingFilter& filter, Body* a, Body*) {
         filter.armed = true;
         a->GetFixtureList()->Refilter();
       },
       {"begin a b", "end a b"}},
      {"a fixture made a sensor: the pair is looked at again and stays",
       [](World&, RefusingFilter&, Body*, Body* b) { b->GetFixtureList()->SetSensor(true); },
       {"begin a b"}},
      {"a moved body: the pair ends",
       [](World&, RefusingFilter&, Body*, Body* b) { b->SetTransform({5.0f, 0.0f}, 0.0f); },
       {"begin a b", "end a b"}},
  };
  for (const ChangeCase& c : cases) {
    SCOPED_TRACE(c.what);
    World w(Vector2(0, 0));
    RecordingListener events;
    RefusingFilter filter;
    w.SetContactListener(&events);
    w.SetContactFilter(&filter);
    Body* a = AddCircle(w, "a", {0, 0});
    Body* b = AddCircle(w, "b", {0.8f, 0});
    // The first step begins the pair and the second runs with nothing changed, so the change acts
    // on a settled world. The two steps after the change show that its effect comes once.
    w.Step(0.1f, 3, 3);
    w.Step(0.1f, 3, 3);
    c.change(w, filter, a, b);
    w.Step(0.1f, 3, 3);
    w.Step(0.1f, 3, 3);
    EXPECT_EQ(events.events, c.after);
  }
}

// The walk has already passed the contact of a and c when the hook flags it, so its end can't come
// in that step. The flag must survive into the next step, which is why two steps follow the move.
TEST_F(WorldTest, AContactFlaggedByAListenerBehindTheWalkIsFilteredAtTheNextStep) {
  RefusingFilter filter;
  world.SetContactFilter(&filter);
  AddCircle(world, "a", {0, 0});
  Body* b = AddCircle(world, "b", {0.8f, 0});
  Step();
  // The new contact of a and c is walked first; the end of a and b, met after
  // it, flags it for filtering.
  AddCircle(world, "c", {-0.8f, 0});
  b->SetTransform({5.0f, 0.0f}, 0.0f);
  listener.onEnd = [&](Contact*) {
    // The filter is armed here and not before the step, because the contact of a and c still has
    // to be accepted by the pair search of that same step.
    filter.armed = true;
    world.GetContactList()->FlagForFiltering();
    listener.onEnd = nullptr;
  };
  Step();
  Step();
  EXPECT_EQ(listener.events, (Events{"begin a b", "begin a c", "end a b", "end a c"}));
  EXPECT_EQ(world.GetContactCount(), 0);
}

// Here the flagged contact lies ahead of the walk, so a single step has to deliver both ends.
// Neither a nor b moves, so the flag alone must make the walk look at their contact.
TEST_F(WorldTest, AContactFlaggedByAListenerAheadOfTheWalkIsFilteredInTheSameStep) {
  RefusingFilter filter;
  world.SetContactFilter(&filter);
  AddCircle(world, "a", {0, 0});
  AddCircle(world, "b", {0.8f, 0});
  Step();
  Body* c = AddCircle(world, "c", {-0.8f, 0});
  Step();
  // The contact of a and c, the newer, is walked first; its end flags the
  // contact of a and b, whose bodies kept still, and which the walk meets next.
  c->SetTransform({-5.0f, 0.0f}, 0.0f);
  listener.onEnd = [&](Contact*) {
    filter.armed = true;
    // When the end of a and c is reported, the head of the list is the contact of a and b.
    world.GetContactList()->FlagForFiltering();
    listener.onEnd = nullptr;
  };
  Step();
  EXPECT_EQ(listener.events, (Events{"begin a b", "begin a c", "end a c", "end a b"}));
  EXPECT_EQ(world.GetContactCount(), 0);
}

// X has radius 1 and the others 0.5, so a distance of 1.2 is less than 1.5 and x touches all
// three. Destroying a neighbour from inside the walk over x's contacts removes the very contact
// the walk would go to next, so the walk must not hold on to it.
TEST_F(WorldTest, DestroyingAFixtureWhoseEndContactDestroysTheNextBodyEndsEachContactOnce) {
  Body* x = AddCircle(world, "x", {0, 0}, 1.0f);
  AddCircle(world, "p", {1.2f, 0});
  AddCircle(world, "q", {-1.2f, 0});
  AddCircle(world, "r", {0, 1.2f});
  Step();
  ASSERT_EQ(listener.events.size(), 3u);
  listener.events.clear();
  bool destroyed = false;
  // The contact being ended is already off X's list: its head is the contact
  // the walk would visit next.
  listener.onEnd = [&](Contact*) {
    // The flag keeps the nested destroy, whose own end event comes back into this hook, from
    // destroying a further body.
    if (destroyed || x->GetContactList() == nullptr) return;
    destroyed = true;
    world.DestroyBody(x->GetContactList()->other);
  };
  x->DestroyFixture(x->GetFixtureList());
  EXPECT_TRUE(destroyed);
  ASSERT_EQ(listener.events.size(), 3u);
  for (const char* name : {"p", "q", "r"}) {
    // Which neighbour is destroyed depends on the list order, so the test counts names and not
    // positions. The letters p, q and r occur neither in "end" nor in the name x, so a match means
    // that body.
    EXPECT_EQ(std::count_if(listener.events.begin(), listener.events.end(),
                            [&](const std::string& e) { return e.find(name) != std::string::npos; }),
              1)
        << name;
  }
  EXPECT_EQ(world.GetContactCount(), 0);
  EXPECT_EQ(x->GetContactList(), nullptr);
}

// The order of begin events is part of the behaviour under test: it must equal a walk of the
// contact list from its head.
TEST_F(WorldTest, EventsFollowTheContactListFromItsHead) {
  AddCircle(world, "a", {0, 0});
  AddCircle(world, "b", {0.9f, 0});
  AddCircle(world, "c", {-0.9f, 0});
  AddCircle(world, "d", {0, 0.9f});
  std::vector<Contact*> order;
  listener.onBegin = [&](Contact* c) { order.push_back(c); };
  Step();
  std::vector<Contact*> list;
  for (Contact* c = world.GetContactList(); c != nullptr; c = c->GetNext()) {
    // Contacts can exist without touching. The boxes of b and d overlap between 0.4 and 0.5 on
    // both axes, but their centres are about 1.27 apart, so that pair gives no begin and must be
    // left out here.
    if (c->IsTouching()) list.push_back(c);
  }
  ASSERT_EQ(order.size(), 3u);
  EXPECT_EQ(order, list);
}

TEST_F(WorldTest, ACrowdsBeginsFollowTheContactListWhileSomeMoveAndSomeGo) {
  // Hundreds of contacts, most of whose bodies keep still in a step, and
  // bodies destroyed between steps.
  std::uint32_t seed = 12345;
  const auto next = [&seed](float span) {
    // Unsigned arithmetic wraps, and the fixed seed gives the same layout on each run. The top 24
    // bits divided by 2^24 give a fraction from 0 up to but not including 1, which a float holds
    // exactly.
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / 16777216.0f * span;
  };
  std::vector<Body*> bodies;
  // Values in braces are evaluated from left to right, so x is drawn before y whatever the
  // compiler.
  for (int i = 0; i < 160; ++i) bodies.push_back(AddCircle(world, "n", {next(12.0f), next(12.0f)}));
  std::vector<Contact*> began;
  listener.onBegin = [&](Contact* c) { began.push_back(c); };
  for (int step = 0; step < 12; ++step) {
    began.clear();
    Step();
    std::vector<Contact*> list;
    for (Contact* c = world.GetContactList(); c != nullptr; c = c->GetNext()) {
      // Walking the list and keeping the contacts that began gives the same contacts in list
      // order, so the comparison below fails on order alone.
      if (std::find(began.begin(), began.end(), c) != began.end()) list.push_back(c);
    }
    ASSERT_EQ(began, list) << "step " << step;
    if (step > 0) {
      // Without a begin the comparison above would hold for two empty lists and prove nothing.
      EXPECT_FALSE(began.empty()) << "step " << step;
    }
    for (std::size_t i = 0; i < bodies.size(); ++i) {
      // About a third of the bodies move after a step, chosen by index, and the rest keep still. A
      // move shifts each coordinate by -0.6 up to 0.6.
      if (i % 3 != static_cast<std::size_t>(step % 3)) continue;
      const Vector2 p = bodies[i]->GetPosition();
      bodies[i]->SetTransform({p.x + next(1.2f) - 0.6f, p.y + next(1.2f) - 0.6f}, 0.0f);
    }
    // Steps 1, 5 and 9 destroy ten bodies each, so 130 of the 160 are left at the end.
    if (step % 4 == 1) {
      for (int k = 0; k < 10 && !bodies.empty(); ++k) {
        // Taking half off the size keeps the index in range after truncation: with 160 bodies the
        // value stays below 159.5, so the index is at most 159.
        const auto at = static_cast<std::size_t>(next(static_cast<float>(bodies.size()) - 0.5f));
        world.DestroyBody(bodies[at]);
        // The pointer must leave the vector with the body, or a later step would move a destroyed
        // one.
        bodies.erase(bodies.begin() + static_cast<std::ptrdiff_t>(at));
      }
    }
  }
}

// Two sensors are refused before the groups are looked at, as the case with equal group 2 shows.
// Equal groups other than 0 then decide by their sign. Otherwise one side admitting the other is
// enough: with category 2 on A and mask 2 on B the pair forms, although A's mask is 0.
TEST_F(WorldTest, ContactFilterRules) {
  struct FilterCase {
    const char* what;
    std::uint16_t catA, maskA, catB, maskB;
    std::int16_t groupA, groupB;
    bool sensorA, sensorB;
    bool pairs;
  };
  const FilterCase cases[] = {
      {"defaults", 1, 0xFFFF, 1, 0xFFFF, 0, 0, false, false, true},
      {"category 0 mask 1 against category 1 mask 0", 0, 1, 1, 0, 0, 0, false, false, true},
      {"neither admits the other", 2, 1, 4, 1, 0, 0, false, false, false},
      {"only B admits A", 2, 0, 4, 2, 0, 0, false, false, true},
      {"equal positive group beats masks", 2, 0, 4, 0, 3, 3, false, false, true},
      {"equal negative group never pairs", 1, 0xFFFF, 1, 0xFFFF, -3, -3, false, false, false},
      {"different groups fall back to masks", 1, 0xFFFF, 1, 0xFFFF, -3, -4, false, false, true},
      {"two sensors never pair", 1, 0xFFFF, 1, 0xFFFF, 2, 2, true, true, false},
      {"sensor and solid pair", 1, 0xFFFF, 1, 0xFFFF, 0, 0, true, false, true},
  };
  ContactFilter filter;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    World w(Vector2(0, 0));
    RecordingListener events;
    w.SetContactListener(&events);
    Body* a = AddCircle(w, "a", {0, 0}, 0.5f, BodyType::Kinematic, c.sensorA);
    Body* b = AddCircle(w, "b", {0.5f, 0}, 0.5f, BodyType::Kinematic, c.sensorB);
    // Filter takes category, group, mask, while the table lists category and mask first. The
    // filters are written before the first step, so the pair search already sees them.
    a->GetFixtureList()->GetFilterData() = Filter{c.catA, c.groupA, c.maskA};
    b->GetFixtureList()->GetFilterData() = Filter{c.catB, c.groupB, c.maskB};
    EXPECT_EQ(filter.ShouldCollide(a->GetFixtureList(), b->GetFixtureList()), c.pairs);
    w.Step(0.1f, 3, 3);
    EXPECT_EQ(w.GetContactCount(), c.pairs ? 1 : 0);
    EXPECT_EQ(events.events.size(), c.pairs ? 1u : 0u);
  }
  EXPECT_TRUE(filter.RayCollide(nullptr, nullptr));
}

// The filter belongs to the definition's fixtures together, so writing through one changes the
// other. SetFilterData with a separate Filter gives a fixture its own.
TEST_F(WorldTest, FixturesFromOneDefinitionShareTheirFilter) {
  BodyDef bd;
  Body* body = world.CreateBody(bd);
  CircleShape circle({0, 0}, 1.0f);
  FixtureDef fd;
  fd.shape = &circle;
  Fixture* f1 = body->CreateFixture(fd);
  Fixture* f2 = body->CreateFixture(fd);
  f1->GetFilterData().maskBits = 0x0F;
  EXPECT_EQ(f2->GetFilterData().maskBits, 0x0F);
}

// Two static bodies at a distance of 0.5 overlap and get a contact, but no begin; after they part
// the contact stays. The later kinematic circle at 0.5 overlaps a and not b, which is back at 5,
// so one begin is expected.
TEST_F(WorldTest, StaticPairsGetAContactThatIsNeverUpdated) {
  Body* a = AddCircle(world, "a", {0, 0}, 0.5f, BodyType::Static);
  Body* b = AddCircle(world, "b", {5, 0}, 0.5f, BodyType::Static);
  b->SetTransform({0.5f, 0}, 0.0f);
  Step();
  EXPECT_EQ(world.GetContactCount(), 1);
  b->SetTransform({5, 0}, 0.0f);
  Step();
  EXPECT_EQ(world.GetContactCount(), 1) << "not destroyed when they separate";
  EXPECT_TRUE(listener.events.empty());
  (void)a;
  // A kinematic body against a static one is updated.
  AddCircle(world, "k", {0.5f, 0});
  Step();
  EXPECT_EQ(listener.events, (Events{"begin a k"}));
}

// The body exists at once for the caller, but it joins the world's count and gets its fixture only
// after the contacts are done. The following step adds two begins, since x = 0.25 lies within
// reach of both a and b.
TEST_F(WorldTest, BodyCreatedInsideACallbackJoinsAfterTheContactPhase) {
  AddCircle(world, "a", {0, 0});
  AddCircle(world, "b", {0.5f, 0});
  Body* created = nullptr;
  int bodiesSeenInCallback = -1;
  listener.onBegin = [&](Contact*) {
    // The next step begins further contacts and calls this hook again; without the check it would
    // create another body.
    if (created != nullptr) return;
    created = AddCircle(world, "new", {0.25f, 0});
    bodiesSeenInCallback = world.GetBodyCount();
    EXPECT_EQ(created->GetFixtureList(), nullptr) << "fixture not attached while locked";
  };
  Step();
  EXPECT_EQ(bodiesSeenInCallback, 2);
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(world.GetBodyCount(), 3);
  EXPECT_EQ(world.GetBodyList(), created);
  ASSERT_NE(created->GetFixtureList(), nullptr);
  EXPECT_EQ(created->GetFixtureList()->GetProxyCount(), 1);
  EXPECT_EQ(listener.events, (Events{"begin a b"})) << "no part in this step's contacts";
  Step();
  EXPECT_EQ(listener.events.size(), 3u) << "the next step pairs it";
}

// Destruction asked for under the lock is put off, so b still counts inside the callback, and
// asking twice gives one end and one goodbye. The body drops out of the list when the step
// finishes, though its memory can be read a little longer.
TEST_F(WorldTest, BodyDestroyedInsideACallbackGoesAtTheEndOfTheSameStep) {
  Body* a = AddCircle(world, "a", {0, 0});
  Body* b = AddCircle(world, "b", {0.5f, 0});
  listener.onBegin = [&](Contact*) {
    world.DestroyBody(b);
    world.DestroyBody(b);  // the second destroy is ignored
    EXPECT_EQ(world.GetBodyCount(), 2);
    b->SetTransform({9, 9}, 0.0f);  // ignored while locked
  };
  Step();
  EXPECT_EQ(world.GetBodyCount(), 1);
  EXPECT_EQ(world.GetBodyList(), a);
  EXPECT_EQ(listener.events, (Events{"begin a b", "end a b"}));
  EXPECT_EQ(goodbyes.events, (Events{"goodbye b"}));
  world.DestroyBody(b);  // still readable until the next step ends; ignored
  EXPECT_EQ(world.GetBodyCount(), 1);
  CircleShape late({0, 0}, 1.0f);
  EXPECT_THROW(b->CreateFixture(late, 1.0f), PhysicsException) << "nothing attaches to a destroyed body";
  // After this step b must not be read any more, so no check on it follows.
  Step();
}

// The hook first runs at the begin of a and c, yet b still begins its own contact afterwards: a
// queued disable leaves the rest of the contact phase alone. The request is made twice and leads
// to one end event.
TEST_F(WorldTest, EnablingChangesFromACallbackWaitForTheLockToEnd) {
  AddCircle(world, "a", {0, 0});
  Body* b = AddCircle(world, "b", {0.5f, 0});
  AddCircle(world, "c", {-0.6f, 0});
  listener.onBegin = [&](Contact*) {
    b->SetEnabled(false);
    EXPECT_TRUE(b->IsEnabled());
  };
  Step();
  EXPECT_FALSE(b->IsEnabled());
  EXPECT_EQ(b->GetFixtureList()->GetProxyCount(), 0);
  EXPECT_EQ(listener.events, (Events{"begin a c", "begin a b", "end a b"}));
  // The hook must go before b is enabled, or the next begin would disable it again.
  listener.onBegin = nullptr;
  b->SetEnabled(true);
  Step();
  EXPECT_EQ(listener.events.back(), "begin a b");
}

// The same fixture is queued twice and null once, and one end results. The end event still has a's
// name, so the fixture loses its body after that event; the fixture itself can still be read here.
TEST_F(WorldTest, FixtureQueuedTwiceIsDetachedOnce) {
  Body* a = AddCircle(world, "a", {0, 0});
  AddCircle(world, "b", {0.5f, 0});
  Fixture* fa = a->GetFixtureList();
  listener.onBegin = [&](Contact*) {
    a->DestroyFixture(fa);
    a->DestroyFixture(fa);
    a->DestroyFixture(nullptr);
  };
  Step();
  EXPECT_EQ(a->GetFixtureCount(), 0);
  EXPECT_EQ(fa->GetBody(), nullptr);
  EXPECT_EQ(listener.events, (Events{"begin a b", "end a b"}));
}

// An exception leaves Step before the queued work is carried out. The lock has to be released on
// that path too, and the queue kept, so that the next step that completes destroys b.
TEST_F(WorldTest, ExceptionInAListenerLeavesTheWorldUnlocked) {
  AddCircle(world, "a", {0, 0});
  Body* b = AddCircle(world, "b", {0.5f, 0});
  listener.onBegin = [&](Contact*) {
    world.DestroyBody(b);
    throw std::runtime_error("listener failed");
  };
  EXPECT_THROW(Step(), std::runtime_error);
  EXPECT_FALSE(world.IsLocked());
  EXPECT_EQ(world.GetBodyCount(), 2) << "the queued destroy waits for a completed step";
  listener.onBegin = nullptr;
  Step();
  EXPECT_EQ(world.GetBodyCount(), 1);
}

// The threshold is a squared distance: 0.0001 stands for 0.01. A move of 0.005 gives 0.000025 and
// is dropped, one of 0.02 gives 0.0004 and is applied. The angle isn't measured, so a pure
// rotation is dropped too unless the threshold is 0.
TEST_F(WorldTest, MovesBelowTheMinimumStepAreIgnored) {
  struct MoveCase {
    const char* what;
    float minStepQ;
    Vector2 to;
    float angle;
    bool applied;
  };
  const MoveCase cases[] = {
      {"0.005 under a 0.01 step", 0.0001f, {0.005f, 0}, 0.0f, false},
      {"0.02 over a 0.01 step", 0.0001f, {0.02f, 0}, 0.0f, true},
      {"rotation only", 0.0001f, {0, 0}, 1.0f, false},
      {"threshold off", 0.0f, {0.005f, 0}, 0.0f, true},
      {"threshold off, rotation only", 0.0f, {0, 0}, 1.0f, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    World w(Vector2(0, 0));
    w.minPhysicalMoveStepQ = c.minStepQ;
    Body* body = AddCircle(w, "a", {0, 0});
    w.Step(0.1f, 3, 3);
    body->SetTransform(c.to, c.angle);
    EXPECT_EQ(body->GetPosition() == c.to && body->GetAngle() == c.angle, c.applied);
    // The step above used up the request for new pairs made by creating the body, so the flag now
    // tells whether SetTransform asked for a search.
    EXPECT_EQ(w.m_newContacts, c.applied);
  }
}

// Creating a body or fixture from bad values throws, whereas SetTransform logs an error and leaves
// the body where it was. The closing step checks that the world still runs after the refusals.
TEST_F(WorldTest, NonFiniteInputIsRefusedAtTheBoundary) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  BodyDef def;
  def.position = {nan, 0};
  EXPECT_THROW(world.CreateBody(def), PhysicsException);
  EXPECT_EQ(world.GetBodyCount(), 0);

  Body* body = AddCircle(world, "a", {1, 2});
  platform::engine::LogCapture capture;
  body->SetTransform({nan, 0}, 0.0f);
  body->SetTransform({0, 0}, std::numeric_limits<float>::infinity());
  EXPECT_EQ(body->GetPosition(), Vector2(1, 2));
  ASSERT_EQ(capture.Entries().size(), 2u);
  EXPECT_EQ(capture.Entries()[0].type, platform::engine::LogType::Error);

  CircleShape bad({0, 0}, nan);
  FixtureDef fd;
  fd.shape = &bad;
  EXPECT_THROW(body->CreateFixture(fd), PhysicsException);
  fd.shape = nullptr;
  EXPECT_THROW(body->CreateFixture(fd), PhysicsException);
  EXPECT_EQ(body->GetFixtureCount(), 1);
  Step();
}

// A real type change drops the contacts at once, before any step, and the next step finds the pair
// again without a move. Setting the type it already has changes nothing.
TEST_F(WorldTest, SetTypeAndRefilterBringBackPairsAtTheNextStep) {
  Body* a = AddCircle(world, "a", {0, 0});
  Body* b = AddCircle(world, "b", {0.5f, 0});
  Step();
  b->SetType(BodyType::Kinematic);  // same type: nothing happens
  EXPECT_EQ(world.GetContactCount(), 1);
  b->SetType(BodyType::Dynamic);
  EXPECT_EQ(world.GetContactCount(), 0);
  Step();
  EXPECT_EQ(listener.events, (Events{"begin a b", "end a b", "begin a b"}));

  Fixture* fb = b->GetFixtureList();
  auto refuse = std::make_shared<Filter>();
  refuse->categoryBits = 2;
  refuse->maskBits = 0;
  // Narrowing a's mask is needed because one side admitting is enough. Now 1 & 2 is 0 on a's side
  // and b's mask is 0, so neither admits the other.
  a->GetFixtureList()->GetFilterData().maskBits = 1;
  fb->SetFilterData(refuse);
  Step();
  EXPECT_EQ(world.GetContactCount(), 0);
  EXPECT_EQ(listener.events.back(), "end a b");
  fb->SetFilterData(std::make_shared<Filter>());
  Step();
  EXPECT_EQ(listener.events.back(), "begin a b") << "no other move was needed";
}

// A step of length 0 has no inverse, so the value of the last real step is kept.
TEST_F(WorldTest, StepWithZeroLengthKeepsTheLastInverseStep) {
  Step();
  EXPECT_FLOAT_EQ(world.GetInvDt0(), 30.0f);
  world.Step(0.0f, 3, 3);
  EXPECT_FLOAT_EQ(world.GetInvDt0(), 30.0f);
}

TEST_F(WorldTest, DestroyingAZeroDensityFixtureKeepsTheMassData) {
  BodyDef bd;
  bd.type = BodyType::Dynamic;
  Body* body = world.CreateBody(bd);
  CircleShape heavy({0, 0}, 1.0f);
  body->CreateFixture(heavy, 2.0f);
  CircleShape sensor({3, 0}, 1.0f);
  Fixture* light = body->CreateFixture(sensor, 0.0f);
  const float mass = body->GetMass();
  // Density 2 times the area of a circle of radius 1 gives 2 pi, so the second fixture has added
  // nothing. The check after its removal is exact, as the mass must not change even by rounding.
  EXPECT_FLOAT_EQ(mass, 2.0f * 3.1415927f);
  body->DestroyFixture(light);
  EXPECT_EQ(body->GetMass(), mass);
  EXPECT_EQ(body->GetFixtureCount(), 1);
}

// The ray runs from x = 0 to 10, so entering at x = 1, 2 and 3 gives the fractions 0.1, 0.2 and
// 0.3. The sensor is reported as well. The callback returns nothing and can't shorten the ray, and
// sorting by name makes the check independent of the order of the hits.
TEST_F(WorldTest, RayCastReportsEveryHitUnclipped) {
  AddCircle(world, "a", {2, 0}, 1.0f);
  AddCircle(world, "b", {3, 0}, 1.0f, BodyType::Kinematic, true);
  AddBox(world, "c", {4, 0}, 1.0f, 1.0f);
  AddCircle(world, "off", {3, 5}, 1.0f);
  std::vector<std::pair<std::string, float>> hits;
  world.RayCast([&](Fixture* f, Vector2 point, Vector2, float fraction) {
    hits.emplace_back(testing::NameOf(f), fraction);
    EXPECT_NEAR(point.x, fraction * 10.0f, 1e-5f);
  }, {0, 0}, {10, 0});
  ASSERT_EQ(hits.size(), 3u);
  std::sort(hits.begin(), hits.end());
  EXPECT_FLOAT_EQ(hits[0].second, 0.1f);
  EXPECT_FLOAT_EQ(hits[1].second, 0.2f);
  EXPECT_FLOAT_EQ(hits[2].second, 0.3f);
}

TEST_F(WorldTest, AreaQueries) {
  for (int i = 0; i < 5; ++i) AddCircle(world, "q", {i * 0.5f, 0});
  AddCircle(world, "far", {20, 0});
  int calls = 0;
  // Returning false stops the query, so one call is made although several circles lie in the box.
  world.QueryAABB([&](Fixture*) { ++calls; return false; }, AABB({0, 0}, {2, 1}));
  EXPECT_EQ(calls, 1);
  calls = 0;
  world.QueryAABB([&](Fixture*) { ++calls; return true; }, AABB({-1, -1}, {3, 1}));
  EXPECT_EQ(calls, 5);
  std::vector<Fixture*> found;
  EXPECT_EQ(world.QueryAABB(found, AABB({-1, -1}, {3, 1}), 3), 3);
  EXPECT_EQ(found.size(), 3u);
  EXPECT_EQ(world.QueryAABB(found, AABB({-1, -1}, {3, 1}), 10), 5);
  // The vector can be longer than the number found: the return value is the count, and the entry
  // after the last hit is null.
  EXPECT_EQ(found[5], nullptr);
  EXPECT_EQ(world.QueryAABB(found, AABB({-1, -1}, {3, 1}), 0), 0);
  // The exact test is the caller's.
  const Body* b = world.GetBodyList();
  EXPECT_TRUE(Contact::TestOverlap(*b->GetFixtureList()->GetShape(), 0, CircleShape({0, 0}, 0.1f), 0,
                                   b->GetTransform(), Transform({20.5f, 0}, Matrix3x2::Identity())));
}

TEST_F(WorldTest, SetAllowSleepingWakesBodiesAndClearForcesZeroes) {
  BodyDef bd;
  bd.type = BodyType::Dynamic;
  bd.awake = false;
  Body* body = world.CreateBody(bd);
  EXPECT_FALSE(body->IsAwake());
  world.SetAllowSleeping(false);
  EXPECT_TRUE(body->IsAwake());
  body->ApplyForceToCenter({1, 2}, true);
  world.ClearForces();
  EXPECT_EQ(body->m_force, Vector2(0, 0));
}

TEST_F(WorldTest, APlacedBodyTakesTheRotationOfEachAngleItIsGivenBitForBit) {
  Body* b = AddCircle(world, "b", {0, 0});
  // Repeats, returns and the two zeros, whose sines differ in sign only.
  const float angles[] = {0.5f, 0.5f, 1.0f, 0.5f, -0.0f, 0.0f, -0.0f, 3.1415927f, -3.1415927f};
  float x = 0.0f;
  for (const float angle : angles) {
    // Each placement also moves the body by a whole unit, because a rotation alone can be dropped
    // by the minimum step.
    x += 1.0f;
    b->SetTransform({x, 0.0f}, angle);
    const Matrix3x2 expected = Matrex::CreateRotation(angle);
    const Matrix3x2& placed = b->GetTransform().q;
    // A comparison of floats takes -0.0 and 0.0 as equal, so a rotation kept from the other zero
    // would pass unnoticed. Comparing the bits tells them apart.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(placed.M11), std::bit_cast<std::uint32_t>(expected.M11)) << angle;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(placed.M12), std::bit_cast<std::uint32_t>(expected.M12)) << angle;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(placed.M21), std::bit_cast<std::uint32_t>(expected.M21)) << angle;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(placed.M22), std::bit_cast<std::uint32_t>(expected.M22)) << angle;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(b->GetAngle()), std::bit_cast<std::uint32_t>(angle));
  }
}

}  // namespace
}  // namespace physics
