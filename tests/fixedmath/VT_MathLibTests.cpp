/*
 * Fixes the exact raw digits of the fixed-point maths: constants, lookup tables, trigonometry,
 * rounding, powers and the square root routines. Most tests fill a table of actual and expected
 * raw values and compare them with no tolerance, because peers must agree on each digit. Many
 * expected values are therefore not the mathematically nearest ones but what the approximations
 * and truncations yield. A change to a coefficient, a table entry or the order of operations shows
 * up here even when the result is still a good approximation.
 */
#include "fixedmath/VT_MathLib.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "fixedmath/FixedTestSupport.h"
#include "fixedmath/VT_MathDef.h"
#include "fixedmath/VT_Quaternion.h"
#include "fixedmath/detail/VT_MathRoots.h"

namespace {

using fixedtest::Raw;
using fixedtest::V3;
using VT_MathI::MidpointRounding;
using VT_MathI::VT_Quaternion;
using VT_MathI::VT_Real;
using VT_MathI::VT_Vector3;
using D = VT_MathI::VT_MathDef;
using L = VT_MathI::VT_MathLib;
namespace detail = VT_MathI::detail;

// Holds raw integers rather than VT_Real, so a failure prints the digits that differ and one raw
// unit is enough to fail.
struct RawRow {
  std::string what;
  std::int64_t actual;
  std::int64_t expected;
};

// Uses EXPECT, so a bad row does not stop the rest and one run shows every digit that moved.
void ExpectRows(const std::vector<RawRow>& rows) {
  for (const RawRow& r : rows) EXPECT_EQ(r.actual, r.expected) << r.what;
}

// The raw digits every peer must compute, with the float conversion truncating.
TEST(FixedGoldens, RawDigitsUnderTruncation) {
  // The exact unit vector is about (0.26726, 0.53452, 0.80178); cutting it after four decimals
  // gives 2672, 5345 and 8017.
  VT_Vector3 n = V3(1, 2, 3);
  n.Normalize();
  // Exactly, y and w would both be 0.7071. The approximated sine and cosine of the half angle give
  // 7056 and 7094 instead, and the same error makes the yaw read back as 89.7537.
  VT_Quaternion yaw90;
  yaw90.FromEulerAngle(VT_Real(0), VT_Real(90), VT_Real(0));
  const VT_Vector3 turned = yaw90.RotateVec3(VT_Vector3::UNIT_Z);
  // All three are outputs of ToEulerAngle; only the yaw is compared below.
  VT_Real pitch, yaw, roll;
  yaw90.ToEulerAngle(pitch, yaw, roll);
  // Three different non-zero angles, so a change in the order of the turns or in a sign moves the
  // digits, which a single yaw could not show.
  VT_Quaternion q304560;
  q304560.FromEulerAngle(VT_Real(30), VT_Real(45), VT_Real(60));
  // The directions lie just either side of -x, so the plain difference of their angles is nearly a
  // full turn and has to be wrapped to 0.0116 degrees.
  const VT_Real degree = L::GetDegree(VT_Real(-1), Raw(-1), VT_Real(-1), Raw(1));
  const VT_Real tangent = L::GetDegreeCircleTangentToAxis(VT_Vector3::ZERO, V3(2, 0, 0), VT_Real(1));

  // The expected values are literals on purpose: computing them with the library would let both
  // sides drift together. Truncation shows in DEG2RAD, where 0.0174533 becomes 174, and in
  // Sqrt(Precision), where the exact 0.01 would be raw 100 but 99 is expected.
  ExpectRows({
      {"DEG2RAD", D::DEG2RAD.Raw(), 174},
      {"RAD2DEG", D::RAD2DEG.Raw(), 572957},
      {"QUAN_EPSILON", D::QUAN_EPSILON.Raw(), 10},
      {"SinP1", L::SinP1.Raw(), 12732},
      {"SinP2", L::SinP2.Raw(), -4052},
      {"SinP3", L::SinP3.Raw(), 2310},
      {"TanP1", L::TanP1.Raw(), 3333},
      {"TanP2", L::TanP2.Raw(), 1333},
      {"TanP3", L::TanP3.Raw(), 539},
      {"Sin(HALF_PI)", L::Sin(D::HALF_PI).Raw(), 10003},
      {"Cos(0)", L::Cos(VT_Real(0)).Raw(), 10003},
      {"Sin(4)", L::Sin(VT_Real(4)).Raw(), -7567},
      {"Tan(PI_DIV_4)", L::Tan(D::PI_DIV_4).Raw(), 9965},
      {"ATanDeg(2)", L::ATanDeg(VT_Real(2)).Raw(), 635213},
      {"ATan2(1, 2)", L::ATan2(VT_Real(1), VT_Real(2)).Raw(), 4637},
      {"DegToRad(90)", L::DegToRad(VT_Real(90)).Raw(), 15707},
      {"Sqrt(Precision)", L::Sqrt(VT_Real::Precision).Raw(), 99},
      {"Normalize(1, 2, 3).x", n.x.Raw(), 2672},
      {"Normalize(1, 2, 3).y", n.y.Raw(), 5345},
      {"Normalize(1, 2, 3).z", n.z.Raw(), 8017},
      {"FromEulerAngle(0, 90, 0).x", yaw90.x.Raw(), 0},
      {"FromEulerAngle(0, 90, 0).y", yaw90.y.Raw(), 7056},
      {"FromEulerAngle(0, 90, 0).z", yaw90.z.Raw(), 0},
      {"FromEulerAngle(0, 90, 0).w", yaw90.w.Raw(), 7094},
      {"yaw 90 turns UNIT_Z: x", turned.x.Raw(), 10011},
      {"yaw 90 turns UNIT_Z: y", turned.y.Raw(), 0},
      {"yaw 90 turns UNIT_Z: z", turned.z.Raw(), 44},
      {"yaw 90 read back", yaw.Raw(), 897537},
      {"FromEulerAngle(30, 45, 60).x", q304560.x.Raw(), 3875},
      {"FromEulerAngle(30, 45, 60).y", q304560.y.Raw(), 2006},
      {"FromEulerAngle(30, 45, 60).z", q304560.z.Raw(), 3602},
      {"FromEulerAngle(30, 45, 60).w", q304560.w.Raw(), 8235},
      {"GetDegree(-1, -0.0001, -1, 0.0001)", degree.Raw(), 116},
      {"GetDegreeCircleTangentToAxis at 2, radius 1", tangent.Raw(), 299313},
  });
}

// PI is stored as 31416, and the fractions are taken from that value with truncation: 31416 / 5 =
// 6283.2 gives 6283. The last rows guard against constants and run-time operators rounding
// differently.
TEST(VT_MathDef, AngleConstants) {
  ExpectRows({
      {"PI", D::PI.Raw(), 31416},
      {"TWO_PI", D::TWO_PI.Raw(), 62832},
      {"HALF_PI", D::HALF_PI.Raw(), 15708},
      {"PI_DIV_2", D::PI_DIV_2.Raw(), 15708},
      {"PI_DIV_4", D::PI_DIV_4.Raw(), 7854},
      {"PI_DIV_5", D::PI_DIV_5.Raw(), 6283},
      {"PI_DIV_6", D::PI_DIV_6.Raw(), 5236},
      {"PI_DIV_8", D::PI_DIV_8.Raw(), 3927},
      {"DEG_45", D::DEG_45.Raw(), 450000},
      {"DEG_360", D::DEG_360.Raw(), 3600000},
      {"N_PI", D::N_PI.Raw(), -31416},
      {"N_DEG_180", D::N_DEG_180.Raw(), -1800000},
      {"ATAN_P1", L::ATAN_P1.Raw(), 38300},
      {"ATAN2_P1", L::ATAN2_P1.Raw(), 465},
      {"ATAN2_P3", L::ATAN2_P3.Raw(), 3276},
      // The compile-time constants equal what the run-time operators give.
      {"PI / 4 at run time", (D::PI / 4).Raw(), D::PI_DIV_4.Raw()},
      {"-PI at run time", (-D::PI).Raw(), D::N_PI.Raw()},
      {"VT_Real(-180)", VT_Real(-180).Raw(), D::N_DEG_180.Raw()},
  });
}

TEST(VT_MathLib, Tables) {
  // The pairs sit where the entry changes, which shows rounding to the nearest whole root: the
  // root of 6 is 2.45 and gives 2, that of 7 is 2.65 and gives 3.
  const std::pair<int, int> sqrt256[] = {{0, 0}, {1, 1},  {2, 1},  {3, 2},    {6, 2},   {7, 3},
                                         {12, 3}, {13, 4}, {240, 15}, {241, 16}, {256, 16}};
  for (auto [i, v] : sqrt256) EXPECT_EQ(VT_MathI::NormalizeMap::Sqrt256[i], v) << i;
  // Each entry is 100 times the root, cut off rather than rounded: the root of 999 is 31.607, so
  // the entry is 3160. Index 1000 must exist too.
  const std::pair<int, int> ecmm[] = {{0, 0},     {1, 100},   {2, 141},   {3, 173},   {5, 223},
                                      {10, 316},  {100, 1000}, {500, 2236}, {999, 3160}, {1000, 3162}};
  for (auto [i, v] : ecmm) EXPECT_EQ(VT_MathI::ECMM::Sqrt[i], static_cast<std::uint64_t>(v)) << i;
  // 10^18 is the last power of ten that fits in 64 signed bits, so the loop ends there.
  for (int i = 0; i <= 18; ++i) EXPECT_EQ(L::QuickPowTable[i], static_cast<std::int64_t>(std::pow(10.0L, i))) << i;
}

// Sin and Cos at the turning points, Tan's reductions (below -HALF_PI it does not
// reduce, and from TWO_PI up it is 0: peers rely on both), and the inverses.
TEST(VT_MathLib, TrigonometryEdges) {
  // The peak is 10003 raw, slightly above 1, so the symmetric rows compare with this value and not
  // with 10000. Code that feeds a sine back into an inverse must expect such arguments.
  const VT_Real sinHalfPi = L::Sin(D::HALF_PI);
  // Several results hang on an edge rule. Tan(0) is 0, so Cot divides by raw 1 and gives 10000.
  // ASin(2) is held at HALF_PI. ATan(1) is 7853, one below PI_DIV_4, and ACot(1) is 7855, which is
  // 15708 - 7853.
  ExpectRows({
      {"Sin(0)", L::Sin(VT_Real(0)).Raw(), 0},
      {"Sin(-HALF_PI)", L::Sin(-D::HALF_PI).Raw(), -sinHalfPi.Raw()},
      {"Sin(-3 HALF_PI)", L::Sin(-3 * D::HALF_PI).Raw(), sinHalfPi.Raw()},
      {"Cos(0)", L::Cos(VT_Real(0)).Raw(), sinHalfPi.Raw()},
      {"Cos(PI)", L::Cos(D::PI).Raw(), -10003},
      {"Tan(PI)", L::Tan(D::PI).Raw(), 0},
      {"Tan(3 PI / 4)", L::Tan(Raw(23562)).Raw(), -9965},
      {"Tan(TWO_PI)", L::Tan(D::TWO_PI).Raw(), 0},
      {"Tan(100)", L::Tan(VT_Real(100)).Raw(), 0},
      {"Tan(-PI), not reduced", L::Tan(-D::PI).Raw(), -2170386},
      {"Cot(0) guards the zero tangent", L::Cot(VT_Real(0)).Raw(), 10000LL * 10000},
      {"ATan2(0, 0)", L::ATan2(VT_Real(0), VT_Real(0)).Raw(), 0},
      {"ATan2(0, -1)", L::ATan2(VT_Real(0), VT_Real(-1)).Raw(), D::PI.Raw()},
      {"ATan2(-1, 0)", L::ATan2(VT_Real(-1), VT_Real(0)).Raw(), -D::HALF_PI.Raw()},
      {"ATan2Deg(1, 0)", L::ATan2Deg(VT_Real(1), VT_Real(0)).Raw(), 900000},
      {"ATan2Deg(0, -1)", L::ATan2Deg(VT_Real(0), VT_Real(-1)).Raw(), 1800000},
      {"ATan2Deg(-1, -1)", L::ATan2Deg(VT_Real(-1), VT_Real(-1)).Raw(), -1350000},
      {"ATan2DegAppr(1, 1)", L::ATan2DegAppr(VT_Real(1), VT_Real(1)).Raw(), 450000},
      {"ATan2Appr(1, 1)", L::ATan2Appr(VT_Real(1), VT_Real(1)).Raw(), 7853},
      {"ATanDeg(1)", L::ATanDeg(VT_Real(1)).Raw(), 450000},
      {"ATanDeg(-2)", L::ATanDeg(VT_Real(-2)).Raw(), -L::ATanDeg(VT_Real(2)).Raw()},
      {"ATanDeg(2) is 90 - ATanDeg(0.5)", L::ATanDeg(VT_Real(2)).Raw(), (90 - L::ATanDeg(Raw(5000))).Raw()},
      {"ATan(1)", L::ATan(VT_Real(1)).Raw(), 7853},
      {"ASin(2)", L::ASin(VT_Real(2)).Raw(), D::HALF_PI.Raw()},
      {"ASin(-1)", L::ASin(VT_Real(-1)).Raw(), -D::HALF_PI.Raw()},
      {"ACos(1)", L::ACos(VT_Real(1)).Raw(), 0},
      {"ACot(1)", L::ACot(VT_Real(1)).Raw(), 7855},
      {"RadToDeg(PI)", L::RadToDeg(D::PI).Raw(), 1800003},
  });
}

// The expected numbers are whole units, not raw ones: Floor of raw -15000 is -1. Negative inputs
// and the midpoint mode are where these functions depart from what their names suggest, so callers
// must go by the rows.
TEST(VT_MathLib, RoundingStepsAsWritten) {
  struct Row {
    const char* what;
    std::int64_t actual, expected;
  };
  const Row rows[] = {
      {"Floor(-1.5) truncates", L::Floor(Raw(-15000)), -1},
      {"Lower(-1.5) truncates", L::Lower(Raw(-15000)), -1},
      {"Ceil(1.2)", L::Ceil(Raw(12000)), 2},
      {"Ceil(-1.2) steps away from zero", L::Ceil(Raw(-12000)), -2},
      {"Ceil(-3)", L::Ceil(VT_Real(-3)), -3},
      {"Round(2.5, away)", L::Round(Raw(25000), MidpointRounding::AwayFromZero), 3},
      {"Round(-2.5, away)", L::Round(Raw(-25000), MidpointRounding::AwayFromZero), -3},
      {"Round(2.4999, away)", L::Round(Raw(24999), MidpointRounding::AwayFromZero), 2},
      {"Round(2.7, to even) truncates", L::Round(Raw(27000), MidpointRounding::ToEven), 2},
      {"Round(1.5, to even) truncates", L::Round(Raw(15000), MidpointRounding::ToEven), 1},
  };
  for (const Row& r : rows) EXPECT_EQ(r.actual, r.expected) << r.what;
}

// The first rows use the plain integer overloads and expect whole numbers, where a negative
// exponent truncates: 1 / 2 gives 0, while -1 keeps its sign. The VT rows compare raw values, so 2
// to the -2 is 0.25, raw 2500, and fractional exponents are rounded to a whole step first.
TEST(VT_MathLib, PowersInWholeSteps) {
  struct Row {
    const char* what;
    std::int64_t actual, expected;
  };
  // The wrapped results follow from squaring in 32 bits. For 3^40 = 3^8 x 3^32, the second factor
  // wraps to -501334399, and 6561 times that is -3289254991839. For 10^19, 10^16 wraps to
  // 1874919424 and is multiplied by 10^3.
  const Row rows[] = {
      {"Pow10(0)", L::Pow10(0), 1},
      {"Pow10(18)", L::Pow10(18), 1000000000000000000LL},
      {"Pow10(-3)", L::Pow10(-3), 0},
      {"Pow(2, -1)", L::Pow(2, -1), 0},
      {"Pow(-1, -3)", L::Pow(-1, -3), -1},
      {"Pow(0, 0)", L::Pow(0, 0), 1},
      {"Pow(3, 5)", L::Pow(3, 5), 243},
      {"Pow(-2, 3)", L::Pow(-2, 3), -8},
      // The running square wraps in 32 bits, the product in 64.
      {"Pow(65536, 2) wraps to 0", L::Pow(65536, 2), 0},
      {"Pow(2, 62) wraps to 0", L::Pow(2, 62), 0},
      {"Pow(3, 40) wraps", L::Pow(3, 40), -3289254991839LL},
      {"Pow10(19) wraps", L::Pow10(19), 1874919424000LL},
      {"VT Pow(2, 3)", L::Pow(VT_Real(2), VT_Real(3)).Raw(), 80000},
      {"VT Pow(2, 1)", L::Pow(VT_Real(2), VT_Real(1)).Raw(), 20000},
      {"VT Pow(2, 0)", L::Pow(VT_Real(2), VT_Real(0)).Raw(), 10000},
      {"VT Pow(2, 0.5) counts as 1", L::Pow(VT_Real(2), Raw(5000)).Raw(), 20000},
      {"VT Pow(2, 2.5) counts as 3", L::Pow(VT_Real(2), Raw(25000)).Raw(), 80000},
      {"VT Pow(2, -2)", L::Pow(VT_Real(2), VT_Real(-2)).Raw(), 2500},
  };
  for (const Row& r : rows) EXPECT_EQ(r.actual, r.expected) << r.what;
}

TEST(VT_MathLib, BasicsKeepTheFirstOnTies) {
  const VT_Real a = Raw(5), b = Raw(5);
  EXPECT_EQ(L::Min(VT_Real(1), VT_Real(2)), VT_Real(1));
  EXPECT_EQ(L::Max(VT_Real(1), VT_Real(2)), VT_Real(2));
  EXPECT_EQ(L::Min(a, b).Raw(), 5);
  // The bounds are not checked against each other.
  EXPECT_EQ(L::Clamp(VT_Real(0), VT_Real(3), VT_Real(1)), VT_Real(3));
  // 5 is not below the lower bound 3, so the upper bound 1 decides. In the case before, 0 is
  // raised to 3 and not lowered again, so with crossed bounds the lower one is tested first.
  EXPECT_EQ(L::Clamp(VT_Real(5), VT_Real(3), VT_Real(1)), VT_Real(1));
  EXPECT_EQ(L::SquareSum(VT_Real(1), VT_Real(2), VT_Real(3)), VT_Real(14));
  EXPECT_EQ(L::Abs(VT_Real(-2)), VT_Real(2));
  VT_Real x = VT_Real(1), y = VT_Real(2);
  L::Swap(x, y);
  EXPECT_EQ(x, VT_Real(2));
  EXPECT_EQ(y, VT_Real(1));
  const VT_Real deg = VT_Real(180);
  // Multiplying by the stored DEG2RAD would give 180 x 0.0174 = 3.132, raw 31320. The expected
  // 31415 shows that the conversion keeps more digits than that constant.
  EXPECT_EQ(L::DegToRad(deg).Raw(), 31415);
  EXPECT_EQ(deg, VT_Real(180));
}

// One value per seed band: the band's upper end, where its seed is furthest off.
TEST(VT_MathRoots, MagicNewtonPerSeedBand) {
  // Inputs and roots are plain integers. The result is close but not always the truncated root:
  // 85246 gives 292 for 291.97. Crossing a band switches the seed, so 2176630 gives 1475 and the
  // next integer 1482. Above 125906700 the result is 0, which callers must not take for a root.
  const std::pair<std::int64_t, std::int64_t> rows[] = {
      {0, 0},           {256, 16},         {257, 16},         {1024, 32},        {4096, 64},
      {16384, 128},     {85246, 292},      {285714, 535},     {1061110, 1030},   {2176630, 1475},
      {2176631, 1482},  {8467286, 2910},   {34234020, 5851},  {125906700, 11221}, {125906701, 0},
  };
  for (auto [x, root] : rows) EXPECT_EQ(detail::SqrtByMagicNewton(x), root) << x;
  EXPECT_THROW(detail::SqrtByMagicNewton(-1), std::out_of_range);
  // The smallest value has no positive counterpart in 64 bits, so it checks that the negative test
  // works without negating.
  EXPECT_THROW(detail::SqrtByMagicNewton(std::numeric_limits<std::int64_t>::min()), std::out_of_range);
}

// One value per decade, from 0 to the last one the table covers.
TEST(VT_MathRoots, TableRootPerDecade) {
  // The results fall at or below the true root, and coarsely so for large inputs: 99999999999
  // gives 316000, 100 times the table entry 3160, where the root is about 316227. From
  // 100000000000 on the table does not apply and 0 comes back.
  const std::pair<std::uint64_t, std::uint64_t> rows[] = {
      {0, 0},          {500, 22},         {1000, 31},           {5000, 70},           {55555, 235},
      {500000, 706},   {1000000, 1000},   {50000000, 7070},     {500000000, 22360},   {5000000000, 70702},
      {50000000000, 223600}, {99999999999, 316000}, {100000000000, 0},
  };
  for (auto [dd, root] : rows) EXPECT_EQ(detail::SqrtByTable(dd), root) << dd;
}

TEST(VT_MathRoots, NewtonStopsOnConvergenceOrAfterElevenRounds) {
  // Both columns are raw: raw 1 is 0.0001, whose root 0.01 is raw 100. For the last row the true
  // root would be raw 100000000, so the round limit leaves a value almost five times too large.
  const std::pair<std::int64_t, std::int64_t> rows[] = {
      {1, 100}, {2, 141}, {20000, 14142}, {40000, 20000}, {99999999, 999999},
      {1000000000000LL, 495088896},  // still far off after 11 rounds: the last-but-one iterate
  };
  for (auto [raw, root] : rows) EXPECT_EQ(detail::SqrtByNewton(Raw(raw)).Raw(), root) << raw;
}

TEST(VT_MathRoots, FastRsqrt) {
  EXPECT_EQ(detail::FastRsqrt(1.0f), 1.0f);
  // The reciprocal root of 0 has no finite value; 0 is returned instead, so a zero length stays
  // zero when scaled by it.
  EXPECT_EQ(detail::FastRsqrt(0.0f), 0.0f);
  EXPECT_NEAR(detail::FastRsqrt(4.0f), 0.5f, 0.001f);
  EXPECT_NEAR(detail::FastRsqrt(2.0f), 0.70710678f, 0.0001f);
}

// Inputs outside the domain give some value, never undefined behaviour.
TEST(VT_MathRoots, OutsideTheDomainStaysDefined) {
  EXPECT_TRUE(std::isnan(detail::FastRsqrt(std::numeric_limits<float>::quiet_NaN())));
  EXPECT_FALSE(std::isfinite(detail::FastRsqrt(-4.0f)));
  EXPECT_FALSE(std::isfinite(detail::FastRsqrt(std::numeric_limits<float>::infinity())));
  EXPECT_FALSE(std::isfinite(detail::FastRsqrt(-std::numeric_limits<float>::infinity())));
  EXPECT_EQ(L::Sqrt(VT_Real(-4)).Raw(), 0) << "a not-a-number root converts to 0";
  // The exact root would be about raw 303700049997. The expected digits are 3836 raw lower, the
  // error of the approximation at this size.
  EXPECT_EQ(L::Sqrt(VT_Real::MaxValue).Raw(), 303700046161LL);
}

}  // namespace
