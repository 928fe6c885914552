/*
 * Fixes the arithmetic rules of a decimal fixed-point number stored as a 64-bit integer with four
 * decimals, so 1.0 is raw 10000. The tests cover conversion, constants, mixed operands, zero
 * divisors, comparison and interpolation, and look mostly at the raw integer, where truncation
 * shows.
 */
#include "fixedmath/VT_Real.h"

#include <gtest/gtest.h>

namespace {

using VT_MathI::Reciprocal;
using VT_MathI::VT_Real;

// Deserialize stores the raw as it is; the integer constructor would scale it, turning 66 into
// 660000.
VT_Real Raw(std::int64_t raw) {
  VT_Real r;
  r.Deserialize(raw);
  return r;
}

TEST(VT_Real, ConversionsKeepFourDecimals) {
  EXPECT_EQ(VT_Real(66).Raw(), 660000);
  EXPECT_EQ(VT_Real(2.5f).Raw(), 25000);
  EXPECT_EQ(static_cast<float>(Raw(25000)), 2.5f);
  EXPECT_EQ(static_cast<std::int64_t>(Raw(-15000)), -1);  // toward zero
  EXPECT_EQ(static_cast<std::int64_t>(Raw(19999)), 1);
  // The whole part is 2^32 + 3, and the narrowing keeps 3.
  EXPECT_EQ(static_cast<std::int32_t>(Raw((1LL << 32) * 10000 + 30000)), 3);  // low 32 bits only
  EXPECT_EQ(VT_Real(Reciprocal(100)).Raw(), 100);
  EXPECT_EQ(VT_Real(Reciprocal(0)).Raw(), 0);
}

TEST(VT_Real, Constants) {
  // This is 922337203685477 x 10000; one whole unit more would overflow 64 bits. The minimum
  // mirrors it, so Abs of MinValue has a value to return.
  EXPECT_EQ(VT_Real::MaxValue.Raw(), 9223372036854770000LL);
  EXPECT_EQ(VT_Real::MinValue.Raw(), -9223372036854770000LL);
  EXPECT_EQ(VT_Real::ONE.Raw(), 10000);
  EXPECT_EQ(VT_Real::CENTI_35.Raw(), 3500);
  EXPECT_EQ(VT_Real::CENTI_1.Raw(), 100);
  EXPECT_EQ(VT_Real::Precision.Raw(), 1);
  EXPECT_EQ(VT_Real::SqrtPrecision.Raw(), 100);
  EXPECT_EQ(VT_Real::MaxValue.Raw(), VT_Real(std::int64_t{922337203685477}).Raw());
}

TEST(VT_Real, MakeDecimalTruncates) {
  struct Row {
    int val, shift;
    std::int64_t raw;
  };
  // The value is val / 10^shift: 12345 / 10^6 = 0.012345 keeps raw 123, and -7 / 10^5 goes to 0,
  // not to -1. A negative shift gives 0.
  const Row rows[] = {{31416, 4, 31416}, {383, 2, 38300}, {12345, 6, 123}, {5, -1, 0}, {3, 4, 3}, {-7, 5, 0}};
  for (const Row& r : rows) EXPECT_EQ(VT_Real::MakeDecimal(r.val, r.shift).Raw(), r.raw) << r.val << "," << r.shift;
}

TEST(VT_Real, MixedArithmeticScalesTheIntegerFirst) {
  const VT_Real one = VT_Real::ONE;
  EXPECT_EQ((one + 2).Raw(), 30000);
  EXPECT_EQ((2 - one).Raw(), 10000);
  EXPECT_EQ((one * 3).Raw(), 30000);
  EXPECT_EQ((one * VT_Real(3)).Raw(), 30000);
  // 15000 x 15000 / 10000 = 22500, that is 1.5 x 1.5 = 2.25.
  EXPECT_EQ((Raw(15000) * Raw(15000)).Raw(), 22500);  // rescaling product
  EXPECT_EQ((Raw(10000) / Raw(30000)).Raw(), 3333);
  EXPECT_EQ((-one).Raw(), -10000);
  VT_Real x = one;
  EXPECT_EQ((++x).Raw(), 20000);
  EXPECT_EQ((--x).Raw(), 10000);
  EXPECT_EQ((Raw(25000) % Raw(10000)).Raw(), 5000);
}

TEST(VT_Real, ZeroDivisorsAreReplacedByOne) {
  // A zero fixed-point divisor counts as raw 1, so 1 / 0 gives 10000.0. A zero integer divisor
  // counts as the whole number 1 and leaves the dividend unchanged.
  EXPECT_EQ((VT_Real::ONE / VT_Real::ZERO).Raw(), 10000 * 10000);
  EXPECT_EQ((Raw(12345) / std::int64_t{0}).Raw(), 12345);
  EXPECT_EQ((std::int64_t{7} / VT_Real::ZERO).Raw(), 70000LL * 10000);
  EXPECT_EQ((std::int64_t{7} / VT_Real(2)).Raw(), 35000);
  EXPECT_EQ((Raw(5) % VT_Real::ZERO).Raw(), 0);  // passed on; the library answers without failing
}

TEST(VT_Real, ComparisonsAreExact) {
  EXPECT_TRUE(VT_Real(1) == 1);
  EXPECT_TRUE(Raw(10000) != Raw(10001));
  EXPECT_TRUE(Raw(-1) < 0);
  EXPECT_FALSE(Raw(10001) <= 1);
  EXPECT_TRUE(Raw(10001) > 1);
  EXPECT_TRUE(Raw(10000) >= 1);
  EXPECT_TRUE(Raw(3) < Raw(4));
}

TEST(VT_Real, LerpAbsSerialize) {
  EXPECT_EQ(VT_Real::Lerp(VT_Real(0), VT_Real(10), VT_Real(1.5f)), VT_Real(10));
  EXPECT_EQ(VT_Real::Lerp(VT_Real(0), VT_Real(10), VT_Real(-1)), VT_Real(0));
  EXPECT_EQ(VT_Real::Lerp(VT_Real(0), VT_Real(10), VT_Real(0.25f)).Raw(), 25000);
  EXPECT_EQ(VT_Real::Abs(VT_Real::MinValue), VT_Real::MaxValue);
  VT_Real r;
  r.Deserialize(Raw(-987654321).Serialize());
  EXPECT_EQ(r.Raw(), -987654321);
  // Both 32-bit halves are 1 and cancel to 0; the low half alone would give 1.
  EXPECT_EQ(Raw(0x100000001LL).GetHashCode(), 0);
  EXPECT_EQ(VT_Real::DegreeAppr(VT_Real(1), VT_Real(1)).Raw(), 450000);
  EXPECT_EQ(VT_Real(2.5f).ToString(), "2.5");
}

}  // namespace
