/*
 * Checks joints at two levels: the bookkeeping the world does when joints are created, refused or
 * destroyed, and the motion they produce once the solver runs. World::Step alone updates contacts
 * and fires listener callbacks but moves no body, so the JointTest cases use it for events only.
 * The DynamicsHarnessTest cases follow it with World::Solve, mostly through Simulate, and then
 * compare positions, angles or speeds with tolerances. Bodies usually come from AddDynamicBox, and
 * expected failures are turned into comparable text by MessageOf.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <algorithm>
#include <functional>
#include <string>

#include "physics/WorldTestSupport.h"
#include "physics/Collider.h"
#include "physics/DistanceJoint.h"
#include "physics/FrictionJoint.h"
#include "physics/GearJoint.h"
#include "physics/MotorJoint.h"
#include "physics/MouseJoint.h"
#include "physics/PhysicsException.h"
#include "physics/PrismaticJoint.h"
#include "physics/PulleyJoint.h"
#include "physics/RevoluteJoint.h"
#include "physics/WeldJoint.h"
#include "physics/WheelJoint.h"

namespace physics {
namespace {

using testing::AddBox;
using testing::AddCircle;

// Compared as a whole with what the exception reports, so a changed word or space in the library's
// message fails the test. The adjacent literals join into one string, which is why the first one
// ends in a space.
constexpr const char* kCreateLocked =
    "Cannot create joints in the middle of Step. Has this been spawned from an event such as a ContactListener "
    "callback?";
constexpr const char* kDestroyLocked =
    "Cannot destroy joints in the middle of Step. Has this been spawned from an event such as a ContactListener "
    "callback?";

// hx and hy are half extents, so the mass is 4 * hx * hy * density: 0.5 by 0.5 at density 2 gives
// mass 2, and 0.25 by 0.25 at density 1 gives 0.25.
Body* AddDynamicBox(World& world, Vector2 position, float hx, float hy, float density = 1.0f) {
  BodyDef def;
  def.type = BodyType::Dynamic;
  def.position = position;
  Body* body = world.CreateBody(def);
  PolygonShape box(hx, hy);
  body->CreateFixture(box, density);
  return body;
}

// The classic order of a dynamics step: contacts first, then the island solve.
void Simulate(World& world, int steps, float dt = 1.0f / 60.0f) {
  // Solve takes its settings from this struct while Step takes plain numbers, so the iteration
  // counts here and in the Step call below must be kept equal. dtRatio is 1 because dt does not
  // change from one step to the next.
  TimeStep step;
  step.dt = dt;
  step.inv_dt = 1.0f / dt;
  step.dtRatio = 1.0f;
  step.velocityIterations = 8;
  step.positionIterations = 3;
  step.warmStarting = true;
  for (int i = 0; i < steps; ++i) {
    // Step has to come first: it brings the contacts up to date, and Solve then works with them to
    // move the bodies.
    world.Step(dt, 8, 3);
    world.Solve(step);
  }
}

// Returns an empty string when the action does not throw, so a missing exception shows up as a
// text mismatch. Exceptions of other types pass through and fail the calling test.
std::string MessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const PhysicsException& e) {
    return e.what();
  }
  return "";
}

TEST(JointTest, CreateAndDestroyLinkTheJointIntoWorldAndBodies) {
  World world;
  Body* a = AddDynamicBox(world, {0, 0}, 0.5f, 0.5f);
  Body* b = AddDynamicBox(world, {2, 0}, 0.5f, 0.5f);
  DistanceJointDef def;
  // The anchors lie 2 apart, and Initialize takes the joint's length from them, which the
  // GetLength check below relies on.
  def.Initialize(a, b, {0, 0}, {2, 0});
  Joint* joint = world.CreateJoint(def);
  EXPECT_EQ(world.GetJointCount(), 1);
  EXPECT_EQ(world.GetJointList(), joint);
  EXPECT_EQ(a->GetJointList()->joint, joint);
  EXPECT_EQ(a->GetJointList()->other, b);
  EXPECT_EQ(b->GetJointList()->other, a);
  EXPECT_TRUE(a->IsConnected(b));
  // collideConnected is left at its default here, so this also pins that default: jointed bodies
  // do not collide until the joint is destroyed.
  EXPECT_FALSE(a->ShouldCollide(b));
  EXPECT_FLOAT_EQ(static_cast<DistanceJoint*>(joint)->GetLength(), 2.0f);

  // Put to sleep on purpose, so that being awake afterwards can only come from DestroyJoint.
  a->SetAwake(false);
  world.DestroyJoint(joint);
  EXPECT_EQ(world.GetJointCount(), 0);
  EXPECT_EQ(a->GetJointList(), nullptr);
  EXPECT_EQ(b->GetJointList(), nullptr);
  EXPECT_TRUE(a->IsAwake()) << "destruction wakes both bodies";
  EXPECT_TRUE(a->ShouldCollide(b));
}

TEST(JointTest, JointsChangedDuringTheStepFailWithTheirMessages) {
  World world(Vector2(0, 0));
  testing::RecordingListener listener;
  world.SetContactListener(&listener);
  Body* a = AddCircle(world, "a", {0, 0});
  Body* b = AddCircle(world, "b", {0.5f, 0});
  // This joint gives the callback something real to destroy. It must let its bodies collide,
  // otherwise a and b would never begin contact and the callback would not run.
  RevoluteJointDef existing;
  existing.Initialize(a, b, {0, 0});
  existing.collideConnected = true;
  Joint* joint = world.CreateJoint(existing);

  // Both start empty, so if the callback never fires the comparisons after the step fail instead
  // of passing unnoticed.
  std::string createMessage, destroyMessage;
  listener.onBegin = [&](Contact*) {
    RevoluteJointDef def;
    def.Initialize(a, b, {0, 0});
    // MessageOf catches the exception inside the callback, so it does not unwind through the
    // running Step.
    createMessage = MessageOf([&] { world.CreateJoint(def); });
    destroyMessage = MessageOf([&] { world.DestroyJoint(joint); });
  };
  world.Step(0.1f, 3, 3);
  EXPECT_EQ(createMessage, kCreateLocked);
  EXPECT_EQ(destroyMessage, kDestroyLocked);
  EXPECT_EQ(world.GetJointCount(), 1);
  EXPECT_EQ(world.GetJointList(), joint);
}

// The refusal must come before anything is linked: neither the world's count nor the body's joint
// list may show a trace of the failed joint.
TEST(JointTest, MotorJointDefinitionsAreNotImplemented) {
  World world;
  Body* a = AddDynamicBox(world, {0, 0}, 0.5f, 0.5f);
  Body* b = AddDynamicBox(world, {2, 0}, 0.5f, 0.5f);
  MotorJointDef def;
  def.bodyA = a;
  def.bodyB = b;
  EXPECT_EQ(MessageOf([&] { world.CreateJoint(def); }), "JointDef 'MotorJointDef' is not implemented.");
  EXPECT_EQ(world.GetJointCount(), 0);
  EXPECT_EQ(a->GetJointList(), nullptr);
}

TEST(JointTest, CollideConnectedFalseKeepsTheTwoBodiesFromTouching) {
  for (bool collide : {false, true}) {
    SCOPED_TRACE(collide);
    World world(Vector2(0, 0));
    testing::RecordingListener listener;
    world.SetContactListener(&listener);
    Body* a = AddCircle(world, "a", {0, 0});
    Body* b = AddCircle(world, "b", {0.5f, 0});
    Body* c = AddCircle(world, "c", {-0.7f, 0});
    world.Step(0.1f, 3, 3);
    // One begin event each for a-b and a-c. b and c are 1.2 apart and do not touch.
    ASSERT_EQ(listener.events.size(), 2u);
    WeldJointDef def;
    def.Initialize(a, b, {0.25f, 0});
    def.collideConnected = collide;
    // The a-b contact already exists at this point, so the joint has to get a live contact
    // removed, not just keep new ones from forming.
    world.CreateJoint(def);
    world.Step(0.1f, 3, 3);
    EXPECT_EQ(world.GetContactCount(), collide ? 2 : 1) << "the a-c contact is not the joint's business";
    // Without collideConnected the a-b contact ends, which adds a third event to the two begins.
    // With it nothing changes and the count stays at 2.
    EXPECT_EQ(listener.events.size(), collide ? 2u : 3u);
    if (!collide) {
      EXPECT_EQ(listener.events.back(), "end a b");
    }
    (void)c;
  }
}

TEST(JointTest, DestroyingABodyDestroysItsJointsAfterSayingGoodbye) {
  World world;
  testing::RecordingDestructionListener goodbyes;
  world.SetDestructionListener(&goodbyes);
  Body* a = AddDynamicBox(world, {0, 0}, 0.5f, 0.5f);
  Body* b = AddDynamicBox(world, {2, 0}, 0.5f, 0.5f);
  RevoluteJointDef def;
  def.Initialize(a, b, {1, 0});
  world.CreateJoint(def);
  world.DestroyBody(a);
  EXPECT_EQ(world.GetJointCount(), 0);
  EXPECT_EQ(b->GetJointList(), nullptr);
  ASSERT_FALSE(goodbyes.events.empty());
  // Checking the front pins the order too: the joint's goodbye is the first event of the
  // destruction.
  EXPECT_EQ(goodbyes.events.front(), "goodbye joint");
}

TEST(JointTest, LinearStiffnessFromFrequencyAndDampingRatio) {
  World world;
  Body* a = AddDynamicBox(world, {0, 0}, 0.5f, 0.5f, 2.0f);  // mass 2
  Body* b = AddDynamicBox(world, {3, 0}, 0.5f, 0.5f, 3.0f);  // mass 3
  BodyDef groundDef;
  Body* ground = world.CreateBody(groundDef);
  const float omega = 6.2831855f * 2.0f;
  float k = 0, d = 0;
  Joint::LinearStiffness(k, d, 2.0f, 0.5f, a, b);
  // The reduced mass of the pair, 6 / 5 = 1.2. With omega about 12.57 this gives k of about 189.5
  // and d of about 15.1.
  const float m = 2.0f * 3.0f / (2.0f + 3.0f);
  EXPECT_FLOAT_EQ(k, m * omega * omega);
  EXPECT_FLOAT_EQ(d, 2.0f * m * 0.5f * omega);
  Joint::LinearStiffness(k, d, 2.0f, 0.5f, ground, b);
  EXPECT_FLOAT_EQ(k, 3.0f * omega * omega) << "a static side leaves the other mass";
  // The angular version follows the same formula with rotational inertia in place of mass, and the
  // static side again drops out.
  Joint::AngularStiffness(k, d, 2.0f, 0.5f, ground, b);
  EXPECT_FLOAT_EQ(k, b->GetInertia() * omega * omega);
}

TEST(JointTest, OlderParametersBecomeStiffnessAndDampingInTheDefinition) {
  World world;
  Body* a = AddDynamicBox(world, {0, 0}, 0.5f, 0.5f, 2.0f);
  Body* b = AddDynamicBox(world, {3, 0}, 0.5f, 0.5f, 3.0f);
  float k = 0, d = 0;
  Joint::LinearStiffness(k, d, 4.0f, 0.7f, a, b);

  DistanceJointDef distance;
  distance.Initialize(a, b, {0, 0}, {3, 0});
  distance.frequencyHz = 4.0f;
  distance.dampingRatio = 0.7f;
  // CreateJoint writes the converted values back into the caller's definition, which is why the
  // definition is checked as well as the joint. Equality is exact because k and d come from the
  // same inputs through LinearStiffness.
  auto* dj = static_cast<DistanceJoint*>(world.CreateJoint(distance));
  EXPECT_EQ(distance.stiffness, k);
  EXPECT_EQ(distance.damping, d);
  EXPECT_EQ(dj->GetStiffness(), k);

  WheelJointDef wheel;
  wheel.Initialize(a, b, {3, 0}, {0, 1});
  wheel.frequencyHz = 4.0f;
  wheel.dampingRatio = 0.7f;
  auto* wj = static_cast<WheelJoint*>(world.CreateJoint(wheel));
  EXPECT_EQ(wj->GetStiffness(), k);
  EXPECT_EQ(wheel.damping, d);

  // Only frequencyHz is set, with dampingRatio left at its default. The conversion needs both, so
  // the explicit stiffness of 9 must survive.
  DistanceJointDef only;
  only.Initialize(a, b, {0, 0}, {3, 0});
  only.frequencyHz = 4.0f;
  only.stiffness = 9.0f;
  world.CreateJoint(only);
  EXPECT_EQ(only.stiffness, 9.0f) << "one older parameter alone is ignored";
}

// Gravity, initial velocities and a joint are all present, so any integration or constraint
// solving in Step would show. Ten steps at 5 units per second would otherwise shift the body by
// about 1.67 on each axis.
TEST(JointTest, StepStillMovesNothing) {
  World world;  // gravity (0, -10)
  BodyDef def;
  def.type = BodyType::Dynamic;
  def.position = {1, 2};
  def.linearVelocity = {5, 5};
  def.angularVelocity = 3.0f;
  Body* body = world.CreateBody(def);
  PolygonShape box(0.5f, 0.5f);
  body->CreateFixture(box, 1.0f);
  Body* other = AddDynamicBox(world, {3, 2}, 0.5f, 0.5f);
  RevoluteJointDef joint;
  joint.Initialize(body, other, {2, 2});
  world.CreateJoint(joint);
  for (int i = 0; i < 10; ++i) world.Step(1.0f / 30.0f, 3, 3);
  EXPECT_EQ(body->GetPosition(), Vector2(1, 2));
  EXPECT_EQ(body->GetAngle(), 0.0f);
  EXPECT_EQ(body->GetLinearVelocity(), Vector2(5, 5));
}

// Recomputes the contact between the first fixtures of two bodies and returns the smallest gap
// between their skins, negative when they overlap. Both shapes must be polygons because the casts
// are unchecked. Without contact points it returns 1, large enough to fail the caller's upper
// bound.
float MinSeparation(const Body* a, const Body* b) {
  const auto& pa = *static_cast<const PolygonShape*>(a->GetFixtureList()->GetShape());
  const auto& pb = *static_cast<const PolygonShape*>(b->GetFixtureList()->GetShape());
  PolygonAndPolygonCollider collider;
  Manifold m;
  collider.Collide(m, pa, a->GetTransform(), pb, b->GetTransform());
  if (m.pointCount == 0) return 1.0f;
  WorldManifold wm;
  wm.Initialize(m, a->GetTransform(), pa.m_radius, b->GetTransform(), pb.m_radius);
  float s = wm.separations[0];
  for (int i = 1; i < m.pointCount; ++i) s = std::min(s, wm.separations[i]);
  return s;
}

TEST(DynamicsHarnessTest, StackedBoxesRestOnTheGroundWithinTheSlop) {
  World world;
  BodyDef groundDef;
  Body* ground = world.CreateBody(groundDef);
  PolygonShape groundBox(5.0f, 0.5f);
  ground->CreateFixture(groundBox, 0.0f);
  // Placed with their skins just touching.
  Body* lower = AddDynamicBox(world, {0, 1.02f}, 0.5f, 0.5f);
  // 1.02 plus two half heights of 0.5 plus 0.02 for the two skins.
  Body* upper = AddDynamicBox(world, {0, 2.04f}, 0.5f, 0.5f);
  for (int i = 0; i < 120; ++i) {
    Simulate(world, 1);
    // Without the solver two seconds of gravity would drop them 20 units.
    for (float s : {MinSeparation(ground, lower), MinSeparation(lower, upper)}) {
      ASSERT_GE(s, -Settings::LinearSlop) << "step " << i;
      ASSERT_LE(s, 0.001f) << "step " << i << ": still resting, not bouncing";
    }
  }
  EXPECT_NEAR(lower->GetPosition().y, 1.02f, 0.01f);
  EXPECT_NEAR(upper->GetPosition().y, 2.04f, 0.01f);
  // The separations say nothing about sideways drift, so x is checked on its own.
  EXPECT_NEAR(upper->GetPosition().x, 0.0f, 1e-3f);
}

TEST(DynamicsHarnessTest, PendulumOnARevoluteJointKeepsItsLength) {
  World world;
  BodyDef groundDef;
  groundDef.position = {0, 10};
  Body* ground = world.CreateBody(groundDef);
  BodyDef bobDef;
  bobDef.type = BodyType::Dynamic;
  bobDef.position = {3, 10};
  Body* bob = world.CreateBody(bobDef);
  CircleShape ball({0, 0}, 0.25f);
  bob->CreateFixture(ball, 1.0f);
  RevoluteJointDef def;
  def.Initialize(ground, bob, {0, 10});
  auto* joint = static_cast<RevoluteJoint*>(world.CreateJoint(def));
  float lowest = 10.0f;
  for (int i = 0; i < 120; ++i) {
    Simulate(world, 1);
    const float length = (bob->GetPosition() - Vector2(0, 10)).Length();
    ASSERT_NEAR(length, 3.0f, 0.01f) << "step " << i;
    lowest = std::min(lowest, bob->GetPosition().y);
  }
  // The bob starts level with the pivot and 3 to its side, so the lowest point it can reach is y =
  // 7. Passing 7.5 shows a real swing, since a frozen body would also keep its length.
  EXPECT_LT(lowest, 7.5f) << "it swung down";
  EXPECT_NEAR((joint->GetAnchorA() - joint->GetAnchorB()).Length(), 0.0f, 0.01f);
}

TEST(DynamicsHarnessTest, TimeOfImpactPassStopsAFastBodyAtAThinWall) {
  for (bool continuous : {false, true}) {
    SCOPED_TRACE(continuous);
    World world(Vector2(0, 0));
    BodyDef wallDef;
    Body* wall = world.CreateBody(wallDef);
    PolygonShape thin(0.05f, 2.0f);
    wall->CreateFixture(thin, 0.0f);
    BodyDef ballDef;
    ballDef.type = BodyType::Dynamic;
    ballDef.position = {-1.5f, 0};
    // At 1/60 s this is 2 units in one step, from x = -1.5 to 0.5, clean past a wall that spans
    // -0.05 to 0.05.
    ballDef.linearVelocity = {120.0f, 0};
    Body* ball = world.CreateBody(ballDef);
    CircleShape shape({0, 0}, 0.1f);
    ball->CreateFixture(shape, 1.0f);
    TimeStep step;
    step.dt = 1.0f / 60.0f;
    step.inv_dt = 60.0f;
    step.dtRatio = 1.0f;
    step.velocityIterations = 8;
    step.positionIterations = 3;
    world.Step(step.dt, 8, 3);
    world.Solve(step);
    // Runs after Solve because it needs the motion of that step to find the moment of impact.
    if (continuous) world.SolveTOI(step);
    if (continuous) {
      EXPECT_LT(ball->GetPosition().x, -0.05f) << "stopped at the wall";
      // The ball's surface meets the wall with its centre near -0.05 - 0.1 = -0.15, inside the
      // range checked here.
      EXPECT_GT(ball->GetPosition().x, -0.3f);
    } else {
      EXPECT_GT(ball->GetPosition().x, 0.05f) << "without the pass it tunnels through";
    }
  }
}

// All joints share one world, with the bodies set far enough apart not to touch, so one run of 90
// steps (1.5 s) tests each kind independently.
TEST(DynamicsHarnessTest, JointKindsHoldTheirConstraints) {
  World world;
  BodyDef groundDef;
  Body* ground = world.CreateBody(groundDef);

  Body* slider = AddDynamicBox(world, {0, 5}, 0.25f, 0.25f);
  PrismaticJointDef prismatic;
  prismatic.Initialize(ground, slider, {0, 5}, {1, 0});
  world.CreateJoint(prismatic);

  Body* welded = AddDynamicBox(world, {5, 5}, 0.25f, 0.25f);
  WeldJointDef weld;
  weld.Initialize(ground, welded, {5, 5});
  world.CreateJoint(weld);

  Body* wheel = AddDynamicBox(world, {10, 5}, 0.25f, 0.25f);
  WheelJointDef wheelDef;
  wheelDef.Initialize(ground, wheel, {10, 5}, {0, 1});
  // No spring, so nothing holds the wheel up along its axis and gravity alone decides its fall.
  wheelDef.stiffness = 0.0f;
  world.CreateJoint(wheelDef);

  Body* hangA = AddDynamicBox(world, {-10, 2}, 0.25f, 0.25f);
  // Double density makes this side 0.5 against 0.25, so it sinks and lifts hangA. At ratio 1 the
  // two rope lengths of 4 must keep adding up to 8.
  Body* hangB = AddDynamicBox(world, {-6, 2}, 0.25f, 0.25f, 2.0f);
  PulleyJointDef pulley;
  pulley.Initialize(hangA, hangB, {-10, 6}, {-6, 6}, {-10, 2}, {-6, 2}, 1.0f);
  world.CreateJoint(pulley);
  PulleyJointDef noRatio = pulley;
  noRatio.Ratio = 0.0f;
  EXPECT_THROW(world.CreateJoint(noRatio), PhysicsException);

  Body* dragged = AddDynamicBox(world, {20, 5}, 0.25f, 0.25f);
  MouseJointDef mouse;
  mouse.bodyA = ground;
  mouse.bodyB = dragged;
  mouse.Target = {20, 5};
  mouse.MaxForce = 1000.0f;
  auto* mouseJoint = static_cast<MouseJoint*>(world.CreateJoint(mouse));
  // The target starts on the body and is moved 2 units away only now, so the joint has to drag the
  // body there while also carrying its weight.
  mouseJoint->SetTarget({22, 5});

  Body* sliding = AddDynamicBox(world, {30, 5}, 0.25f, 0.25f);
  sliding->SetLinearVelocity({4, 0});
  FrictionJointDef friction;
  friction.Initialize(ground, sliding, {30, 5});
  // On a mass of 0.25 this allows a deceleration of 200, enough to cancel the speed of 4 in about
  // 0.02 s and to outweigh gravity.
  friction.maxForce = 50.0f;
  world.CreateJoint(friction);

  Simulate(world, 90);

  EXPECT_NEAR(slider->GetPosition().y, 5.0f, 0.01f) << "prismatic keeps it on its axis";
  EXPECT_NEAR(slider->GetAngle(), 0.0f, 0.01f);
  EXPECT_NEAR(welded->GetPosition().y, 5.0f, 0.02f) << "weld holds against gravity";
  EXPECT_NEAR(welded->GetAngle(), 0.0f, 0.01f);
  EXPECT_NEAR(wheel->GetPosition().x, 10.0f, 0.01f) << "wheel stays on its vertical axis";
  EXPECT_LT(wheel->GetPosition().y, 4.0f) << "and falls freely along it";
  const float ropes = (hangA->GetPosition() - Vector2(-10, 6)).Length() + (hangB->GetPosition() - Vector2(-6, 6)).Length();
  EXPECT_NEAR(ropes, 8.0f, 0.02f) << "pulley keeps the rope length";
  EXPECT_GT(hangA->GetPosition().y, 2.0f) << "the heavier side pulls the lighter one up";
  EXPECT_NEAR(dragged->GetPosition().x, 22.0f, 0.2f) << "mouse drags towards the target";
  EXPECT_NEAR(sliding->GetLinearVelocity().x, 0.0f, 1e-3f) << "friction stops the slide";
}

TEST(DynamicsHarnessTest, GearCouplesTwoRevoluteJoints) {
  World world(Vector2(0, 0));
  BodyDef groundDef;
  Body* ground = world.CreateBody(groundDef);
  BodyDef wheelDef;
  wheelDef.type = BodyType::Dynamic;
  wheelDef.position = {0, 0};
  Body* w1 = world.CreateBody(wheelDef);
  wheelDef.position = {3, 0};
  Body* w2 = world.CreateBody(wheelDef);
  CircleShape disc({0, 0}, 1.0f);
  w1->CreateFixture(disc, 1.0f);
  w2->CreateFixture(disc, 1.0f);
  RevoluteJointDef r1, r2;
  r1.Initialize(ground, w1, {0, 0});
  r2.Initialize(ground, w2, {3, 0});
  Joint* j1 = world.CreateJoint(r1);
  Joint* j2 = world.CreateJoint(r2);
  GearJointDef gear;
  gear.bodyA = w1;
  gear.bodyB = w2;
  gear.Joint1 = j1;
  gear.Joint2 = j2;
  gear.Ratio = 2.0f;
  world.CreateJoint(gear);
  w1->SetAngularVelocity(1.0f);
  Simulate(world, 60);
  // The gear keeps angle1 + ratio * angle2 constant, here 0. The discs are equal, so the initial
  // spin of 1 settles near 0.8 and -0.4, and 0.8 + 2 * -0.4 = 0.
  EXPECT_NEAR(w1->GetAngle() + 2.0f * w2->GetAngle(), 0.0f, 0.01f);
  // Rules out two motionless discs, which would satisfy the sum above as well.
  EXPECT_GT(std::fabs(w1->GetAngle()), 0.1f);

  GearJointDef bad;
  bad.bodyA = w1;
  bad.bodyB = w2;
  bad.Joint1 = j1;
  // The list starts with the newest joint, so creating another joint after the gear would change
  // what this tests.
  bad.Joint2 = world.GetJointList();  // the gear itself
  EXPECT_THROW(world.CreateJoint(bad), PhysicsException);
}

}  // namespace
}  // namespace physics
