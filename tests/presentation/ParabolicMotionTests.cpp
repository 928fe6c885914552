/*
 * Flies view::ParabolicMotion and view::ParabolicMotionWithHight without an engine, with a
 * recording carrier in place of a scene object. Fields are set and handlers subscribed before
 * Start, because Start derives duration and speeds from the fields and can already end the flight.
 * Update then steps the flight until `enabled` turns false, and what the carrier was told is
 * compared with values worked out for gravity 9.8. Flight wraps that loop and turns the motion's
 * events into times.
 */
#include "presentation/ParabolicMotion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "platform/engine/Debug.h"

namespace {

using view::ParabolicMotion;
using view::ParabolicMotionWithHight;
using platform::engine::Quaternion;
using platform::engine::Vector2;
using platform::engine::Vector3;

// Positions and tilts keep their whole history, so a test can ask for the first, the last or the
// number shown. The rotation holds just the latest value and stays empty until one is set, which
// tells a turn that never came from an identity turn.
struct RecordingCarrier : view::FlightCarrier {
  std::vector<Vector3> positions;
  std::vector<Vector3> tilts;
  std::optional<Quaternion> rotation;
  int destroyed = 0;
  void SetPosition(Vector3 p) override { positions.push_back(p); }
  void SetLocalEulerAngles(Vector3 d) override { tilts.push_back(d); }
  void SetRotation(Quaternion q) override { rotation = q; }
  void DestroyObject() override { ++destroyed; }
};

constexpr float kFrame = 1.0f / 60.0f;

// Runs frames until the flight ends and records when its events fired.
struct Flight {
  // Both times stay empty until their event fires. The handlers read `frames` before the loop
  // raises it, so an event in Start or in the first Update counts as time 0.
  std::optional<float> apexAt;
  std::optional<float> landedAt;
  int frames = 0;

  template <class Motion>
  void Watch(Motion& m) {
    // The handlers hold `this`, so the Flight must stay in place while the motion can still raise
    // events.
    m.BeginFallDownEvent.Subscribe([this] { apexAt = frames * kFrame; });
    m.FallDownFinishEvent.Subscribe([this] { landedAt = frames * kFrame; });
  }
  template <class Motion>
  void Run(Motion& m, int maxFrames = 10000) {
    m.Start();
    // The limit ends the loop for a flight that never lands. `frames` is not reset, so one Flight
    // serves one run.
    while (m.enabled && frames < maxFrames) {
      m.Update(kFrame);
      ++frames;
    }
  }
};

// 10 units along x, top of the arc at 5, gravity 9.8.
void ConfigureApexFlight(ParabolicMotion& m) {
  m.startPosition = Vector2(0.0f, 0.0f);
  m.targetPositon = Vector2(10.0f, 0.0f);
  m.maxHight = 5.0f;
  // Far from the 4.9497 that apex mode derives, so a speed that was not replaced shows at once.
  m.hSpeed = 123.0f;
  m.autoDestroy = true;
}

TEST(ParabolicMotion, ApexModeReachesMaxHeightAndLandsAtTheTarget) {
  RecordingCarrier carrier;
  ParabolicMotion m(carrier);
  ConfigureApexFlight(m);
  Flight f;
  f.Watch(m);
  f.Run(m);

  // The launch speed is sqrt(2 * 9.8 * 5) = 9.8995, so the climb takes 9.8995 / 9.8 = 1.0102 s and
  // the fall as long again. Covering 10 units in 2.0203 s needs a ground speed of 4.9497.
  EXPECT_NEAR(m.duration, 2.0203f, 1e-4f);
  EXPECT_NEAR(m.hSpeed, 4.9497f, 1e-4f) << "apex mode replaces the configured ground speed";
  ASSERT_TRUE(f.apexAt);
  // Counted at the end of the frame in which the vertical speed turned negative.
  EXPECT_NEAR(*f.apexAt, 1.0102f, kFrame);
  ASSERT_TRUE(f.landedAt);
  EXPECT_NEAR(*f.landedAt, 2.0203f, 2 * kFrame);
  EXPECT_LT(carrier.positions.back().y, 0.0f) << "shown once below the ground before it finishes";
  EXPECT_NEAR(carrier.positions.back().x, 10.0f, 0.2f);
  EXPECT_EQ(carrier.destroyed, 1);
  EXPECT_FALSE(m.enabled);
}

TEST(ParabolicMotion, DrawsTheProjectedGroundPointRaisedByTheHeight) {
  RecordingCarrier carrier;
  ParabolicMotion m(carrier);
  m.startPosition = Vector2(1.0f, 2.0f);
  m.targetPositon = Vector2(1.0f, 12.0f);
  m.hSpeed = 10.0f;
  m.startHeight = 1.0f;
  m.targetHeight = 1.0f;
  m.updateRotation = true;
  m.Start();
  m.Update(0.5f);
  // Ratio 0.4 while no presentation configuration is loaded.
  const Vector3 p = carrier.positions.back();
  EXPECT_EQ(p.x, 1.0f);
  EXPECT_EQ(p.z, m.currentPosition.y);
  // With the ground point at y = 7, for example, the drawn y is 2.8 plus the height, while z keeps
  // the full 7.
  EXPECT_EQ(p.y, m.currentPosition.y * 0.4f + m.currentHeight);
  ASSERT_TRUE(carrier.rotation) << "without tilt the object turns along its movement";
  EXPECT_EQ(carrier.rotation->x, 0.0f);
  EXPECT_GT(carrier.rotation->z, 0.0f) << "rising";
}

struct SpeedCase {
  float startHeight, targetHeight, firstFrame;
  bool apexFires;
  const char* why;
};

const SpeedCase kSpeedCases[] = {
    {10.0f, 0.0f, kFrame, false, "a target far below: the launch speed is negative and never turns"},
    {4.9f, 0.0f, kFrame, true, "a launch speed of exactly 0 turns in the first frame"},
    {4.9f, 0.0f, 0.0f, true, "... but not in a frame without time"},
    {0.0f, 0.0f, kFrame, true, "a level flight rises and falls"},
};

TEST(ParabolicMotion, SpeedModeKeepsItsSpeedAndReachesTheTargetHeight) {
  for (const SpeedCase& c : kSpeedCases) {
    RecordingCarrier carrier;
    ParabolicMotion m(carrier);
    m.targetPositon = Vector2(10.0f, 0.0f);
    m.hSpeed = 10.0f;
    m.startHeight = c.startHeight;
    m.targetHeight = c.targetHeight;
    int apex = 0;
    m.BeginFallDownEvent.Subscribe([&] { ++apex; });
    m.Start();
    EXPECT_EQ(m.hSpeed, 10.0f) << c.why;
    EXPECT_EQ(m.duration, 1.0f) << c.why;
    m.Update(c.firstFrame);
    if (c.firstFrame == 0.0f) {
      EXPECT_EQ(apex, 0) << c.why;
    }
    // Up to 200 more frames are 3.3 s, well past the 1 s flight, and the apex count covers the
    // first frame too.
    for (int i = 0; i < 200 && m.enabled; ++i) m.Update(kFrame);
    EXPECT_EQ(apex, c.apexFires ? 1 : 0) << c.why;
    EXPECT_FALSE(m.enabled) << c.why;
  }
}

TEST(ParabolicMotion, NegativeStartHeightFinishesInTheFirstFrame) {
  RecordingCarrier carrier;
  ParabolicMotion m(carrier);
  ConfigureApexFlight(m);
  m.startHeight = -1.0f;
  m.maxHight = 0.0f;
  m.hSpeed = 1.0f;
  int finished = 0;
  m.FallDownFinishEvent.Subscribe([&] { ++finished; });
  m.Start();
  m.Update(kFrame);
  EXPECT_EQ(finished, 1);
  // No position at all means that the ground check ends the flight before anything is drawn in
  // that frame.
  EXPECT_TRUE(carrier.positions.empty());
}

TEST(ParabolicMotion, TiltIsAtMostNinetyDegreesAndWearsOff) {
  for (float requested : {120.0f, 30.0f, 0.0f, -5.0f}) {
    RecordingCarrier carrier;
    ParabolicMotion m(carrier);
    ConfigureApexFlight(m);
    m.dAngle = requested;
    m.updateRotation = true;
    m.Start();
    if (requested <= 0.0f) {
      EXPECT_TRUE(carrier.tilts.empty()) << requested;
      EXPECT_EQ(m.rotateSpeed, 0.0f) << requested;
      continue;
    }
    // A request of 120 is cut to 90, which spread over 2.0203 s gives about 44.5 degrees a second;
    // 30 gives about 14.8.
    const float tilt = std::min(requested, 90.0f);
    ASSERT_EQ(carrier.tilts.size(), 1u);
    EXPECT_EQ(carrier.tilts[0], Vector3(0.0f, 0.0f, tilt));
    EXPECT_EQ(m.rotateSpeed, tilt / m.duration);
    m.Update(kFrame);
    EXPECT_LT(carrier.tilts.back().z, tilt);
    EXPECT_FALSE(carrier.rotation) << "the tilt replaces the turn along the movement";
  }
}

TEST(ParabolicMotion, FinishWithoutAutoDestroyLeavesTheObjectDisabled) {
  RecordingCarrier carrier;
  ParabolicMotion m(carrier);
  ConfigureApexFlight(m);
  m.autoDestroy = false;
  m.Start();
  m.Update(kFrame);
  m.Finish();
  const size_t shown = carrier.positions.size();
  m.Update(kFrame);
  EXPECT_EQ(carrier.destroyed, 0);
  EXPECT_EQ(carrier.positions.size(), shown) << "a finished flight runs no further steps";
}

TEST(ParabolicMotion, UnsubscribedHandlerIsNotCalled) {
  RecordingCarrier carrier;
  ParabolicMotion m(carrier);
  ConfigureApexFlight(m);
  int calls = 0;
  const auto token = m.FallDownFinishEvent.Subscribe([&] { ++calls; });
  m.FallDownFinishEvent.Unsubscribe(token);
  m.Finish();
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(m.FallDownFinishEvent.HasSubscribers());
}

// Without ground movement the flight falls at its start point, not at the origin.
TEST(ParabolicMotion, SpeedModeWithoutGroundMovementFallsAtTheStart) {
  RecordingCarrier carrier;
  ParabolicMotion m(carrier);
  m.startPosition = m.targetPositon = Vector2(3.0f, 5.0f);
  // maxHight is no higher than either end, so the configured speed counts. The distance is 0, and
  // a NaN from dividing by a zero flight time or distance would fail the comparison with 3.
  m.startHeight = 1.0f;
  m.targetHeight = 1.0f;
  m.maxHight = 1.0f;
  m.hSpeed = 2.0f;
  Flight f;
  f.Watch(m);
  f.Run(m);
  ASSERT_FALSE(carrier.positions.empty());
  EXPECT_EQ(carrier.positions.front().x, 3.0f);
  EXPECT_TRUE(f.landedAt);
}

struct BadFlightCase {
  float gravity, maxHight;
  bool logs;
  const char* why;
};

const BadFlightCase kBadFlights[] = {
    {0.0f, 5.0f, true, "zero gravity"},
    {-9.8f, 5.0f, true, "negative gravity"},
    {std::numeric_limits<float>::quiet_NaN(), 5.0f, true, "gravity that is no number"},
    {9.8f, std::numeric_limits<float>::infinity(), false, "an infinite apex: the height is not finite"},
};

TEST(ParabolicMotion, BadInputsFinishInsteadOfFlyingForever) {
  for (const BadFlightCase& c : kBadFlights) {
    platform::engine::LogCapture log;
    RecordingCarrier carrier;
    ParabolicMotion m(carrier);
    ConfigureApexFlight(m);
    m.gravity = c.gravity;
    m.maxHight = c.maxHight;
    Flight f;
    f.Watch(m);
    // 100 frames are 1.67 s, less than the 2.02 s of the normal flight, so a bad value quietly
    // replaced by 9.8 would not land in time.
    f.Run(m, 100);
    EXPECT_TRUE(f.landedAt) << c.why;
    EXPECT_EQ(carrier.destroyed, 1) << c.why;
    EXPECT_EQ(!log.Entries().empty(), c.logs) << c.why;
  }
}

TEST(ParabolicMotionWithHight, ReachesMaxHeightOverTheTarget) {
  RecordingCarrier carrier;
  ParabolicMotionWithHight m(carrier);
  m.targetPositon = Vector2(0.0f, 6.0f);
  m.hSpeed = 0.0f;
  m.startHeight = 0.0f;
  m.maxHight = 2.0f;
  m.autoDestroy = true;
  Flight f;
  f.Watch(m);
  // Start is called here and not through Run, so the derived values can be checked before the
  // first step.
  m.Start();
  EXPECT_EQ(m.hSpeed, 1.0f) << "no speed flies at 1";
  EXPECT_EQ(m.m_duration, 6.0f);
  const float g = 9.8f;
  const float t = 6.0f;
  // Here maxHight is the height over the target, not the top of the arc: the launch speed is (2 +
  // 176.4) / 6 = 29.73, the top comes after about 3 s, and at 6 s the object falls through 2.
  EXPECT_NEAR(m.startHeight + m.m_vSpeed * t - 0.5f * g * t * t, 2.0f, 1e-3f);
  while (m.enabled && f.frames < 10000) {
    m.Update(kFrame);
    ++f.frames;
  }
  ASSERT_TRUE(f.apexAt);
  EXPECT_GT(m.currentPosition.y, 6.0f) << "the ground movement goes on past the target";
  EXPECT_TRUE(carrier.rotation);
  EXPECT_EQ(carrier.destroyed, 1);
}

TEST(ParabolicMotionWithHight, StartEqualToTargetIsRefused) {
  platform::engine::LogCapture log;
  RecordingCarrier carrier;
  ParabolicMotionWithHight m(carrier);
  m.startPosition = m.targetPositon = Vector2(1.0f, 1.0f);
  m.autoDestroy = true;
  int finished = 0;
  m.FallDownFinishEvent.Subscribe([&] { ++finished; });
  m.Start();
  // The refusal happens inside Start and still goes the full way of a finish, so a listener
  // waiting for the landing is not left hanging.
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(m.enabled);
  EXPECT_EQ(carrier.destroyed, 1);
  ASSERT_EQ(log.Entries().size(), 1u);
  EXPECT_NE(log.Entries()[0].message.find("start equals the target"), std::string::npos);
}

}  // namespace
