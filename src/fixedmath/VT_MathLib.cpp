/*
 * Computes the scalar functions by folding the argument into a small range, evaluating a short
 * polynomial there and putting the sign or quadrant back. ASin goes through ATan, which converts
 * the result of ATanDeg, and ACos and ACot take complements of those. ATan2 has a polynomial of
 * its own, so its digits can differ from a converted ATan2Deg. The Sin and Tan coefficients are
 * filled from float literals at start-up, so neither may be called from another static
 * initialiser.
 */
#include "fixedmath/VT_MathLib.h"

#include <cmath>

#include "fixedmath/VT_MathDef.h"

namespace VT_MathI {

using D = VT_MathDef;

const VT_Real VT_MathLib::SinP1 = VT_Real(1.2732395f);
const VT_Real VT_MathLib::SinP2 = VT_Real(-0.40528473f);
const VT_Real VT_MathLib::SinP3 = VT_Real(0.23107928f);
const VT_Real VT_MathLib::TanP1 = VT_Real(0.33333334f);
const VT_Real VT_MathLib::TanP2 = VT_Real(0.13333334f);
const VT_Real VT_MathLib::TanP3 = VT_Real(0.053968254f);

VT_Real VT_MathLib::Abs(VT_Real x) { return x < VT_Real::ZERO ? -x : x; }

VT_Real VT_MathLib::Clamp(VT_Real num, VT_Real low, VT_Real high) {
  if (num < low) return low;
  if (num > high) return high;
  return num;
}

std::int64_t VT_MathLib::Lower(VT_Real r) { return static_cast<std::int64_t>(r); }
std::int64_t VT_MathLib::Floor(VT_Real r) { return static_cast<std::int64_t>(r); }

std::int64_t VT_MathLib::Ceil(VT_Real r) {
  const auto i = static_cast<std::int64_t>(r);
  if (VT_Real(i) == r) return i;
  return r >= 0 ? i + 1 : i - 1;
}

std::int64_t VT_MathLib::Round(VT_Real r, MidpointRounding mode) {
  if (mode == MidpointRounding::AwayFromZero) r = r + (r >= 0 ? VT_Real::MakeByCenti(50) : VT_Real::MakeByCenti(-50));
  return static_cast<std::int64_t>(r);
}

VT_Real VT_MathLib::Pow(VT_Real a, VT_Real b) {
  if (b == 0) return VT_Real::ONE;
  VT_Real r = a;
  if (b > 0) {
    while (b > 1) {
      r = r * a;
      b = b - 1;
    }
    return r;
  }
  while (b < -1) {
    r = r * a;
    b = b + 1;
  }
  return 1 / r;
}

std::int64_t VT_MathLib::Pow(std::int32_t a, std::int32_t b) {
  if (b == 0) return 1;
  // Negating as unsigned gives the lowest int its magnitude, 2^31, without signed overflow.
  std::uint32_t e = b < 0 ? 0u - static_cast<std::uint32_t>(b) : static_cast<std::uint32_t>(b);
  std::uint64_t c = (e & 1u) != 0 ? static_cast<std::uint64_t>(static_cast<std::int64_t>(a)) : 1u;
  std::uint32_t s = static_cast<std::uint32_t>(a);
  // Squares s for each higher bit of e: e = 5 starts with c = a, skips a^2 and multiplies by a^4.
  while (e > 1) {
    s = s * s;
    if ((e & 2u) != 0) c = c * static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<std::int32_t>(s)));
    e >>= 1;
  }
  const auto result = static_cast<std::int64_t>(c);
  if (b > 0) return result;
  // The reciprocal truncated to a whole number: 2^-3 is 0, while (-1)^-3 stays -1. A zero base
  // gives 0.
  return result >= -1 && result <= 1 ? result : 0;
}

std::int64_t VT_MathLib::Pow10(std::int32_t power) {
  // The table also keeps the result exact: Pow(10, 16) would square 10^8 in 32 bits and wrap.
  if (power >= 0 && power < static_cast<std::int32_t>(QuickPowTable.size())) return QuickPowTable[power];
  return Pow(10, power);
}

VT_Real VT_MathLib::DegToRad(const VT_Real& deg) { return (deg * 1745329) / 100000000; }
VT_Real VT_MathLib::RadToDeg(VT_Real rad) { return (rad * 5729577) / 100000; }

VT_Real VT_MathLib::Sin(VT_Real x) {
  const VT_Real r = x % D::TWO_PI;
  VT_Real t = Abs(r);
  bool reduced = false;
  if (t >= D::PI) {
    t = t % D::PI;
    reduced = true;
  }
  // The half turn just taken off flips the sign: 3/2 PI leaves t = PI/2 and yields -1.
  const bool negate = (r < 0) != reduced;
  // A parabola that is 0 at t = 0 and PI and about 1 at PI/2. The next line bends it toward the
  // sine and leaves 0 and 1 alone: PI/6 goes from 0.5556 to about 0.4985.
  VT_Real y = SinP1 * t + SinP2 * t * Abs(t);
  y = SinP3 * (y * Abs(y) - y) + y;
  return negate ? 0 - y : y;
}

VT_Real VT_MathLib::Cos(VT_Real x) {
  const VT_Real a = x + D::HALF_PI;
  return a > D::PI ? Sin(a - 2 * D::PI) : Sin(a);
}

VT_Real VT_MathLib::Tan(VT_Real x) {
  if (x >= D::TWO_PI) return VT_Real::ZERO;
  while (x >= D::HALF_PI) x = x - D::PI;
  const VT_Real s = x * x;
  return x * (1 + s * (TanP1 + s * (TanP2 + TanP3 * s)));
}

VT_Real VT_MathLib::Cot(VT_Real x) { return 1 / Tan(x); }

VT_Real VT_MathLib::ATanDeg(VT_Real d) {
  const VT_Real a = Abs(d);
  const bool inverted = a > 1;
  const VT_Real t = inverted ? 1 / a : a;
  // For d = 2, t = 0.5 gives 26.48 here and the complement 63.52 below.
  VT_Real r = t * (45 - (t - 1) * (14 + ATAN_P1 * t));
  if (inverted) r = 90 - r;
  return d < 0 ? -r : r;
}

VT_Real VT_MathLib::ATan(VT_Real d) { return DegToRad(ATanDeg(d)); }

VT_Real VT_MathLib::ASin(VT_Real d) {
  // Both ends return first, because the root below would be zero there and is a divisor.
  if (d >= 1) return D::HALF_PI;
  if (d <= -1) return -D::HALF_PI;
  return ATan(d / Sqrt(1 - d * d));
}

VT_Real VT_MathLib::ACos(VT_Real x) { return D::HALF_PI - ASin(x); }
VT_Real VT_MathLib::ACot(VT_Real x) { return D::HALF_PI - ATan(x); }

VT_Real VT_MathLib::ATan2(VT_Real y, VT_Real x) {
  const VT_Real ax = Abs(x);
  const VT_Real ay = Abs(y);
  const VT_Real m = Max(ax, ay);
  if (m == VT_Real::ZERO) return VT_Real::ZERO;
  const VT_Real t = Min(ax, ay) / m;
  const VT_Real s = t * t;
  VT_Real r = (((-ATAN2_P1) * s + ATAN2_P2) * s - ATAN2_P3) * s * t + t;
  // Undoes the folding in reverse order: y = 1, x = -1 has r = 0.7852 here, then PI - r = 2.3564.
  if (ay > ax) r = D::HALF_PI - r;
  if (x < 0) r = D::PI - r;
  return y < 0 ? -r : r;
}

VT_Real VT_MathLib::ATan2Deg(VT_Real y, VT_Real x) {
  if (x == 0) {
    if (y == 0) return VT_Real::ZERO;
    return y > 0 ? VT_Real(90) : VT_Real(-90);
  }
  const VT_Real a = ATanDeg(y / x);
  if (x < 0) return y >= 0 ? a + 180 : a - 180;
  return a;
}

VT_Real VT_MathLib::ATan2DegAppr(VT_Real y, VT_Real x) { return VT_Real::DegreeAppr(y, x); }
VT_Real VT_MathLib::ATan2Appr(VT_Real y, VT_Real x) { return DegToRad(VT_Real::DegreeAppr(y, x)); }

VT_Real VT_MathLib::Sqrt(VT_Real a) {
  return VT_Real(std::sqrt(static_cast<double>(static_cast<float>(a))));
}

}  // namespace VT_MathI
