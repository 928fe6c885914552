#include "platform/native/CommonArithmetic.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace platform::native {
namespace {

using i128 = __int128;
constexpr std::int64_t kScale = 10000;

// Keeps the low 64 bits, as the device library's 64-bit registers would.
std::int64_t Wrap(i128 v) { return static_cast<std::int64_t>(static_cast<unsigned __int128>(v)); }

std::int64_t Quotient(i128 a, i128 b) { return b == 0 ? 0 : Wrap(a / b); }

// The same quotient in 64 bits. The one 64-bit quotient that does not fit,
// the most negative value by -1, wraps back to itself as in 128 bits.
std::int64_t Quotient64(std::int64_t a, std::int64_t b) {
  if (b == 0) return 0;
  if (b == -1) return static_cast<std::int64_t>(0 - static_cast<std::uint64_t>(a));
  return a / b;
}

// 128-bit division is a library call; products that fit 64 bits take the
// machine's own division, which truncates the same way.
std::int64_t ProductQuotient(std::int64_t a, std::int64_t b, std::int64_t divisor) {
  std::int64_t product;
  if (!__builtin_mul_overflow(a, b, &product)) return Quotient64(product, divisor);
  return Quotient(static_cast<i128>(a) * b, divisor);
}

std::int64_t WrappingProduct(std::int64_t a, std::int64_t b) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) * static_cast<std::uint64_t>(b));
}

// Float-to-integer conversion without undefined behaviour outside the range.
std::int64_t ToInt64(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 9.2233720368547758e18) return std::numeric_limits<std::int64_t>::max();
  if (v <= -9.2233720368547758e18) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(v);
}

i128 Scaled(std::int64_t n) { return static_cast<i128>(n) * kScale; }

// x*x + y*y + z*z when every step fits 64 bits; false otherwise.
bool SquareSum64(std::int64_t x, std::int64_t y, std::int64_t z, std::int64_t& sum) {
  std::int64_t xx, yy, zz;
  return !__builtin_mul_overflow(x, x, &xx) && !__builtin_mul_overflow(y, y, &yy) &&
         !__builtin_mul_overflow(z, z, &zz) && !__builtin_add_overflow(xx, yy, &sum) &&
         !__builtin_add_overflow(sum, zz, &sum);
}

}  // namespace

std::int64_t RealAddInt64Int64(std::int64_t lA, std::int64_t lB) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(lA) + static_cast<std::uint64_t>(lB));
}
std::int64_t RealSubInt64Int64(std::int64_t lA, std::int64_t lB) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(lA) - static_cast<std::uint64_t>(lB));
}
std::int64_t RealModInt64Int64(std::int64_t lA, std::int64_t lB) {
  // Every remainder by -1 is 0; the machine's remainder traps on the most negative value.
  if (lB == 0 || lB == -1) return 0;
  // Angles reduced by a period are mostly within one or two periods: the
  // truncated quotient is then 0 or +-1 and no division is needed.
  const std::uint64_t a = lA < 0 ? 0 - static_cast<std::uint64_t>(lA) : static_cast<std::uint64_t>(lA);
  const std::uint64_t b = lB < 0 ? 0 - static_cast<std::uint64_t>(lB) : static_cast<std::uint64_t>(lB);
  if (a < b) return lA;
  if (a - b < b) return lA < 0 ? static_cast<std::int64_t>(0 - (a - b)) : static_cast<std::int64_t>(a - b);
  return lA % lB;
}
std::int64_t RealMulInt64Int64(std::int64_t lA, std::int64_t lB) { return WrappingProduct(lA, lB); }
std::int64_t RealDivInt64Int64(std::int64_t lA, std::int64_t lB) { return Quotient64(lA, lB); }
double RealDivInt64Int64_Double(std::int64_t lA, std::int64_t lB) {
  return lB == 0 ? 0.0 : static_cast<double>(lA) / static_cast<double>(lB);
}
std::int64_t RealDivInt64Special(std::int64_t lA, std::int64_t lB) {
  return ProductQuotient(lA, kScale * kScale, lB);
}
std::int64_t RealMulFloatInt64(float fA, std::int64_t lB) {
  return ToInt64(static_cast<double>(fA) * static_cast<double>(lB));
}
std::int64_t RealMulDoubleInt64(double fA, std::int64_t lB) { return ToInt64(fA * static_cast<double>(lB)); }
std::int64_t RealMulWithPrecisionReciprocalInt64Int64(std::int64_t lA, std::int64_t lB) {
  return ProductQuotient(lA, lB, kScale);
}
std::int64_t RealDivWithPrecisionReciprocalInt64Int64(std::int64_t lA, std::int64_t lB) {
  return ProductQuotient(lA, kScale, lB);
}
bool RealLargerWithPrecisionReciprocalInt64Int64(std::int64_t lA, std::int64_t lB) { return lA > Scaled(lB); }
bool RealSmallerWithPrecisionReciprocalInt64Int64(std::int64_t lA, std::int64_t lB) { return lA < Scaled(lB); }
bool RealLargerEqualWithPrecisionReciprocalInt64Int64(std::int64_t lA, std::int64_t lB) { return lA >= Scaled(lB); }
bool RealSmallerEqualWithPrecisionReciprocalInt64Int64(std::int64_t lA, std::int64_t lB) { return lA <= Scaled(lB); }
bool RealEqualWithPrecisionReciprocalInt64Int64(std::int64_t lA, std::int64_t lB) { return lA == Scaled(lB); }
bool RealNotEqualWithPrecisionReciprocalInt64Int64(std::int64_t lA, std::int64_t lB) { return lA != Scaled(lB); }

std::int64_t RealDegreeAppr(std::int64_t vy, std::int64_t vx) {
  double degrees = std::atan2(static_cast<double>(vy), static_cast<double>(vx)) * 180.0 / std::numbers::pi;
  return ToInt64(std::round(degrees * kScale));
}

float Vector3SquareLength(std::int64_t x, std::int64_t y, std::int64_t z) {
  std::int64_t sum64;
  if (SquareSum64(x, y, z, sum64)) return static_cast<float>(static_cast<double>(sum64) / 1e8);
  i128 sum = static_cast<i128>(x) * x + static_cast<i128>(y) * y + static_cast<i128>(z) * z;
  return static_cast<float>(static_cast<double>(sum) / 1e8);
}

}  // namespace platform::native
