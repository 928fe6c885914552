#include "platform/engine/EngineMath.h"

#include <gtest/gtest.h>

namespace {

using platform::engine::Quaternion;
using platform::engine::Vector3;

void ExpectNear(Vector3 a, Vector3 b, float tolerance = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

bool SameRotation(Quaternion a, Quaternion b) { return std::fabs(std::fabs(Quaternion::Dot(a, b)) - 1.0f) < 1e-5f; }

TEST(Quaternion, SlerpInverseAngleAxisAndFromTo) {
  const Quaternion quarter = Quaternion::AngleAxis(90.0f, Vector3(0, 0, 2));
  EXPECT_TRUE(SameRotation(quarter, Quaternion::Euler(0, 0, 90)));
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(Quaternion::identity(), quarter, 0.5f), Quaternion::Euler(0, 0, 45)));
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(Quaternion::identity(), quarter, 2.0f), quarter)) << "t is clamped";
  // The shorter arc: -q is the same rotation as q.
  const Quaternion negated{-quarter.x, -quarter.y, -quarter.z, -quarter.w};
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(Quaternion::identity(), negated, 0.5f), Quaternion::Euler(0, 0, 45)));
  EXPECT_TRUE(SameRotation(quarter * Quaternion::Inverse(quarter), Quaternion::identity()));
  const Vector3 turned = Quaternion::FromToRotation(Vector3(1, 0, 0), Vector3(0, 3, 0)) * Vector3(1, 0, 0);
  EXPECT_NEAR(turned.x, 0.0f, 1e-6f);
  EXPECT_NEAR(turned.y, 1.0f, 1e-6f);
  const Vector3 back = Quaternion::FromToRotation(Vector3(0, 0, 1), Vector3(0, 0, -1)) * Vector3(0, 0, 1);
  EXPECT_NEAR(back.z, -1.0f, 1e-6f);
  EXPECT_EQ(Quaternion::FromToRotation(Vector3(), Vector3(1, 0, 0)), Quaternion::identity());
  EXPECT_EQ(Quaternion::AngleAxis(30.0f, Vector3()), Quaternion::identity());
}

TEST(Quaternion, EulerAppliesZThenXThenY) {
  // Z first turns +X to +Y; X then turns +Y to +Z; Y then turns +Z to +X.
  const Quaternion q = Quaternion::Euler(90.0f, 90.0f, 90.0f);
  ExpectNear(q * Vector3(1.0f, 0.0f, 0.0f), Vector3(1.0f, 0.0f, 0.0f));
  ExpectNear(Quaternion::Euler(0.0f, 90.0f, 0.0f) * Vector3(0.0f, 0.0f, 1.0f), Vector3(1.0f, 0.0f, 0.0f));
  ExpectNear(Quaternion::Euler(0.0f, 0.0f, 90.0f) * Vector3(1.0f, 0.0f, 0.0f), Vector3(0.0f, 1.0f, 0.0f));
}

TEST(Quaternion, EulerAnglesReadBackInZeroTo360) {
  const Vector3 cases[] = {{10.0f, 20.0f, 30.0f}, {-30.0f, 200.0f, -45.0f}, {0.0f, 359.0f, 0.0f}, {89.0f, 0.0f, 0.0f}};
  for (const Vector3& e : cases) {
    const Vector3 back = Quaternion::Euler(e).eulerAngles();
    EXPECT_GE(back.y, 0.0f);
    EXPECT_LT(back.y, 360.0f);
    const Quaternion again = Quaternion::Euler(back);
    ExpectNear(again * Vector3(0.3f, -0.5f, 0.8f), Quaternion::Euler(e) * Vector3(0.3f, -0.5f, 0.8f));
  }
  ExpectNear(Quaternion::Euler(0.0f, -90.0f, 0.0f).eulerAngles(), Vector3(0.0f, 270.0f, 0.0f));
}

TEST(Quaternion, LookRotationTurnsForwardOntoTheDirection) {
  const Vector3 directions[] = {{1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f}, {3.0f, 4.0f, -2.0f}, {0.0f, 1.0f, 0.0f}};
  for (const Vector3& d : directions) {
    const Vector3 f = Quaternion::LookRotation(d) * Vector3(0.0f, 0.0f, 1.0f);
    ExpectNear(f, d * (1.0f / d.Magnitude()));
  }
  EXPECT_EQ(Quaternion::LookRotation(Vector3()), Quaternion::identity()) << "a zero forward gives the identity";
  const Quaternion yaw = Quaternion::LookRotation(Vector3(1.0f, 0.0f, 0.0f));
  ExpectNear(yaw * Vector3(0.0f, 1.0f, 0.0f), Vector3(0.0f, 1.0f, 0.0f));  // up stays up
}

}  // namespace
