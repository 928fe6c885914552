// The primitives take a 64-bit path when the intermediate fits and a 128-bit
// one otherwise; both must give the 128-bit definition's digits. The cases sit
// on either side of where the 64-bit path stops applying.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "fixedmath/VT_Real.h"
#include "platform/native/CommonArithmetic.h"

namespace {

namespace native = platform::native;
using i128 = __int128;
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kRootMax = 3037000499;  // the largest a with a * a in 64 bits

std::int64_t Wrap(i128 v) { return static_cast<std::int64_t>(static_cast<unsigned __int128>(v)); }
std::int64_t Quotient(i128 a, i128 b) { return b == 0 ? 0 : Wrap(a / b); }

const std::int64_t kOperands[] = {
    0, 1, -1, 7, -7, 10000, -10000, kRootMax, kRootMax + 1, -kRootMax, -kRootMax - 1,
    922337203685477, 922337203685478, -922337203685477, -922337203685478,  // x 10000 just fits / not
    92233720368, 92233720369, -92233720368, -92233720369,                  // x 10^8 just fits / not
    kMax, kMin, kMax - 1, kMin + 1, 9223372036854770000, -9223372036854770000,
};

TEST(PrimitivePaths, ProductsAndQuotientsMatchTheWideDefinition) {
  for (std::int64_t a : kOperands) {
    for (std::int64_t b : kOperands) {
      SCOPED_TRACE(testing::Message() << "a = " << a << ", b = " << b);
      EXPECT_EQ(native::RealMulInt64Int64(a, b), Wrap(static_cast<i128>(a) * b));
      EXPECT_EQ(native::RealAddInt64Int64(a, b), Wrap(static_cast<i128>(a) + b));
      EXPECT_EQ(native::RealSubInt64Int64(a, b), Wrap(static_cast<i128>(a) - b));
      EXPECT_EQ(native::RealDivInt64Int64(a, b), Quotient(a, b));
      EXPECT_EQ(native::RealModInt64Int64(a, b), b == 0 ? 0 : Wrap(static_cast<i128>(a) % b));
      EXPECT_EQ(native::RealMulWithPrecisionReciprocalInt64Int64(a, b), Quotient(static_cast<i128>(a) * b, 10000));
      EXPECT_EQ(native::RealDivWithPrecisionReciprocalInt64Int64(a, b), Quotient(static_cast<i128>(a) * 10000, b));
      EXPECT_EQ(native::RealDivInt64Special(a, b), Quotient(static_cast<i128>(a) * 100000000, b));
    }
  }
}

TEST(PrimitivePaths, SquareLengthMatchesTheWideSum) {
  const std::int64_t components[] = {0, 1, -12345, kRootMax, kRootMax + 1, -kRootMax, 2147483647, 1LL << 40};
  for (std::int64_t x : components) {
    for (std::int64_t y : components) {
      for (std::int64_t z : components) {
        const i128 sum = static_cast<i128>(x) * x + static_cast<i128>(y) * y + static_cast<i128>(z) * z;
        EXPECT_EQ(native::Vector3SquareLength(x, y, z), static_cast<float>(static_cast<double>(sum) / 1e8))
            << x << ", " << y << ", " << z;
      }
    }
  }
}

// The operators over the extremes, which the sanitizer build checks for overflow traps.
TEST(PrimitivePaths, ExtremeValuesWrapWithoutTrapping) {
  using VT_MathI::VT_Real;
  EXPECT_EQ((VT_Real::MinValue * VT_Real::MinValue).Raw(), 3866437557849525392LL);
  EXPECT_EQ((VT_Real::MinValue * VT_Real::MaxValue).Raw(), -3866437557849525392LL);
  EXPECT_EQ((VT_Real::MinValue * 2).Raw(), 11616);
  EXPECT_EQ((VT_Real::MinValue / VT_Real::Precision).Raw(), 58080000);
  EXPECT_EQ((-VT_Real::MinValue).Raw(), 9223372036854770000LL);
  VT_Real most;
  most.Deserialize(kMin);
  EXPECT_EQ((most / -1).Raw(), kMin);
  VT_Real rawMinusOne;
  rawMinusOne.Deserialize(-1);
  EXPECT_EQ((most % rawMinusOne).Raw(), 0);
  EXPECT_EQ((most % VT_Real(-1)).Raw(), -5808);
  EXPECT_EQ((-most).Raw(), kMin);
}

}  // namespace
