/*
 * Pins the results of rounding, comparison and vector arithmetic on floats, in many places down to
 * the bit pattern. Two tables hold cases with their expected answers, and a loop feeds each row to
 * the function under test and prints the row's reason on failure. Smaller tests cover default
 * decimal counts, refused arguments, and zero or NaN input. The last test checks how the build
 * evaluates a product followed by a sum, because the exact expectations depend on it.
 */
#include "framework/FloatUtil.h"
#include "framework/rotation2.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

namespace {

using fw::FloatUtil;
using fw::Vector2;

// Comparing bits is stricter than comparing floats: 0.0f == -0.0f holds although the patterns
// differ, and NaN never equals itself, so neither the -0 row nor the NaN row could be checked with
// ==.
std::uint32_t Bits(float v) { return std::bit_cast<std::uint32_t>(v); }

struct RoundCase {
  float value;
  int decimals;
  std::uint32_t bits;
  const char* why;
};

// Golden bit patterns: any change of arithmetic, order or rounding shows here.
const RoundCase kRoundCases[] = {
    {0.125f, 2, 0x3DF5C28F, "exact tie at 2 decimals goes to even: 0.12"},
    {-0.125f, 2, 0xBDF5C28F, "negative tie goes to even: -0.12"},
    {0.375f, 2, 0x3EC28F5C, "tie with odd lower digit goes up: 0.38"},
    {-0.375f, 2, 0xBEC28F5C, "negative tie goes away from zero to even: -0.38"},
    {0.135f, 2, 0x3E0F5C29, "stored above the midpoint: 0.14"},
    {-0.135f, 2, 0xBE0F5C29, "stored above the midpoint in magnitude: -0.14"},
    {1.005f, 2, 0x3F800000, "stored below the midpoint: 1"},
    {2.5f, 0, 0x40000000, "2.5 to even: 2"},
    {-2.5f, 0, 0xC0000000, "-2.5 to even: -2"},
    {1.5f, 0, 0x40000000, "1.5 to even: 2"},
    {-1.5f, 0, 0xC0000000, "-1.5 to even: -2"},
    {0.5f, 0, 0x00000000, "0.5 to even: 0"},
    {-0.5f, 0, 0x80000000, "-0.5 to even keeps the sign: -0"},
    {0.0625f, 3, 0x3D7DF3B6, "tie at 3 decimals: 0.062"},
    {-0.0625f, 3, 0xBD7DF3B6, "negative tie at 3 decimals: -0.062"},
    {0.1875f, 3, 0x3E408312, "tie at 3 decimals with odd digit: 0.188"},
    {2.71828f, 3, 0x402DF3B6, "3 decimals: 2.718"},
    {0.00005f, 4, 0x00000000, "stored just below the midpoint: 0"},
    {0.00035f, 4, 0x399D4952, "stored just below the midpoint: 0.0003"},
    {0.00015f, 4, 0x3951B717, "stored just above the midpoint: 0.0002"},
    {0.0000125f, 5, 0x3727C5AC, "stored just below the midpoint: 0.00001"},
    {-2.71828f, 5, 0xC02DF84D, "5 decimals keep the stored value"},
    {1.23456789f, 6, 0x3F9E0653, "6 decimals: 1.234568"},
    {1e-40f, 6, 0x00000000, "a denormal rounds to 0"},
    {1e16f, 6, 0x5A0E1BCA, "1e16 passes unchanged"},
    {3e20f, 2, 0x61821AB1, "beyond 1e16 passes unchanged"},
    {-3e20f, 2, 0xE1821AB1, "beyond -1e16 passes unchanged"},
    {std::numeric_limits<float>::infinity(), 6, 0x7F800000, "infinity passes"},
    {-std::numeric_limits<float>::infinity(), 2, 0xFF800000, "negative infinity passes"},
    {std::numeric_limits<float>::quiet_NaN(), 4, 0x7FC00000, "NaN passes"},
};

// Zero decimals is a valid count: 2.5 lies midway between 2 and 3 and goes to the even 2, while
// 1.5 goes up to the same 2.
TEST(FloatUtilRound, MatchesGoldenBits) {
  for (const RoundCase& c : kRoundCases) {
    EXPECT_EQ(Bits(FloatUtil::Round(c.value, c.decimals)), c.bits) << c.why;
  }
}

TEST(FloatUtilRound, DefaultIsSixDecimalsAndVectorsRoundPerComponent) {
  EXPECT_EQ(Bits(FloatUtil::Round(1.23456789f)), 0x3F9E0653u);
  const Vector2 r = FloatUtil::Round(Vector2(0.125f, 0.375f), 2);
  EXPECT_EQ(Bits(r.x), 0x3DF5C28Fu);
  EXPECT_EQ(Bits(r.y), 0x3EC28F5Cu);
}

// Valid counts run from 0 to 15. A count outside that range throws instead of being clamped, and
// the comparisons refuse it too, since they round their arguments with the same count.
TEST(FloatUtilRound, DecimalCountOutsideTableIsRefused) {
  EXPECT_THROW(FloatUtil::Round(1.0f, 16), std::out_of_range);
  EXPECT_THROW(FloatUtil::Round(1.0f, -1), std::out_of_range);
  EXPECT_THROW(FloatUtil::LargerThan(1.0f, 0.0f, 99), std::out_of_range);
  EXPECT_EQ(FloatUtil::Round(1.0f, 15), 1.0f);
}

// Four separate expectations are needed because none follows from another once NaN is involved:
// there both less and largerOrEqual are false.
struct CompareCase {
  float x, y;
  int decimals;
  bool larger, largerOrEqual, less, lessOrEqual;
  const char* why;
};

const CompareCase kCompareCases[] = {
    {0.00005f, 0.0f, 4, false, true, false, true, "0.00005 is stored below the midpoint and rounds to 0"},
    {0.00015f, 0.0002f, 4, false, true, false, true, "0.00015 is stored above the midpoint and rounds to 0.0002"},
    {0.12344f, 0.12346f, 4, false, false, true, true, "0.1234 against 0.1235"},
    {0.12344f, 0.12346f, 2, false, true, false, true, "both are 0.12 at 2 decimals"},
    {-0.125f, -0.12f, 2, false, true, false, true, "the tie -0.125 rounds to -0.12"},
    {1.0f, 1.0000001f, 6, false, true, false, true, "equal at 6 decimals"},
    {1.0000001f, 1.0f, 7, true, true, false, false, "the rounded doubles differ at 7 decimals"},
    {std::numeric_limits<float>::infinity(), 1e30f, 4, true, true, false, false, "infinity passes through"},
    {std::numeric_limits<float>::quiet_NaN(), 0.0f, 4, false, false, false, false, "NaN compares false"},
};

TEST(FloatUtilCompare, RoundsBothSidesFirst) {
  for (const CompareCase& c : kCompareCases) {
    EXPECT_EQ(FloatUtil::LargerThan(c.x, c.y, c.decimals), c.larger) << c.why;
    EXPECT_EQ(FloatUtil::LargerOrEqual(c.x, c.y, c.decimals), c.largerOrEqual) << c.why;
    EXPECT_EQ(FloatUtil::LessThan(c.x, c.y, c.decimals), c.less) << c.why;
    EXPECT_EQ(FloatUtil::LessOrEqual(c.x, c.y, c.decimals), c.lessOrEqual) << c.why;
  }
  // This pair tells the comparison default from Round's default of 6: at 4 decimals 0.00005
  // becomes 0 and is not larger, while at 6 it would stay 0.00005 and be larger.
  EXPECT_FALSE(FloatUtil::LargerThan(0.00005f, 0.0f)) << "default is 4 decimals";
}

// A difference of exactly the 0.00001 limit already counts as unequal, while 0.000009 is still
// equal. Vectors need both components within the limit.
TEST(FloatUtilCompare, EqualIsStrict) {
  EXPECT_FALSE(FloatUtil::Equal(0.0f, 0.00001f));
  EXPECT_TRUE(FloatUtil::Equal(0.0f, 0.000009f));
  // Floats just above 1 are 2^-23 apart, so 1.00001f is stored as 1 plus 84 such steps, about
  // 1.00136e-5, which is over the limit.
  EXPECT_FALSE(FloatUtil::Equal(1.0f, 1.00001f)) << "the single-precision difference is above 1e-5";
  EXPECT_TRUE(FloatUtil::Equal(Vector2(1.0f, 2.0f), Vector2(1.000001f, 2.0f)));
  EXPECT_FALSE(FloatUtil::Equal(Vector2(1.0f, 2.0f), Vector2(1.0f, 2.1f)));
}

// One NaN component is enough for IsNaN. IsZero has no tolerance: it accepts -0 but refuses the
// denormal 1e-40, which Equal's limit would treat as zero.
TEST(FloatUtilVector, NaNAndZeroTests) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_TRUE(FloatUtil::IsNaN(Vector2(0.0f, nan)));
  EXPECT_FALSE(FloatUtil::IsNaN(Vector2(0.0f, 1.0f)));
  EXPECT_TRUE(FloatUtil::IsZero(Vector2(-0.0f, 0.0f)));
  EXPECT_FALSE(FloatUtil::IsZero(Vector2(0.0f, 1e-40f)));
}

TEST(FloatUtilArithmetic, DivideDistanceLengthNormalizeSqrt) {
  // A zero divisor gives back the dividend rather than infinity, so callers get 7 for 7 / 0.
  EXPECT_EQ(FloatUtil::Divide(7.0f, 0.0f), 7.0f);
  EXPECT_EQ(Bits(FloatUtil::Divide(0.1234567891f, 0.0f)), Bits(0.1234567891f)) << "by zero: unrounded";
  EXPECT_EQ(Bits(FloatUtil::Divide(1.0f, 3.0f, 2)), Bits(0.33f));
  EXPECT_EQ(FloatUtil::Distance(Vector2(1.0f, 1.0f), Vector2(4.0f, 5.0f)), 5.0f);
  EXPECT_EQ(FloatUtil::Distancesq(Vector2(1.0f, 1.0f), Vector2(4.0f, 5.0f)), 25.0f);
  // The root of 2 is 1.41421356..., so matching 1.414214f bit for bit shows that Distance rounds
  // to 6 decimals when no count is given.
  EXPECT_EQ(Bits(FloatUtil::Distance(Vector2(0.0f, 0.0f), Vector2(1.0f, 1.0f))), Bits(1.414214f));
  EXPECT_EQ(Bits(FloatUtil::Lengthsq(Vector2(0.1f, 0.2f))), Bits(0.05f));
  const Vector2 n = FloatUtil::Normalize(Vector2(3.0f, 4.0f));
  EXPECT_EQ(Bits(n.x), Bits(0.6f));
  EXPECT_EQ(Bits(n.y), Bits(0.8f));
  // The length is 0, so each component becomes 0 / 0, which is NaN. Divide's rule for a zero
  // divisor does not apply here; it would have given 0.
  EXPECT_TRUE(FloatUtil::IsNaN(FloatUtil::Normalize(Vector2(0.0f, 0.0f)))) << "no zero test";
  EXPECT_EQ(Bits(FloatUtil::Sqrt(2.0f, 4)), Bits(1.4142f));
  EXPECT_TRUE(std::isnan(FloatUtil::Sqrt(-1.0f)));
}

// a*a + c is 0 when the product is rounded first and 2^-46 when fused.
TEST(FloatArithmetic, ProductsAreRoundedBeforeTheyAreAdded) {
  // volatile makes the program load the values at run time, so the compiler cannot work out the
  // result in advance. The exact square of a is 1 + 2^-22 + 2^-46; rounding to float drops the
  // last term, and adding c then leaves 0.
  volatile float a = 1.0f + 0x1p-23f;
  volatile float c = -(1.0f + 0x1p-22f);
  const float unfused = a * a + c;
  EXPECT_EQ(unfused, 0.0f);
  EXPECT_EQ(std::fma(static_cast<float>(a), static_cast<float>(a), static_cast<float>(c)), 0x1p-46f);
  // The heading product q.s*r.c + q.c*r.s has the same shape.
  const fw::rotation2 m = fw::rotation2::Mul(fw::rotation2(a, 1.0f), fw::rotation2(c, a));
  // With q = (a, 1) and r = (c, a) the sum is a*a + 1*c, the same numbers as above, so a fused
  // multiply-add inside Mul would leave 2^-46 here.
  EXPECT_EQ(m.s, 0.0f);
}

}  // namespace
