/*
 * Checks the planar heading type rotation2, its conversions in CoordinateSystem2D, and the small
 * numeric and parsing helpers used beside them. Headings from the table kHeadings are compared bit
 * for bit, because the sign of a tiny rounding error decides which way they face. Results that
 * pass through more arithmetic are compared with a tolerance instead. The tests share that table
 * and the helper Bits but no changing state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <vector>

#include "framework/text/CommonUtils.h"
#include "framework/math/CoordinateSystem2D.h"
#include "framework/math/MathExtend.h"
#include "framework/data/TypeUtil.h"
#include "framework/math/VTMath.h"

namespace {

using fw::CoordinateSystem2D;
using fw::rotation2;
using platform::engine::Bounds;
using platform::engine::Mathf;
using platform::engine::Quaternion;
using platform::engine::Vector2;
using platform::engine::Vector3;
using platform::engine::Vector4;

// Comparing representations tells +0 from -0, which are equal as floats.
std::uint32_t Bits(float v) { return std::bit_cast<std::uint32_t>(v); }

TEST(AngleConstants, AreTheNearestSinglePrecisionValues) {
  EXPECT_EQ(Bits(Mathf::Deg2Rad), 0x3C8EFA35u);
  EXPECT_EQ(Bits(Mathf::Rad2Deg), 0x42652EE1u);
}

struct HeadingCase {
  float degree;
  std::uint32_t sBits, cBits;
  bool left;
  const char* why;
};

// 90 degrees in radians rounds to a float just above pi/2, so its cosine comes out slightly
// negative and the heading faces left. At 270 degrees the rounding error gives a small positive
// cosine, hence right. Rounding the results to a clean zero would turn the 90 degree row to the
// right.
const HeadingCase kHeadings[] = {
    {0.0f, 0x00000000, 0x3F800000, false, "0 degrees faces +x"},
    {90.0f, 0x3F800000, 0xB33BBD2E, true, "90 degrees: cosine -4.37e-8 counts as left"},
    {180.0f, 0xB3BBBD2E, 0xBF800000, true, "180 degrees: sine -8.74e-8"},
    {270.0f, 0xBF800000, 0x324CDE2E, false, "270 degrees: cosine +1.19e-8 counts as right"},
};

TEST(DgreeToRotation, MatchesGoldenBitsAndFacing) {
  for (const HeadingCase& c : kHeadings) {
    const rotation2 r = CoordinateSystem2D::DgreeToRotation(c.degree);
    EXPECT_EQ(Bits(r.s), c.sBits) << c.why;
    EXPECT_EQ(Bits(r.c), c.cBits) << c.why;
    EXPECT_EQ(CoordinateSystem2D::IsLeft(r), c.left) << c.why;
    EXPECT_EQ(CoordinateSystem2D::ToLeftRight(r), c.left ? CoordinateSystem2D::Left : CoordinateSystem2D::Right);
    EXPECT_EQ(CoordinateSystem2D::ToLeftRightDirection(r), Vector2(c.left ? -1.0f : 1.0f, 0.0f));
    // Facing left is a half turn about y, and facing right is no turn at all.
    EXPECT_EQ(CoordinateSystem2D::ToLeftRightQuaternion(r),
              c.left ? Quaternion(0.0f, 1.0f, 0.0f, 0.0f) : Quaternion::identity());
    EXPECT_EQ(rotation2::GetRotation2FromDegree(c.degree), r);
  }
}

// The test is a strict "less than zero" on the cosine alone. Negative zero and NaN both fail that
// comparison and so fall to Right, and a sine of 1 with cosine 0 does too.
TEST(ToLeftRight, OnlyANegativeCosineFacesLeft) {
  EXPECT_EQ(CoordinateSystem2D::ToLeftRight(rotation2(1.0f, 0.0f)), CoordinateSystem2D::Right);
  EXPECT_EQ(CoordinateSystem2D::ToLeftRight(rotation2(0.0f, -0.0001f)), CoordinateSystem2D::Left);
  EXPECT_EQ(CoordinateSystem2D::ToLeftRight(rotation2(0.0f, -0.0f)), CoordinateSystem2D::Right);
  EXPECT_EQ(CoordinateSystem2D::ToLeftRight(rotation2(0.0f, std::numeric_limits<float>::quiet_NaN())),
            CoordinateSystem2D::Right);
}

TEST(Rotation2, MulAddsAnglesAndAnglesReadBack) {
  rotation2 r = rotation2::GetRotation2FromDegree(30.0f);
  // The member Mul changes r in place, while the static one used below returns the product. The
  // sine is sin 30 * cos 60 + cos 30 * sin 60 = 0.25 + 0.75 = 1.
  r.Mul(rotation2::GetRotation2FromDegree(60.0f));
  EXPECT_NEAR(r.GetDegree(), 90.0f, 1e-4f);
  EXPECT_EQ(rotation2::Mul(rotation2::GetRotation2FromDegree(30.0f), rotation2::GetRotation2FromDegree(60.0f)), r);
  EXPECT_EQ(rotation2::Identity, rotation2(0.0f, 1.0f));
  EXPECT_NEAR(rotation2(-1.0f, 0.0f).GetAngle(), -Mathf::PI / 2, 1e-6f);
  EXPECT_EQ(rotation2(0.8f, 0.6f).ToString(), "rotation2(0.8,0.6)");
  // The constructor does not normalize, so a caller who needs a unit heading must pass one.
  EXPECT_EQ(rotation2(2.0f, 0.0f).s, 2.0f) << "(s, c) is held as given";
}

TEST(CoordinateSystem2D, PlaneAndViewConversions) {
  // The plane's y becomes the world's z and the extra argument becomes the height: (1, 2) at
  // height 3 gives (1, 3, 2). ToFloat2 drops the height again.
  EXPECT_EQ(CoordinateSystem2D::ToVector3(Vector2(1.0f, 2.0f), 3.0f), Vector3(1.0f, 3.0f, 2.0f));
  EXPECT_EQ(CoordinateSystem2D::ToFloat2(Vector3(1.0f, 3.0f, 2.0f)), Vector2(1.0f, 2.0f));
  EXPECT_EQ(CoordinateSystem2D::ToDirection(rotation2(0.8f, 0.6f)), Vector2(0.6f, 0.8f));
  // A zero vector has no direction, so the identity stands in for it.
  EXPECT_EQ(CoordinateSystem2D::ToRotation(Vector2(0.0f, 0.0f)), rotation2::Identity);
  // The vector has length 5, so the cosine is 3/5 and the sine 4/5.
  EXPECT_EQ(CoordinateSystem2D::ToRotation(Vector2(3.0f, 4.0f)), rotation2(0.8f, 0.6f));
  // rotate turns clockwise for a positive heading: +x under 90 degrees becomes -y. It therefore
  // undoes a heading, as the 37 degree round trip back to (1, 0) shows.
  EXPECT_EQ(CoordinateSystem2D::rotate(rotation2(1.0f, 0.0f), Vector2(1.0f, 0.0f)), Vector2(0.0f, -1.0f));
  const Vector2 back = CoordinateSystem2D::rotate(37.0f, CoordinateSystem2D::ToDirection(
                                                             CoordinateSystem2D::DgreeToRotation(37.0f)));
  EXPECT_NEAR(back.x, 1.0f, 1e-6f);
  EXPECT_NEAR(back.y, 0.0f, 1e-6f);
}

TEST(CoordinateSystem2D, QuaternionsKeepTheHeading) {
  const Quaternion forwardX = CoordinateSystem2D::To3DQuaternion(rotation2(1.0f, 0.0f));
  const Vector3 turned = forwardX * Vector3(0.0f, 0.0f, 1.0f);
  EXPECT_NEAR(turned.x, 1.0f, 1e-6f) << "a heading with sine 1 looks along +X";
  EXPECT_NEAR(turned.z, 0.0f, 1e-6f);
  // The identity heading leaves the forward axis +Z alone and sine 1 turns it to +X, so the 3D
  // heading is counted from +Z. This differs from ToVector3, which puts the plane's x on the
  // world's x.
  EXPECT_EQ(CoordinateSystem2D::To3DQuaternion(rotation2::Identity), Quaternion::identity());
  // One angle lies in each quadrant, so a lost sign of the sine or the cosine would show.
  for (float degree : {10.0f, 135.0f, -60.0f, 250.0f}) {
    const rotation2 r = CoordinateSystem2D::DgreeToRotation(degree);
    const rotation2 back = CoordinateSystem2D::ToRotation2(CoordinateSystem2D::To3DQuaternion(r));
    EXPECT_NEAR(back.s, r.s, 2e-6f) << degree;
    EXPECT_NEAR(back.c, r.c, 2e-6f) << degree;
  }
}

TEST(CoordinateSystem2D, RotateToTurnsAboutZOnly) {
  // Straight up is 90 degrees, and a quaternion holds half the angle: z and w are the sine and
  // cosine of 45 degrees. The length 2 has no influence.
  const Quaternion q = CoordinateSystem2D::RotateTo(Vector2(0.0f, 2.0f));
  EXPECT_EQ(q.x, 0.0f);
  EXPECT_EQ(q.y, 0.0f);
  EXPECT_NEAR(q.z, std::sqrt(0.5f), 1e-6f);
  EXPECT_NEAR(q.w, std::sqrt(0.5f), 1e-6f);
}

// No presentation configuration is installed: the ratio is 0.4, so the
// heading of 45 degrees is drawn at atan2(0.4 * s, c) = 21.8 degrees.
TEST(CoordinateSystem2D, To2DQuaternionFollowsTheProjectedHeading) {
  const Quaternion q = CoordinateSystem2D::To2DQuaternion(CoordinateSystem2D::DgreeToRotation(45.0f));
  // At 45 degrees sine and cosine are equal and cancel, leaving atan2(0.4, 1). The factor 0.5 is
  // the quaternion's half angle.
  const float expected = std::atan2(0.4f, 1.0f) * 0.5f;
  EXPECT_NEAR(q.z, std::sin(expected), 1e-6f);
  EXPECT_NEAR(q.w, std::cos(expected), 1e-6f);
}

TEST(VTMath, TolerancesAndBits) {
  EXPECT_TRUE(fw::VTMath::FloatEqual(1.0f, 1.000009f));
  // A gap of 0.00001 is already too large here, while CommonUtils::Equal2 accepts the same pair.
  EXPECT_FALSE(fw::VTMath::FloatEqual(0.0f, 0.00001f));
  EXPECT_TRUE(fw::VTMath::Vector2Equal(Vector2(1.0f, 2.0f), Vector2(1.0f, 2.000001f)));
  EXPECT_FALSE(fw::VTMath::Vector3Equal(Vector3(1.0f, 2.0f, 3.0f), Vector3(1.0f, 2.0f, 3.1f)));
  EXPECT_EQ(fw::VTMath::BitOr(0b1010, 0b0110), 0b1110);
  // BitAdd keeps the bits that both operands have, as a bitwise and does; an arithmetic sum would
  // be 16.
  EXPECT_EQ(fw::VTMath::BitAdd(0b1010, 0b0110), 0b0010);
}

TEST(MathExtend, OneCorrectionEachWay) {
  // A full turn is added or taken off once at most, so 725 ends at 365, still outside one turn.
  // Callers must not rely on the range for far-off angles.
  EXPECT_EQ(fw::MathExtend::AngleIn2Pi(725.0f), 365.0f);
  EXPECT_EQ(fw::MathExtend::AngleIn2Pi(-10.0f), 350.0f);
  // The same single step toward the range of -180 to 180: 190 - 360 = -170, -190 + 360 = 170, but
  // 600 - 360 = 240 stays outside.
  Vector3 euler(190.0f, -190.0f, 600.0f);
  fw::MathExtend::AngleInPi(euler);
  EXPECT_EQ(euler, Vector3(-170.0f, 170.0f, 240.0f));
  // The fraction keeps the sign of its input, so -2.5 gives -0.5 and not the 0.5 that rounding
  // down would leave.
  EXPECT_EQ(fw::MathExtend::DecimalPart(-2.5f), -0.5f);
  EXPECT_EQ(fw::MathExtend::DecimalPart(-2.0f), 0.0f);
  EXPECT_EQ(fw::MathExtend::DecimalPart(2.75f), 0.75f);
  EXPECT_EQ(fw::MathExtend::Rotate90CW(Vector2(1.0f, 2.0f)), Vector2(2.0f, -1.0f));
  EXPECT_EQ(fw::MathExtend::Rotate90CCW(Vector2(1.0f, 2.0f)), Vector2(-2.0f, 1.0f));
}

TEST(MathExtend, MinVectorToAABBPointsToTheNearestFace) {
  // The second vector holds half sizes: the box reaches from -1 to 1 in x and from -2 to 2 in y. A
  // point at x = 4 is thus 3 away from the face, and one inside gets the zero vector.
  const Bounds box{Vector3(0.0f, 0.0f, 0.0f), Vector3(1.0f, 2.0f, 3.0f)};
  EXPECT_EQ(fw::MathExtend::MinVectorToAABB(Vector3(0.5f, -1.0f, 2.0f), box), Vector3(0.0f, 0.0f, 0.0f));
  EXPECT_EQ(fw::MathExtend::MinVectorToAABB(Vector3(4.0f, 0.0f, 0.0f), box), Vector3(-3.0f, 0.0f, 0.0f));
  EXPECT_EQ(fw::MathExtend::MinVectorToAABB(Vector3(0.0f, -5.0f, 0.0f), box), Vector3(0.0f, 3.0f, 0.0f));
}

TEST(CommonUtils, ParsesBracketedLists) {
  // The nines show that a component without a part in the text is set to 0 rather than left as it
  // was.
  Vector3 v3(9.0f, 9.0f, 9.0f);
  EXPECT_TRUE(fw::CommonUtils::TryParseStringToFloat("[1.5,2]", v3));
  EXPECT_EQ(v3, Vector3(1.5f, 2.0f, 0.0f));
  Vector2 v2;
  // Doubled brackets are accepted, and parts beyond the target's size are ignored.
  fw::CommonUtils::TryParseStringToFloat("[[1,2,3]]", v2);
  EXPECT_EQ(v2, Vector2(1.0f, 2.0f));
  Vector4 v4;
  fw::CommonUtils::TryParseStringToFloat("(1;-2;3;4)", v4, '(', ')', ';');
  EXPECT_EQ(v4, Vector4(1.0f, -2.0f, 3.0f, 4.0f));

  // A list that is already there fixes how many values are read, here two. An absent one is
  // created with as many as the text holds.
  std::optional<std::vector<std::int32_t>> two = std::vector<std::int32_t>{0, 0};
  fw::CommonUtils::TryParseStringToInteger("[4,5,6]", two);
  EXPECT_EQ(*two, (std::vector<std::int32_t>{4, 5}));
  std::optional<std::vector<std::int32_t>> absent;
  fw::CommonUtils::TryParseStringToInteger("[ 4, +5,-6]", absent);
  EXPECT_EQ(*absent, (std::vector<std::int32_t>{4, 5, -6}));
  std::optional<std::vector<float>> floats;
  fw::CommonUtils::TryParseStringToFloat("[0.5]", floats);
  EXPECT_EQ(*floats, std::vector<float>{0.5f});
}

TEST(CommonUtils, PartThatIsNoNumberRaises) {
  std::optional<std::vector<std::int32_t>> values;
  // Despite the Try in the name, bad text raises instead of returning false. An empty part and a
  // fraction read as an integer are invalid arguments, while a number too large for 32 bits is out
  // of range.
  EXPECT_THROW(fw::CommonUtils::TryParseStringToInteger("[1,,2]", values), std::invalid_argument);
  EXPECT_THROW(fw::CommonUtils::TryParseStringToInteger("[1.5]", values), std::invalid_argument);
  EXPECT_THROW(fw::CommonUtils::TryParseStringToInteger("[99999999999]", values), std::out_of_range);
  Vector2 v;
  EXPECT_THROW(fw::CommonUtils::TryParseStringToFloat("[x,1]", v), std::invalid_argument);
}

TEST(CommonUtils, Equal2IsInclusive) {
  EXPECT_TRUE(fw::CommonUtils::Equal2(0.0f, 0.00001f));
  // The float nearest to 1.00001 lies about 1.00136e-5 above 1, just past the limit, so this pair
  // is unequal although its decimal gap looks like the limit itself.
  EXPECT_FALSE(fw::CommonUtils::Equal2(1.0f, 1.00001f));
  EXPECT_TRUE(fw::CommonUtils::Equal2(0.0, static_cast<double>(0.00001f)));
  EXPECT_NEAR(static_cast<double>(fw::CommonUtils::EQ_ACCURACY), 9.99999974737875e-06, 1e-19);
  EXPECT_TRUE(fw::CommonUtils::Equal2(Vector3(1.0f, 2.0f, 3.0f), Vector3(1.0f, 2.0f, 3.000009f)));
}

enum class Camp : std::int32_t { Friend = 1, Enemy = 2 };

TEST(TypeUtil, CodesAndValues) {
  EXPECT_EQ(fw::TypeUtil::ToInt(Camp::Enemy), 2);
  // The enum's fixed underlying type makes it valid to hold 7, so ToEnum need not check the code.
  EXPECT_EQ(fw::TypeUtil::ToEnum<Camp>(7), static_cast<Camp>(7)) << "a code that names no member is kept";
}

}  // namespace
