#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "MovementFixture.h"

namespace GameLogic::test {
namespace {

using platform::engine::Vector2;

constexpr float kDt = 0.03333f;

// Runs a motion as the control does, tick by tick: the finish check, then one step.
struct Travel {
  Vector2 moved;
  int ticks = 0;
};
Travel RunUntilFinished(MotionBehavior& motion, int maxTicks = 1000) {
  Travel run;
  while (run.ticks < maxTicks && !motion.CheckIsFinish()) {
    run.moved += motion.GetVelocity(kDt);
    ++run.ticks;
  }
  return run;
}

struct LinearCase {
  const char* behaviour;
  LinearMotionArg arg;
  int ticks;                  // steps before it reports itself finished (or runs out)
  Vector2 moved;              // expected displacement, to 0.01
  float distance;             // expected m_distance, to 0.01
};
void PrintTo(const LinearCase& row, std::ostream* out) { *out << row.behaviour; }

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

const LinearCase kLinearCases[] = {
    {"the knock-up of d = 3 covers about 3 in one second and ends by its distance or duration",
     Arg({1, 0}, 3.15f, -0.3f, 1.0f, 0.0f, 3.0f), 30, {3.0f, 0.0f}, 3.0f},
    {"maxSpeed 2 caps initSpeed 5 at 2 per second", Arg({1, 0}, 5.0f, 0.0f, 1.0f, 2.0f, 0.0f), 31, {2.07f, 0.0f}, 2.07f},
    {"direction (2, 0) at speed 1 moves 2 per second while m_distance counts 1",
     Arg({2, 0}, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f), 31, {2.07f, 0.0f}, 1.03f},
    {"a deceleration below zero speed ends the push", Arg({0, 1}, 1.0f, -2.0f, 0.0f, 0.0f, 0.0f), 16, {0.0f, 0.267f}, 0.267f},
    {"no direction finishes at once", Arg({0.005f, 0}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f), 0, {}, 0.0f},
};

class LinearMotionTest : public ::testing::TestWithParam<LinearCase> {};

TEST_P(LinearMotionTest, Moves) {
  const LinearCase& row = GetParam();
  LinearMotion motion;
  motion.SetConfig(row.arg);
  const Travel run = RunUntilFinished(motion);
  EXPECT_EQ(run.ticks, row.ticks);
  EXPECT_NEAR(run.moved.x, row.moved.x, 0.01f);
  EXPECT_NEAR(run.moved.y, row.moved.y, 0.01f);
  EXPECT_NEAR(motion.m_distance, row.distance, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(MotionKinds, LinearMotionTest, ::testing::ValuesIn(kLinearCases));

TEST(LinearMotionConfigTest, ARecordOfAnotherKindLeavesTheDefault) {
  struct Other : IBehaviorConfig {};
  LinearMotion motion;
  motion.SetConfig(Other{});
  EXPECT_EQ(motion.config.initSpeed, 0.0f);
  EXPECT_TRUE(motion.CheckIsFinish()) << "no direction";
}

TEST(LinearMotionConfigTest, StepsAreRoundedTo4DecimalsPerComponent) {
  LinearMotion motion;
  motion.SetConfig(Arg({0.6f, 0.8f}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f));
  const Vector2 step = motion.GetVelocity(kDt);
  EXPECT_EQ(step.x, 0.02f);
  EXPECT_EQ(step.y, 0.0267f);
}

}  // namespace
}  // namespace GameLogic::test
