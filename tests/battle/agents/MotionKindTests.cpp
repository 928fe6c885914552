/*
 * Checks the motions that displace an entity: straight pushes, pushes along a speed curve, walks
 * to a point, paths and homing. A motion is asked whether it is finished and then for the
 * displacement of one tick, and the helpers here play that loop without the movement control. The
 * rules stand as rows of kKindCases, each run on a fresh fixture. The tests after the table use
 * the real control for a homing target that dies, and compare the integral of a speed curve and
 * the steps of a curved push bit for bit.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/agents/AgentFixture.h"
#include "battle/agents/AgentStateBehavior.h"
#include "battle/agents/CurveLinearMotion.h"
#include "battle/agents/MoveToPostisionByAgent.h"
#include "battle/agents/PathMotionBehavior.h"
#include "battle/agents/TrackMotion.h"
#include "battle/world/EntityManager.h"
#include "platform/engine/Debug.h"

namespace GameLogic::test {
namespace {

using platform::engine::AnimationCurve;
using platform::engine::Vector2;
using Strings = std::vector<std::string>;
using MoveType = PathMotionBehaviorConfig::MoveType;

// Slightly less than a thirtieth of a second: 30 ticks make 0.9999 s, so a motion limited to one
// second still takes a 31st step.
constexpr float kDt = 0.03333f;

// Runs a motion as the control does, tick by tick: the finish check, then one
// step, applied to the host when there is one.
struct Travel {
  Vector2 moved;
  int ticks = 0;
};
// The finish check comes before the step, so a motion that is finished from the start gives 0
// ticks. maxTicks ends the loop for a motion that would go on, and also lets a test stop at a
// chosen tick.
Travel RunUntilFinished(MotionBehavior& motion, int maxTicks = 1000) {
  Travel run;
  while (run.ticks < maxTicks && !motion.CheckIsFinish()) {
    // Despite its name the call returns the displacement for this tick, already multiplied by the
    // time, so it is added to the position as it is. The call also advances the motion's own clock
    // and must be made once per tick.
    const Vector2 step = motion.GetVelocity(kDt);
    if (motion.hostEntity) motion.hostEntity->SetPosition(motion.hostEntity->position() + step);
    run.moved += step;
    ++run.ticks;
  }
  return run;
}

// Takes the fields in a fixed order so that a row of the table stays on one line. A 0 for
// maxDuration, maxSpeed or maxDistance means no such limit.
LinearMotionArg Arg(Vector2 direction, float initSpeed, float acceleration, float maxDuration, float maxSpeed,
                    float maxDistance) {
  LinearMotionArg arg;
  arg.direction = direction;
  arg.initSpeed = initSpeed;
  arg.acceleration = acceleration;
  arg.maxDuration = maxDuration;
  arg.maxSpeed = maxSpeed;
  arg.maxDistance = maxDistance;
  return arg;
}

// A linear push run to its end: its steps, displacement and counted distance.
void ExpectLinear(const LinearMotionArg& arg, int ticks, Vector2 moved, float distance) {
  // No host is set, so the motion is judged by the steps it returns and not by a position that may
  // be rounded.
  LinearMotion motion;
  motion.SetConfig(arg);
  const Travel run = RunUntilFinished(motion);
  EXPECT_EQ(run.ticks, ticks);
  EXPECT_NEAR(run.moved.x, moved.x, 0.01f);
  EXPECT_NEAR(run.moved.y, moved.y, 0.01f);
  EXPECT_NEAR(motion.m_distance, distance, 0.01f);
}

// Two keys of equal value with flat tangents give the same speed from time 0 to 1, so the area
// under the curve is close to the value. UpdateIntegral must run after the keys are set, because
// CurveMotionConfig divides by the stored integral.
SpeedCurve ConstantCurve(float value) {
  SpeedCurve curve;
  curve.curve = AnimationCurve{{{0.0f, value, 0.0f, 0.0f}, {1.0f, value, 0.0f, 0.0f}}};
  curve.UpdateIntegral();
  return curve;
}

// Notes the index of the point being walked to before each step. This equals the order of visits
// only if each step reaches its point: at the speed of 100 set by Path a step covers up to 3.333,
// while the points lie at most 2 apart.
std::vector<std::int32_t> VisitedPoints(PathMotionBehavior& path, int ticks) {
  std::vector<std::int32_t> visited;
  for (int i = 0; i < ticks && !path.CheckIsFinish(); ++i) {
    visited.push_back(path.m_currentTarget);
    path.hostEntity->SetPosition(path.hostEntity->position() + path.GetVelocity(kDt));
  }
  return visited;
}

std::unique_ptr<PathMotionBehavior> Path(GameEntity* host, MoveType type) {
  auto path = std::make_unique<PathMotionBehavior>();
  PathMotionBehaviorConfig config;
  config.moveType = type;
  // Fast enough to reach a point every tick.
  config.speed = 100.0f;
  path->SetConfig(config);
  path->hostEntity = host;
  path->SetPositions(std::make_shared<std::vector<Vector2>>(std::vector<Vector2>{{1, 0}, {2, 0}, {3, 0}}));
  return path;
}

// The whole message must match and its type must be Error; a warning with the same text does not
// count.
bool Logged(const platform::engine::LogCapture& capture, const std::string& text) {
  for (const auto& e : capture.Entries()) {
    if (e.type == platform::engine::LogType::Error && e.message == text) return true;
  }
  return false;
}

// One rule: a sentence that names it in the test output, and the code that checks it with the
// running test's fixture.
struct KindCase {
  const char* behaviour;
  std::function<void(AgentFixture&)> run;
};
// GoogleTest finds this overload through the type's namespace and prints the sentence for a failed
// row; without it the parameter would show up as raw bytes.
void PrintTo(const KindCase& row, std::ostream* out) { *out << row.behaviour; }

// The first rows follow from the tick length. The knock-up covers about 2.91 in 29 steps and
// passes 3 with the 30th, at 0.9999 s, so distance ends it before time does. The capped push moves
// 31 * 2 * 0.03333 = 2.07. The slowing push has a speed of 0.0001 left after 15 steps and
// therefore takes a 16th before the speed falls below zero.
const KindCase kKindCases[] = {
    {"the knock-up of d = 3 covers about 3 in one second and ends by its distance",
     [](AgentFixture&) { ExpectLinear(Arg({1, 0}, 3.15f, -0.3f, 1.0f, 0.0f, 3.0f), 30, {3.0f, 0.0f}, 3.0f); }},
    {"a linear push with maxSpeed 2 and initSpeed 5 moves 2 per second",
     [](AgentFixture&) { ExpectLinear(Arg({1, 0}, 5.0f, 0.0f, 1.0f, 2.0f, 0.0f), 31, {2.07f, 0.0f}, 2.07f); }},
    {"a linear push along (2, 0) at speed 1 moves 2 per second while m_distance counts 1",
     [](AgentFixture&) { ExpectLinear(Arg({2, 0}, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f), 31, {2.07f, 0.0f}, 1.03f); }},
    {"a linear push decelerating below zero speed ends",
     [](AgentFixture&) { ExpectLinear(Arg({0, 1}, 1.0f, -2.0f, 0.0f, 0.0f, 0.0f), 16, {0.0f, 0.267f}, 0.267f); }},
    {"a linear push without a direction, or never configured, finishes at once",
     [](AgentFixture&) {
       // A direction of length 0.005 is too short to count as one, so no step is taken at all.
       ExpectLinear(Arg({0.005f, 0}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f), 0, {}, 0.0f);
       // A config of a foreign type is ignored, which leaves the motion as unconfigured as a new
       // one.
       struct Other : IBehaviorConfig {};
       LinearMotion motion;
       motion.SetConfig(Other{});
       EXPECT_TRUE(motion.CheckIsFinish());
     }},
    {"a curved push of a constant curve scaled to 3 in 0.5 s covers 3 in 15 ticks of 0.03333 s",
     [](AgentFixture&) {
       const SpeedCurve curve = ConstantCurve(1.0f);
       EXPECT_NEAR(curve.integral, 1.0f, 0.001f);
       CurveLinearMotionArg arg;
       arg.direction = {1, 0};
       // The curve runs over time 0 to 1, so half a second needs a timeScale of 1 / 0.5 = 2.
       // Covering 3 in that time then needs a speedScale of 3 * 2 / 1 = 6 for a curve of area 1.
       arg.motion = CurveMotionConfig(curve, 3.0f, 0.5f);
       EXPECT_EQ(arg.motion.timeScale, 2.0f);
       EXPECT_NEAR(arg.motion.speedScale, 6.0f, 0.01f);
       CurveLinearMotion motion;
       motion.SetConfig(arg);
       // Fifteen ticks make 0.49995 s, just short of the end, so the push has covered its distance
       // but finishes only after one more step.
       const Travel run = RunUntilFinished(motion, 15);
       EXPECT_NEAR(run.moved.x, 3.0f, 0.01f);
       EXPECT_FALSE(motion.CheckIsFinish());
       motion.GetVelocity(kDt);
       EXPECT_TRUE(motion.CheckIsFinish());
     }},
    {"a curve config of distance 0 logs its error and changes nothing",
     [](AgentFixture&) {
       platform::engine::LogCapture capture;
       // The distance is checked before either scale is written, so both stay 0.
       const CurveMotionConfig config(ConstantCurve(1.0f), 0.0f, 0.5f);
       EXPECT_TRUE(Logged(capture, "RefreshConfig repelDistance <= 0 || repelDuration <= 0"));
       EXPECT_EQ(config.speedScale, 0.0f);
       EXPECT_EQ(config.timeScale, 0.0f);
     }},
    {"a curve config of a curve without area logs its error and keeps only timeScale",
     [](AgentFixture&) {
       platform::engine::LogCapture capture;
       // timeScale is set before the area is looked at, so it keeps 1 / 0.5 = 2, while speedScale
       // would need a division by zero and stays 0.
       const CurveMotionConfig config(ConstantCurve(0.0f), 3.0f, 0.5f);
       EXPECT_TRUE(Logged(capture, "RefreshConfig integral <= 0"));
       EXPECT_EQ(config.timeScale, 2.0f);
       EXPECT_EQ(config.speedScale, 0.0f);
     }},
    {"a curved push without keys finishes at once",
     [](AgentFixture&) {
       CurveLinearMotion motion;
       EXPECT_TRUE(motion.CheckIsFinish());
     }},
    {"a walk to a point by an agent of speed 0 does not move and ends only within its stop distance",
     [](AgentFixture& t) {
       MoveToPostisionByAgent walk;
       walk.hostEntity = t.Walker(0.0f);
       walk.destination = {5.0f, 0.0f};
       walk.stopDistance = 1.0f;
       EXPECT_EQ(walk.GetVelocity(kDt), Vector2{});
       EXPECT_FALSE(walk.CheckIsFinish());
       // The distance left is now 0.5, within the stop distance of 1. Arrival depends on the
       // position alone, whoever moved the host there.
       walk.hostEntity->SetPosition({4.5f, 0.0f});
       EXPECT_TRUE(walk.CheckIsFinish());
     }},
    {"a walk to a point at speed 3 arrives exactly; a host that is no agent never moves",
     [](AgentFixture& t) {
       MoveToPostisionByAgent walk;
       walk.hostEntity = t.Walker(3.0f);
       walk.destination = {1.05f, 0.0f};
       // A step of 3 * 0.03333 = 0.09999 lands on a position of 0.1, so ten of them reach 1.0. The
       // last one is cut to the rest of the way instead of overshooting.
       const Travel run = RunUntilFinished(walk);
       EXPECT_EQ(run.ticks, 11) << "ten steps of 0.1, then the last 0.05";
       EXPECT_EQ(walk.hostEntity->position(), (Vector2{1.05f, 0.0f}));
       // A plain entity has no walking speed to read, so the motion must return no step for it.
       walk.hostEntity = t.world->entityManager()->CreateEntity("plain");
       EXPECT_EQ(walk.GetVelocity(kDt), Vector2{});
     }},
    {"a path of 3 points back and forth visits 0, 1, 2, 1, 0, 1, 2",
     [](AgentFixture& t) {
       auto path = Path(t.world->entityManager()->CreateEntity("walker"), MoveType::TurnBack);
       // The end points are not repeated at the turns: after 2 comes 1, and after 0 comes 1 again.
       EXPECT_EQ(VisitedPoints(*path, 7), (std::vector<std::int32_t>{0, 1, 2, 1, 0, 1, 2}));
     }},
    {"a path walked once finishes after its last point",
     [](AgentFixture& t) {
       auto path = Path(t.world->entityManager()->CreateEntity("walker"), MoveType::Once);
       EXPECT_EQ(VisitedPoints(*path, 10), (std::vector<std::int32_t>{0, 1, 2}));
       EXPECT_TRUE(path->CheckIsFinish());
       EXPECT_EQ(path->hostEntity->position(), (Vector2{3.0f, 0.0f}));
     }},
    {"a looped path never finishes by itself; maxCount ends it after more points than the count",
     [](AgentFixture& t) {
       auto path = Path(t.world->entityManager()->CreateEntity("walker"), MoveType::Loop);
       EXPECT_EQ(VisitedPoints(*path, 7), (std::vector<std::int32_t>{0, 1, 2, 0, 1, 2, 0}));
       EXPECT_FALSE(path->CheckIsFinish());
       // Seven points have been reached by now, and 7 is more than 6. The limit is read at each
       // check, so changing it on a running path works.
       path->config.maxCount = 6.0f;
       EXPECT_TRUE(path->CheckIsFinish());
     }},
    {"a path walks at its speed between points and counts the way walked",
     [](AgentFixture& t) {
       auto path = Path(t.world->entityManager()->CreateEntity("walker"), MoveType::Once);
       path->config.speed = 3.0f;
       // The step is expected as 0.1, whereas the counted way keeps the unrounded 0.09999.
       EXPECT_EQ(path->GetVelocity(kDt), (Vector2{0.1f, 0.0f}));
       EXPECT_FLOAT_EQ(path->m_distance, 3.0f * kDt);
       // The 0.09999 already walked exceeds this limit, so the path ends although its first point
       // is not reached.
       path->config.maxDistance = 0.09f;
       EXPECT_TRUE(path->CheckIsFinish());
     }},
    {"a path motion without a path finishes at once",
     [](AgentFixture&) {
       PathMotionBehavior path;
       EXPECT_TRUE(path.CheckIsFinish());
       EXPECT_EQ(path.GetVelocity(kDt), Vector2{});
     }},
    {"a homing motion with stopDistance 2 stops below an outline distance of 4, with 0.5 below 0.25",
     [](AgentFixture& t) {
       AgentEntity* host = t.Walker(0.0f);
       AgentEntity* target = t.Walker(0.0f, 2);
       TrackMotion track;
       track.hostEntity = host;
       TrackMotionBehaviorConfig config;
       config.target = target->entityId();
       config.initSpeed = 1.0f;
       // Both radii are 0.5: the outline distance is the centre distance less 1.
       const struct {
         float stopDistance;
         float centre;
         bool finished;
       } rows[] = {{2.0f, 4.99f, true}, {2.0f, 5.01f, false}, {0.5f, 1.24f, true}, {0.5f, 1.26f, false},
                   {0.0f, 1.0f, true}, {0.0f, 1.01f, false}};
       for (const auto& row : rows) {
         config.stopDistance = row.stopDistance;
         track.SetConfig(config);
         target->SetPosition({row.centre, 0.0f});
         EXPECT_EQ(track.CheckIsFinish(), row.finished) << row.stopDistance << " at " << row.centre;
       }
       config.continueTrack = true;
       track.SetConfig(config);
       EXPECT_FALSE(track.CheckIsFinish());
     }},
    {"a homing motion speeds up on the clock after the step and arrives exactly",
     [](AgentFixture& t) {
       AgentEntity* host = t.Walker(0.0f);
       AgentEntity* target = t.Walker(0.0f, 2, {2.0f, 0.0f});
       TrackMotion track;
       track.hostEntity = host;
       TrackMotionBehaviorConfig config;
       config.target = target->entityId();
       config.acceleration = 30.0f;
       track.SetConfig(config);
       // speed = 30 * 0.03333 after the first step: 0.99990 * 0.03333.
       EXPECT_EQ(track.GetVelocity(kDt), (Vector2{0.0333f, 0.0f}));
       // Nothing applied the first step, so the host is still at the origin. The speed by now
       // would carry it about 0.067, and the step is cut to the 0.01 that is left.
       target->SetPosition({0.01f, 0.0f});
       EXPECT_EQ(track.GetVelocity(kDt), (Vector2{0.01f, 0.0f}));
     }},
    {"a homing motion whose target id is 0 finds nothing and asks to be dropped",
     [](AgentFixture& t) {
       // No config is set, so the target id keeps its default of 0. The first check marks the
       // motion for dropping without finishing it, and the later check must not raise the event
       // again.
       TrackMotion track;
       track.hostEntity = t.Walker(0.0f);
       int disabled = 0;
       track.OnTargetDisableEvent.Add(fw::Delegate<void()>::Keyed({&disabled, 0}, [&] { ++disabled; }));
       EXPECT_FALSE(track.CheckIsFinish());
       EXPECT_TRUE(track.toDestroy);
       EXPECT_FALSE(track.isFinished);
       EXPECT_EQ(track.GetVelocity(kDt), Vector2{});
       track.CheckIsFinish();
       EXPECT_EQ(disabled, 1);
     }},
};

class MotionKindTest : public AgentFixture, public ::testing::WithParamInterface<KindCase> {};

TEST_P(MotionKindTest, Holds) { GetParam().run(*this); }

INSTANTIATE_TEST_SUITE_P(MotionKinds, MotionKindTest, ::testing::ValuesIn(kKindCases));

// A target that dies is dropped in the same update, unfinished, whether the
// homing motion is a mechanics motion or the forced one.
class DeadTrackTargetTest : public AgentFixture, public ::testing::WithParamInterface<MotionPriority> {};

// The target dies between two ticks. The second tick must report it, drop the motion with "destroy
// 0" and neither "list" nor "finish", and return no step, for either priority.
TEST_P(DeadTrackTargetTest, IsDroppedInTheSameUpdateWithoutItsFinishList) {
  AgentEntity* host = Walker(3.0f);
  AgentEntity* target = Walker(3.0f, 2, {3.0f, 0.0f});
  EntityMovementControl* c = host->movementControl();
  TrackMotionBehaviorConfig config;
  config.target = target->entityId();
  config.initSpeed = 3.0f;
  auto* track = c->AddMotionData<TrackMotion>(config, GetParam());
  ASSERT_NE(track, nullptr);
  Watch(track, "t");
  int disabled = 0;
  track->OnTargetDisableEvent.Add(fw::Delegate<void()>::Keyed({&disabled, 0}, [&] { ++disabled; }));
  Tick();
  EXPECT_EQ(c->mechanicsVelocity, (Vector2{0.1f, 0.0f}));
  target->agentState()->SetDead();
  Tick();
  EXPECT_EQ(disabled, 1);
  EXPECT_EQ(seen, Strings{"t destroy 0"});
  EXPECT_FALSE(c->isForceMoving());
  EXPECT_TRUE(c->motionBehaviors().empty());
  EXPECT_EQ(c->mechanicsVelocity, Vector2{}) << "not driven toward the dead target";
}

INSTANTIATE_TEST_SUITE_P(BothPriorities, DeadTrackTargetTest,
                         ::testing::Values(MotionPriority::Mechanics, MotionPriority::Forced));

// speedScale is a distance divided by this integral, so a change in the order or precision of the
// sum would shift every curved push. The value is therefore compared by its bits and not within a
// tolerance.
TEST(SpeedCurveTest, ConstantCurveIntegralIsPinned) {
  // The samples of 1 * 0.0001 up to time 1, time and sum in single precision: 1.0000535.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(ConstantCurve(1.0f).integral), 0x3F8001C1u) << ConstantCurve(1.0f).integral;
  SpeedCurve none;
  none.UpdateIntegral();
  EXPECT_EQ(none.integral, 0.0f) << "a curve without keys is sampled once, at 0";
}

// A single-precision time that grows by 0.0001 sticks at 2048, where half the gap between
// neighbouring floats is larger than the step. A sampling loop that just waits for the last key at
// 1e9 would never end.
TEST(SpeedCurveTest, IntegralOfAFarKeyEnds) {
  SpeedCurve far;
  far.curve = AnimationCurve{{{0.0f, 1.0f, 0.0f, 0.0f}, {1.0e9f, 1.0f, 0.0f, 0.0f}}};
  far.UpdateIntegral();
  EXPECT_GT(far.integral, 0.0f);
}

TEST(SpeedCurveTest, CurvedPushStepsBetweenKeysArePinned) {
  // Rising from 0 to 2 with tangents, then falling to 0.5: the speed between
  // and past the keys, as the simulation sees it.
  SpeedCurve curve;
  curve.curve = AnimationCurve{{{0.0f, 0.0f, 0.0f, 4.0f}, {0.5f, 2.0f, 0.0f, 0.0f}, {1.0f, 0.5f, -1.0f, 0.0f}}};
  curve.UpdateIntegral();
  CurveLinearMotionArg arg;
  arg.direction = {0.6f, 0.8f};
  // The area under the curve is about 1.229, so a distance of 2 in one second gives a speedScale
  // of about 1.627. Near the peak value of 2 a step is then about 0.108 long, or (0.065, 0.087)
  // along this direction.
  arg.motion = CurveMotionConfig(curve, 2.0f, 1.0f);
  CurveLinearMotion motion;
  motion.SetConfig(arg);
  std::vector<std::uint32_t> bits;
  // The elapsed time divided by kDt, rounded, is the number of steps taken. The inner loop runs
  // the motion up to tick i and the step after it is recorded, so four steps go unrecorded between
  // two samples.
  for (int i = 0; i < 35; i += 5) {
    while (static_cast<int>(motion.m_durationTime / kDt + 0.5f) < i) motion.GetVelocity(kDt);
    const Vector2 step = motion.GetVelocity(kDt);
    bits.push_back(std::bit_cast<std::uint32_t>(step.x));
    bits.push_back(std::bit_cast<std::uint32_t>(step.y));
  }
  EXPECT_EQ(std::bit_cast<std::uint32_t>(curve.integral), 0x3F9D5397u) << curve.integral;
  // Every fifth tick from 0 to 30: (x, y) of the step.
  const std::vector<std::uint32_t> golden{0x00000000u, 0x00000000u, 0x3CD91687u, 0x3D1096BCu, 0x3D591687u,
                                          0x3D90CB29u, 0x3D855326u, 0x3DB1C433u, 0x3D5B8BACu, 0x3D926E98u,
                                          0x3D00346Eu, 0x3D2B367Au, 0x3C858794u, 0x3CB1C433u};
  EXPECT_EQ(bits, golden);
}

}  // namespace
}  // namespace GameLogic::test
