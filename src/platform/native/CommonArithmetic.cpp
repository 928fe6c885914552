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

// Float-to-integer conversion without undefined behaviour outside the range.
std::int64_t ToInt64(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 9.2233720368547758e18) return std::numeric_limits<std::int64_t>::max();
  if (v <= -9.2233720368547758e18) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(v);
}

i128 Scaled(std::int64_t n) { return static_cast<i128>(n) * kScale; }

}  // namespace

std::int64_t RealAddInt64Int64(std::int64_t lA, std::int64_t lB) { return Wrap(static_cast<i128>(lA) + lB); }
std::int64_t RealSubInt64Int64(std::int64_t lA, std::int64_t lB) { return Wrap(static_cast<i128>(lA) - lB); }
std::int64_t RealModInt64Int64(std::int64_t lA, std::int64_t lB) {
  return lB == 0 ? 0 : Wrap(static_cast<i128>(lA) % lB);
}
std::int64_t RealMulInt64Int64(std::int64_t lA, std::int64_t lB) { return Wrap(static_cast<i128>(lA) * lB); }
std::int64_t RealDivInt64Int64(std::int64_t lA, std::int64_t lB) { return Quotient(lA, lB); }
double RealDivInt64Int64_Double(std::int64_t lA, std::int64_t lB) {
  return lB == 0 ? 0.0 : static_cast<double>(lA) / static_cast<double>(lB);
}
std::int64_t RealDivInt64Special(std::int64_t lA, std::int64_t lB) {
  return Quotient(static_cast<i128>(lA) * kScale * kScale, lB);
}
std::int64_t RealMulFloatInt64(float fA, std::int64_t lB) {
  return ToInt64(static_cast<double>(fA) * static_cast<double>(lB));
}
std::int64_t RealMulDoubleInt64(double fA, std::int64_t lB) { return ToInt64(fA * static_cast<double>(lB)); }
std::int64_t RealMulWithPrecisionReciprocalInt64Int64(std::int64_t lA, std::int64_t lB) {
  return Quotient(static_cast<i128>(lA) * lB, kScale);
}
std::int64_t RealDivWithPrecisionReciprocalInt64Int64(std::int64_t lA, std::int64_t lB) {
  return Quotient(static_cast<i128>(lA) * kScale, lB);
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
  i128 sum = static_cast<i128>(x) * x + static_cast<i128>(y) * y + static_cast<i128>(z) * z;
  return static_cast<float>(static_cast<double>(sum) / 1e8);
}

}  // namespace platform::native
