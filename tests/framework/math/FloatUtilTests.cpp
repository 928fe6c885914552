/*
 * Checks the float helpers in two ways: short tables hold exact expected results, and long sweeps
 * compare the helpers with a slower reference written here from library calls. WideSample supplies
 * the floats for the rounding and comparison sweeps, and LibraryRoundToDouble gives the answer
 * that the helpers must reproduce. Results are mostly compared as bit patterns, so a lost sign of
 * zero or a change in the last bit fails a test. NaN needs its own check wherever the two sides
 * may carry different NaN patterns. The last test checks the arithmetic itself, since the golden
 * values depend on products being rounded before they are added.
 */
#include "framework/math/FloatUtil.h"
#include "framework/math/rotation2.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

using fw::FloatUtil;
using fw::Vector2;

// Comparing patterns is stricter than comparing floats: 0.0f == -0.0f holds, but their patterns
// 0x00000000 and 0x80000000 differ. It also lets a NaN match an expected NaN, which == would
// refuse.
std::uint32_t Bits(float v) { return std::bit_cast<std::uint32_t>(v); }

// The field bits holds the pattern of the rounded float, not of the input. The text in why is
// printed when the row fails.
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

TEST(FloatUtilRound, MatchesGoldenBits) {
  for (const RoundCase& c : kRoundCases) {
    // The row for -0.5 shows why patterns are compared: it expects 0x80000000, and a float
    // comparison would accept a plain 0 there as well.
    EXPECT_EQ(Bits(FloatUtil::Round(c.value, c.decimals)), c.bits) << c.why;
  }
}

TEST(FloatUtilRound, DefaultIsSixDecimalsAndVectorsRoundPerComponent) {
  EXPECT_EQ(Bits(FloatUtil::Round(1.23456789f)), 0x3F9E0653u);
  const Vector2 r = FloatUtil::Round(Vector2(0.125f, 0.375f), 2);
  EXPECT_EQ(Bits(r.x), 0x3DF5C28Fu);
  EXPECT_EQ(Bits(r.y), 0x3EC28F5Cu);
}

TEST(FloatUtilRound, DecimalCountOutsideTableIsRefused) {
  EXPECT_THROW(FloatUtil::Round(1.0f, 16), std::out_of_range);
  EXPECT_THROW(FloatUtil::Round(1.0f, -1), std::out_of_range);
  EXPECT_THROW(FloatUtil::LargerThan(1.0f, 0.0f, 99), std::out_of_range);
  EXPECT_THROW(FloatUtil::LargerOrEqual(1.0f, 0.0f, 99), std::out_of_range) << "even when the order settles it";
  EXPECT_THROW(FloatUtil::LessThan(1.0f, 0.0f, -1), std::out_of_range) << "even when the order settles it";
  // 15 is the largest accepted count, so together with the refused 16 and -1 this pins the range
  // at 0 to 15.
  EXPECT_EQ(FloatUtil::Round(1.0f, 15), 1.0f);
}

// All four answers are written out because none can be derived from another: without NaN,
// largerOrEqual is the opposite of less, but in the NaN row both are false.
struct CompareCase {
  float x, y;
  int decimals;
  bool larger, largerOrEqual, less, lessOrEqual;
  const char* why;
};

// The expected answers follow from rounding each side on its own. For 2.5 against 1.5 at 0
// decimals both sides become 2, so they count as equal although they lie a whole unit apart. For
// 3.5 against 2.5 the results are 4 and 2, so the gap grows instead.
const CompareCase kCompareCases[] = {
    {0.00005f, 0.0f, 4, false, true, false, true, "0.00005 is stored below the midpoint and rounds to 0"},
    {0.00015f, 0.0002f, 4, false, true, false, true, "0.00015 is stored above the midpoint and rounds to 0.0002"},
    {0.12344f, 0.12346f, 4, false, false, true, true, "0.1234 against 0.1235"},
    {0.12344f, 0.12346f, 2, false, true, false, true, "both are 0.12 at 2 decimals"},
    {-0.125f, -0.12f, 2, false, true, false, true, "the tie -0.125 rounds to -0.12"},
    {1.0f, 1.0000001f, 6, false, true, false, true, "equal at 6 decimals"},
    {1.0000001f, 1.0f, 7, true, true, false, false, "the rounded doubles differ at 7 decimals"},
    {2.5f, 1.5f, 0, false, true, false, true, "ties one apart both round to 2"},
    {3.5f, 2.5f, 0, true, true, false, false, "ties one apart round to 4 and 2"},
    {-1.5f, -2.5f, 0, false, true, false, true, "negative ties one apart both round to -2"},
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
  // The input is chosen to expose the default: at 4 decimals 0.00005 becomes 0, while at 5
  // decimals it would stay 0.00005 and compare as larger.
  EXPECT_FALSE(FloatUtil::LargerThan(0.00005f, 0.0f)) << "default is 4 decimals";
}

// The rounding as first written, with the library's trunc, floor and ceil: the
// fast form must give the same double, bit for bit, for every float and every
// decimal count (checked once over all floats; here over a wide sample).
double LibraryRoundToDouble(float v, int d) {
  // Powers of ten up to 1e15 are exact in a double, so the table adds no error of its own. The
  // index is not checked here, so callers must keep d between 0 and 15.
  static constexpr double kPowers[16] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const double x = v;
  // The condition is written as a negated "less than" so that NaN also leaves here: NaN < 1e16 is
  // false. Infinities and magnitudes from 1e16 up leave unchanged too.
  if (!(std::fabs(x) < 1e16)) return x;
  const double p = kPowers[d];
  // Up to 12 decimals this product is exact: the 24 significant bits of a float times the 28 bits
  // of 5^12 fit in the 53 bits of a double. A tie in the stored value is therefore seen as exactly
  // one half below.
  const double y = x * p;
  const double i = std::trunc(y);
  const double f = y - i;
  // This works for negative numbers too: fmod(-2, 2) is -0.0, which equals 0.0, and fmod(-3, 2) is
  // -1.
  const auto even = [](double whole) { return std::fmod(whole, 2.0) == 0.0; };
  double r;
  if (y >= 0.0) {
    // For 0.375 at 2 decimals y is 37.5, i is 37 and odd, so r is 38 and the result 0.38. The sum
    // y + 0.5 is itself rounded, so the largest double below 0.5 gives 1, and the fast form has to
    // match that. An input of -0.0 also takes this branch and comes out as +0.0.
    r = f == 0.5 ? (even(i) ? i : i + 1.0) : std::floor(y + 0.5);
  } else {
    // Mirrors the positive branch: -37.5 has i = -37, which is odd, so r is -38. For y = -0.5
    // trunc gives -0.0, which counts as even, and that keeps the minus sign in the result.
    r = f == -0.5 ? (even(i) ? i : i - 1.0) : std::ceil(y - 0.5);
  }
  // Dividing by the exact power matters: multiplying by 1/p would bring in the error of an inexact
  // reciprocal and could change the last bit.
  return r / p;
}

std::uint64_t Bits(double v) { return std::bit_cast<std::uint64_t>(v); }

// Floats spread over every exponent and both signs, the specials, and the
// floats around each decimal midpoint of a few magnitudes, where ties and the
// largest double below a half are met.
std::vector<float> WideSample(int d) {
  std::vector<float> sample;
  // The counter has 64 bits because a 32-bit one would wrap around at the top and the loop would
  // not end. The step of 4093 gives about a million patterns, roughly 2000 for each exponent and
  // sign, and being odd it also varies the lowest bits.
  for (std::uint64_t b = 0; b <= 0xFFFFFFFFull; b += 4093) {
    sample.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(b)));
  }
  // Both zeros, the smallest denormal of each sign and the largest finite float of each sign,
  // added by hand because a sweep in steps can jump over them.
  for (std::uint32_t b : {0x00000000u, 0x80000000u, 0x00000001u, 0x80000001u, 0x7F7FFFFFu, 0xFF7FFFFFu}) {
    sample.push_back(std::bit_cast<float>(b));
  }
  const double scale = std::pow(10.0, d);
  for (int k = 0; k < 20000; ++k) {
    for (double whole : {static_cast<double>(k), k * 997.0, k * 1.0e6}) {
      // For whole = 37 and 2 decimals this is 37.5 / 100 = 0.375. Many midpoints have no exact
      // float, which is why the neighbours are sampled as well.
      float mid = static_cast<float>((whole + 0.5) / scale);
      // Two steps toward zero here and five samples upward below put the midpoint in the centre:
      // two floats under it, the float itself and two above it.
      mid = std::nextafter(mid, 0.0f);
      mid = std::nextafter(mid, 0.0f);
      for (int step = 0; step < 5; ++step, mid = std::nextafter(mid, INFINITY)) {
        sample.push_back(mid);
        sample.push_back(-mid);
      }
    }
  }
  // The seed depends only on d, so a reported mismatch can be reproduced by running the test
  // again.
  std::mt19937 random(static_cast<std::uint32_t>(d) + 1);
  std::uniform_real_distribution<float> near(-3000.0f, 3000.0f);
  for (int k = 0; k < 200000; ++k) sample.push_back(near(random));
  return sample;
}

TEST(FloatUtilRound, GivesTheLibraryFormsDoubleOnAWideSample) {
  for (int d = 0; d <= 15; ++d) {
    int mismatches = 0;
    for (const float v : WideSample(d)) {
      const double expected = LibraryRoundToDouble(v, d);
      const double got = FloatUtil::RoundToDouble(v, d);
      // Two NaNs may differ in their bits, so any pair of NaNs is accepted. For other values even
      // the sign of zero has to agree.
      const bool same = Bits(got) == Bits(expected) || (std::isnan(got) && std::isnan(expected));
      // The counter goes up only on a mismatch. Five are described in full and the rest just
      // counted, which keeps the output readable when a change breaks many values.
      if (!same && ++mismatches <= 5) {
        // The printed bits are those of v widened to a double, so they have to be read as a 64-bit
        // pattern.
        ADD_FAILURE() << "d=" << d << " bits=" << std::hex << Bits(static_cast<double>(v)) << " got "
                      << std::hexfloat << got << " expected " << expected;
      }
    }
    EXPECT_EQ(mismatches, 0) << "d=" << d;
  }
}

TEST(FloatUtilCompare, AgreesWithComparingTheRoundedDoubles) {
  for (const int d : {0, 3, 4, 8, 15}) {
    std::vector<float> sample = WideSample(d);
    // NaN has to go before the sort: it compares false with everything, which breaks the strict
    // ordering that std::sort requires. It returns below in the pairs with odd i.
    std::erase_if(sample, [](float v) { return std::isnan(v); });
    std::sort(sample.begin(), sample.end());
    std::mt19937 random(static_cast<std::uint32_t>(d));
    std::uniform_int_distribution<std::size_t> pick(0, sample.size() - 1);
    int mismatches = 0;
    // Neighbours (which round equal or apart), random pairs, equal pairs and NaN.
    for (std::size_t i = 0; i + 1 < sample.size(); ++i) {
      // And about one decimal step apart, where the plain order stops deciding.
      const float step = static_cast<float>(static_cast<double>(sample[i]) + 1.0 / std::pow(10.0, d));
      // Both argument orders occur, so the larger and the less tests each meet true and false. The
      // last three pairs lie about 10^-d apart, with the float nearest to the step and its two
      // neighbours. For large samples the step vanishes in the conversion to float, and the pair
      // is then equal or one float apart.
      const float pairs[7][2] = {{sample[i], sample[i + 1]},
                                 {sample[i + 1], sample[i]},
                                 {sample[i], sample[pick(random)]},
                                 {sample[i], i % 2 == 0 ? sample[i] : std::numeric_limits<float>::quiet_NaN()},
                                 {step, sample[i]},
                                 {sample[i], std::nextafter(step, 0.0f)},
                                 {std::nextafter(step, INFINITY), sample[i]}};
      for (const auto& [x, y] : pairs) {
        const double rx = LibraryRoundToDouble(x, d);
        const double ry = LibraryRoundToDouble(y, d);
        const bool same =
            FloatUtil::LargerThan(x, y, d) == (rx > ry) && FloatUtil::LargerOrEqual(x, y, d) == (rx >= ry) &&
            FloatUtil::LessThan(x, y, d) == (rx < ry) && FloatUtil::LessOrEqual(x, y, d) == (rx <= ry);
        if (!same && ++mismatches <= 5) ADD_FAILURE() << "d=" << d << " x=" << x << " y=" << y;
      }
    }
    EXPECT_EQ(mismatches, 0) << "d=" << d;
  }
}

TEST(FloatUtilCompare, EqualIsStrict) {
  EXPECT_FALSE(FloatUtil::Equal(0.0f, 0.00001f));
  EXPECT_TRUE(FloatUtil::Equal(0.0f, 0.000009f));
  // 1.00001f is stored as 1 + 84 * 2^-23, so the difference is about 1.00136e-5, just over the
  // bound.
  EXPECT_FALSE(FloatUtil::Equal(1.0f, 1.00001f)) << "the single-precision difference is above 1e-5";
  EXPECT_TRUE(FloatUtil::Equal(Vector2(1.0f, 2.0f), Vector2(1.000001f, 2.0f)));
  // One differing component is enough to make two vectors unequal.
  EXPECT_FALSE(FloatUtil::Equal(Vector2(1.0f, 2.0f), Vector2(1.0f, 2.1f)));
}

TEST(FloatUtilTruncate, DropsTheFractionAndReadsTheUnrepresentableAsTheSmallestInt) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // The rows sit on the edges of the range: 2147483520 is the largest float below 2^31, and
  // -2147483904 is the next float below -2^31. -2^31 itself fits, so there INT32_MIN is the true
  // value and not the mark for an unrepresentable one.
  const struct {
    float value;
    std::int32_t expected;
  } cases[] = {
      {2.9f, 2},
      {-2.9f, -2},
      {-0.5f, 0},
      {1e-40f, 0},
      {2147483520.0f, 2147483520},
      {-2147483648.0f, INT32_MIN},
      {2147483648.0f, INT32_MIN},
      {-2147483904.0f, INT32_MIN},
      {nan, INT32_MIN},
      {inf, INT32_MIN},
      {-inf, INT32_MIN},
  };
  for (const auto& c : cases) EXPECT_EQ(FloatUtil::TruncateToInt(c.value), c.expected) << c.value;
  // The library's trunc before the conversion, over floats of every exponent.
  for (std::uint64_t b = 0; b <= 0xFFFFFFFFull; b += 4093) {
    const float v = std::bit_cast<float>(static_cast<std::uint32_t>(b));
    // The upper bound is exclusive because 2^31 - 1 has no float of its own. The test comes before
    // the cast, as converting an out-of-range float to an integer is undefined in C++. NaN fails
    // both comparisons.
    const bool inRange = v >= -2147483648.0f && v < 2147483648.0f;
    const std::int32_t expected = inRange ? static_cast<std::int32_t>(std::trunc(v)) : INT32_MIN;
    // ASSERT ends the test at the first mismatch, so a broken conversion does not print a million
    // failures.
    ASSERT_EQ(FloatUtil::TruncateToInt(v), expected) << std::hexfloat << v;
  }
}

TEST(FloatUtilVector, NaNAndZeroTests) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_TRUE(FloatUtil::IsNaN(Vector2(0.0f, nan)));
  EXPECT_FALSE(FloatUtil::IsNaN(Vector2(0.0f, 1.0f)));
  EXPECT_TRUE(FloatUtil::IsZero(Vector2(-0.0f, 0.0f)));
  // The zero test has no tolerance: even a denormal counts as non-zero, while -0.0 counts as zero.
  EXPECT_FALSE(FloatUtil::IsZero(Vector2(0.0f, 1e-40f)));
}

TEST(FloatUtilArithmetic, DivideDistanceLengthNormalizeSqrt) {
  EXPECT_EQ(FloatUtil::Divide(7.0f, 0.0f), 7.0f);
  // The input has more digits than six decimals can keep: a rounded result would be 0.123457 and
  // have other bits.
  EXPECT_EQ(Bits(FloatUtil::Divide(0.1234567891f, 0.0f)), Bits(0.1234567891f)) << "by zero: unrounded";
  EXPECT_EQ(Bits(FloatUtil::Divide(1.0f, 3.0f, 2)), Bits(0.33f));
  EXPECT_EQ(FloatUtil::Distance(Vector2(1.0f, 1.0f), Vector2(4.0f, 5.0f)), 5.0f);
  EXPECT_EQ(FloatUtil::Distancesq(Vector2(1.0f, 1.0f), Vector2(4.0f, 5.0f)), 25.0f);
  // The root 1.41421356 comes back as 1.414214, which shows that Distance rounds to six decimals
  // by default.
  EXPECT_EQ(Bits(FloatUtil::Distance(Vector2(0.0f, 0.0f), Vector2(1.0f, 1.0f))), Bits(1.414214f));
  EXPECT_EQ(Bits(FloatUtil::Lengthsq(Vector2(0.1f, 0.2f))), Bits(0.05f));
  const Vector2 n = FloatUtil::Normalize(Vector2(3.0f, 4.0f));
  EXPECT_EQ(Bits(n.x), Bits(0.6f));
  EXPECT_EQ(Bits(n.y), Bits(0.8f));
  // The length is 0, its reciprocal is infinity, and 0 times infinity is NaN. Callers that may
  // hold a zero vector have to test for it first.
  EXPECT_TRUE(FloatUtil::IsNaN(FloatUtil::Normalize(Vector2(0.0f, 0.0f)))) << "no zero test";
  EXPECT_EQ(Bits(FloatUtil::Sqrt(2.0f, 4)), Bits(1.4142f));
  EXPECT_TRUE(std::isnan(FloatUtil::Sqrt(-1.0f)));
}

// The inline form against the written one over random bit patterns (specials,
// zero vectors and denormals among them) and everyday directions: one
// division by the length's single-precision root, each part rounded as the
// library would.
TEST(FloatUtilArithmetic, NormalizeIsTheRoundedQuotientOfEachPartOnAWideSample) {
  std::mt19937 random(7);
  std::uniform_int_distribution<std::uint32_t> bits;
  std::uniform_real_distribution<float> near(-50.0f, 50.0f);
  for (int d : {0, 2, 4, 6, 9, 15}) {
    int mismatches = 0;
    for (int k = 0; k < 200000; ++k) {
      const Vector2 v = k % 2 == 0 ? Vector2(std::bit_cast<float>(bits(random)), std::bit_cast<float>(bits(random)))
                                   : Vector2(near(random), near(random));
      // The order of operations is part of the expected result: one reciprocal in single
      // precision, then a product for each part. Dividing each part by the length could differ in
      // the last bit. Parts above about 1.8e19 square to infinity, which makes inv 0 and the
      // finite parts 0.
      const float inv = 1.0f / std::sqrt(v.x * v.x + v.y * v.y);
      const double x = LibraryRoundToDouble(v.x * inv, d);
      const double y = LibraryRoundToDouble(v.y * inv, d);
      const Vector2 got = FloatUtil::Normalize(v, d);
      const auto same = [](float a, double b) {
        // The reference is rounded as a double and narrowed only here, so the comparison is made
        // on the final float.
        return Bits(a) == Bits(static_cast<float>(b)) || (std::isnan(a) && std::isnan(b));
      };
      if (!(same(got.x, x) && same(got.y, y)) && ++mismatches <= 5) {
        ADD_FAILURE() << "d=" << d << " v=" << std::hexfloat << v.x << "," << v.y;
      }
    }
    EXPECT_EQ(mismatches, 0) << "d=" << d;
  }
}

// a*a + c is 0 when the product is rounded first and 2^-46 when fused.
TEST(FloatArithmetic, ProductsAreRoundedBeforeTheyAreAdded) {
  // volatile keeps the compiler from working out the result in advance, so the check covers the
  // instructions that really run. a * a is 1 + 2^-22 + 2^-46; rounding to a float drops the last
  // term, and adding c then leaves 0.
  volatile float a = 1.0f + 0x1p-23f;
  volatile float c = -(1.0f + 0x1p-22f);
  const float unfused = a * a + c;
  EXPECT_EQ(unfused, 0.0f);
  // Shows that the inputs can tell the two cases apart: with a fused operation the 2^-46 survives.
  EXPECT_EQ(std::fma(static_cast<float>(a), static_cast<float>(a), static_cast<float>(c)), 0x1p-46f);
  // The heading product q.s*r.c + q.c*r.s has the same shape.
  const fw::rotation2 m = fw::rotation2::Mul(fw::rotation2(a, 1.0f), fw::rotation2(c, a));
  // With these arguments the sum is a * a + 1 * c, so a fused product inside Mul would leave 2^-46
  // here instead of 0.
  EXPECT_EQ(m.s, 0.0f);
}

}  // namespace
