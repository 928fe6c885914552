// A signed decimal fixed-point number with four decimal places (raw / 10000).
// Every arithmetic step is one call into the native library "common", so that
// fixed-point arithmetic has a single implementation; only comparisons of two
// values, Abs, the Lerp clamp and the decimal constructors compute here.
// A plain value: nothing is shared; the primitives are callable from any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "fixedmath/detail/Primitives.h"

namespace VT_MathI {

// Lets the mixed operators match an integer exactly. VT_Real converts both from integers and to
// float, so without them an expression such as a + 1 would be ambiguous. bool is kept out of these
// overloads.
template <class T>
concept Integer = std::is_integral_v<T> && !std::is_same_v<T, bool>;

// Makes the value 1/n.
struct Reciprocal {
  std::int32_t m_Value;
  // Converts implicitly from an integer, but the VT_Real constructor taking it is explicit:
  // VT_Real(Reciprocal(4)) is 0.25, while VT_Real(4) is 4.
  constexpr Reciprocal(std::int32_t value) : m_Value(value) {}
  constexpr operator std::int32_t() const { return m_Value; }
};

// Constructors scale their argument by 10000, whereas Raw, Serialize and Deserialize move the
// stored integer unchanged. Integers and float convert in implicitly; double and Reciprocal must
// be asked for by name.
class VT_Real {
 public:
  // The library name under which the binding code looks up each native entry.
  static constexpr std::string_view DLLNAME = "common";
  // The scale of every stored value. Several constants below the class spell out 10000 themselves,
  // so a change here has to reach them too.
  static constexpr std::int32_t PrecisionReciprocal = 10000;
  // The square root of the scale, 100 x 100 = 10000.
  static constexpr std::int32_t SqrtPrecisionReciprocal = 100;

  constexpr VT_Real() = default;
  VT_Real(std::int64_t v);
  VT_Real(std::int32_t v) : VT_Real(static_cast<std::int64_t>(v)) {}
  explicit VT_Real(Reciprocal n);
  VT_Real(float v);
  explicit VT_Real(double v);

  // The one implicit way out, so a value can be passed where a float is expected; the other
  // conversions need a cast.
  operator float() const;
  explicit operator double() const;
  explicit operator std::int64_t() const;
  explicit operator std::int32_t() const;

  constexpr std::int64_t Raw() const { return m_v; }
  constexpr std::int64_t Serialize() const { return m_v; }
  // Takes a raw value, not a number: 15000 restores 1.5. Together with Serialize it round-trips
  // exactly, which the float conversion does not promise.
  constexpr void Deserialize(std::int64_t v) { m_v = v; }

  // MakeDecimal(125, 2) is 1.25, raw 12500. Digits past the fourth decimal place are dropped:
  // MakeDecimal(5, 5) gives 0.
  static constexpr VT_Real MakeDecimal(std::int32_t val, std::int32_t decimalShiftLeftPlace) {
    VT_Real r;
    r.SetDecimal(val, decimalShiftLeftPlace);
    return r;
  }
  // raw = val x 10000 / 10^shift, truncated; 0 for a negative shift.
  constexpr void SetDecimal(std::int32_t val, std::int32_t decimalShiftLeftPlace) {
    std::int64_t p = Pow10(decimalShiftLeftPlace);
    // The zero test guards the division after a negative shift. Widening val first matters as
    // well: 300000 x 10000 no longer fits in 32 bits.
    m_v = p == 0 ? 0 : (static_cast<std::int64_t>(val) * PrecisionReciprocal) / p;
  }
  static constexpr VT_Real MakeByCenti(std::int32_t val) { return MakeDecimal(val, 2); }
  constexpr void SetByCenti(std::int32_t val) { SetDecimal(val, 2); }

  static VT_Real Lerp(VT_Real a, VT_Real b, VT_Real t);
  static VT_Real Abs(VT_Real x);
  static VT_Real DegreeAppr(VT_Real y, VT_Real x);

  bool Equals(const VT_Real& other) const { return m_v == other.m_v; }
  std::int32_t GetHashCode() const {
    auto u = static_cast<std::uint64_t>(m_v);
    // Folds the high half into the low one, so equal values hash alike. Different values may
    // collide: raw 0 and raw -1 both give 0.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(u) ^ static_cast<std::uint32_t>(u >> 32));
  }
  std::string ToString() const;

  // Steps by a whole 1, not by the smallest raw unit.
  VT_Real& operator++();
  VT_Real& operator--();
  VT_Real operator-() const;

  friend VT_Real operator+(VT_Real a, VT_Real b);
  friend VT_Real operator-(VT_Real a, VT_Real b);
  friend VT_Real operator*(VT_Real a, VT_Real b);
  friend VT_Real operator/(VT_Real a, VT_Real b);
  friend VT_Real operator%(VT_Real a, VT_Real b);
  // Mixed with an integer of any width; the integer is unscaled.
  template <Integer I> friend VT_Real operator+(VT_Real a, I n) { return AddInt(a, n); }
  template <Integer I> friend VT_Real operator-(VT_Real a, I n) { return SubInt(a, n); }
  template <Integer I> friend VT_Real operator*(VT_Real a, I n) { return MulInt(a, n); }
  template <Integer I> friend VT_Real operator/(VT_Real a, I n) { return DivInt(a, n); }
  template <Integer I> friend VT_Real operator+(I n, VT_Real a) { return IntAdd(n, a); }
  template <Integer I> friend VT_Real operator-(I n, VT_Real a) { return IntSub(n, a); }
  template <Integer I> friend VT_Real operator*(I n, VT_Real a) { return IntMul(n, a); }
  template <Integer I> friend VT_Real operator/(I n, VT_Real a) { return IntDiv(n, a); }

  // Both sides carry the same scale, so comparing raw values is exact, needs no native call and
  // works in constant expressions.
  friend constexpr bool operator==(VT_Real a, VT_Real b) { return a.m_v == b.m_v; }
  friend constexpr bool operator!=(VT_Real a, VT_Real b) { return a.m_v != b.m_v; }
  friend constexpr bool operator<(VT_Real a, VT_Real b) { return a.m_v < b.m_v; }
  friend constexpr bool operator>(VT_Real a, VT_Real b) { return a.m_v > b.m_v; }
  friend constexpr bool operator<=(VT_Real a, VT_Real b) { return a.m_v <= b.m_v; }
  friend constexpr bool operator>=(VT_Real a, VT_Real b) { return a.m_v >= b.m_v; }
  // Against an unscaled integer: one primitive call each.
  template <Integer I> friend bool operator==(VT_Real a, I n) { return EqInt(a, n); }
  template <Integer I> friend bool operator!=(VT_Real a, I n) { return NeInt(a, n); }
  template <Integer I> friend bool operator<(VT_Real a, I n) { return LtInt(a, n); }
  template <Integer I> friend bool operator>(VT_Real a, I n) { return GtInt(a, n); }
  template <Integer I> friend bool operator<=(VT_Real a, I n) { return LeInt(a, n); }
  template <Integer I> friend bool operator>=(VT_Real a, I n) { return GeInt(a, n); }

  // Only declared here, because the class is still incomplete at this point; the definitions
  // follow it.
  static const VT_Real MaxValue, MinValue, ZERO, ONE;
  static const VT_Real CENTI_90, CENTI_50, CENTI_35, CENTI_30, CENTI_20, CENTI_10, CENTI_1;
  static const VT_Real Precision, SqrtPrecision;

 private:
  // The templates above widen their integer to 64 bits and land here, so one function serves every
  // integer width. In each, n is unscaled.
  static VT_Real AddInt(VT_Real a, std::int64_t n);
  static VT_Real SubInt(VT_Real a, std::int64_t n);
  static VT_Real MulInt(VT_Real a, std::int64_t n);
  static VT_Real DivInt(VT_Real a, std::int64_t n);
  static VT_Real IntAdd(std::int64_t n, VT_Real a);
  static VT_Real IntSub(std::int64_t n, VT_Real a);
  static VT_Real IntMul(std::int64_t n, VT_Real a);
  static VT_Real IntDiv(std::int64_t n, VT_Real a);
  static bool EqInt(VT_Real a, std::int64_t n);
  static bool NeInt(VT_Real a, std::int64_t n);
  static bool LtInt(VT_Real a, std::int64_t n);
  static bool GtInt(VT_Real a, std::int64_t n);
  static bool LeInt(VT_Real a, std::int64_t n);
  static bool GeInt(VT_Real a, std::int64_t n);

  // Wraps an already scaled integer. The public integer constructor would multiply it by 10000
  // again.
  static constexpr VT_Real FromRaw(std::int64_t raw) {
    VT_Real r;
    r.m_v = raw;
    return r;
  }
  // A negative n answers 0, which SetDecimal uses as its signal. The largest power that fits in 64
  // bits is 10^18, so n must not exceed 18.
  static constexpr std::int64_t Pow10(std::int32_t n) {
    if (n < 0) return 0;
    std::int64_t p = 1;
    for (std::int32_t i = 0; i < n; ++i) p *= 10;
    return p;
  }

  // The value times 10000: 1.5 is held as 15000.
  std::int64_t m_v = 0;
};

// The constants are the plain products and quotients the primitives give, so
// they can be fixed at compile time and are ready before any static initialiser.
inline constexpr VT_Real VT_Real::MaxValue = VT_Real::FromRaw(922337203685477LL * 10000);
// The exact negative of MaxValue, so negating either limit cannot overflow. The whole part is the
// 64-bit maximum divided by 10000, truncated.
inline constexpr VT_Real VT_Real::MinValue = VT_Real::FromRaw(-922337203685477LL * 10000);
inline constexpr VT_Real VT_Real::ZERO = VT_Real::FromRaw(0);
inline constexpr VT_Real VT_Real::ONE = VT_Real::FromRaw(10000);
inline constexpr VT_Real VT_Real::CENTI_90 = VT_Real::MakeByCenti(90);
inline constexpr VT_Real VT_Real::CENTI_50 = VT_Real::MakeByCenti(50);
inline constexpr VT_Real VT_Real::CENTI_35 = VT_Real::MakeByCenti(35);
inline constexpr VT_Real VT_Real::CENTI_30 = VT_Real::MakeByCenti(30);
inline constexpr VT_Real VT_Real::CENTI_20 = VT_Real::MakeByCenti(20);
inline constexpr VT_Real VT_Real::CENTI_10 = VT_Real::MakeByCenti(10);
inline constexpr VT_Real VT_Real::CENTI_1 = VT_Real::MakeByCenti(1);
// Raw 1, the smallest step: 0.0001.
inline constexpr VT_Real VT_Real::Precision = VT_Real::FromRaw(10000 / 10000);
// Raw 100, which is 0.01, the square root of Precision.
inline constexpr VT_Real VT_Real::SqrtPrecision = VT_Real::FromRaw(10000 / 100);

// Each operator is one call of its primitive.
inline VT_Real& VT_Real::operator++() {
  m_v = detail::P().add(m_v, PrecisionReciprocal);
  return *this;
}
inline VT_Real& VT_Real::operator--() {
  m_v = detail::P().sub(m_v, PrecisionReciprocal);
  return *this;
}
inline VT_Real VT_Real::operator-() const { return VT_Real::FromRaw(detail::P().mul(m_v, -1)); }

inline VT_Real operator+(VT_Real a, VT_Real b) { return VT_Real::FromRaw(detail::P().add(a.m_v, b.m_v)); }
inline VT_Real operator-(VT_Real a, VT_Real b) { return VT_Real::FromRaw(detail::P().sub(a.m_v, b.m_v)); }
// Both operands carry the scale, so one factor has to come out again: 1.5 x 2 is 15000 x 20000 /
// 10000 = 30000. The plain mul entry would leave the result 10000 times too large.
inline VT_Real operator*(VT_Real a, VT_Real b) { return VT_Real::FromRaw(detail::P().mulPrecision(a.m_v, b.m_v)); }
// A zero divisor is replaced by the smallest one, never passed on.
inline VT_Real operator/(VT_Real a, VT_Real b) {
  // Dividing 1 by 0 therefore acts as 1 / 0.0001 and gives 10000.
  return VT_Real::FromRaw(detail::P().divPrecision(a.m_v, b.m_v == 0 ? 1 : b.m_v));
}
// Operands of equal scale leave a remainder in that scale: 55000 and 20000 give 15000, so 5.5 % 2
// is 1.5.
inline VT_Real operator%(VT_Real a, VT_Real b) { return VT_Real::FromRaw(detail::P().mod(a.m_v, b.m_v)); }
inline VT_Real VT_Real::AddInt(VT_Real a, std::int64_t n) {
  // n is scaled first so that both terms match: 1.5 + 2 is 15000 + 20000 = 35000.
  return VT_Real::FromRaw(detail::P().add(a.m_v, detail::P().mul(n, PrecisionReciprocal)));
}
inline VT_Real VT_Real::SubInt(VT_Real a, std::int64_t n) {
  return VT_Real::FromRaw(detail::P().sub(a.m_v, detail::P().mul(n, PrecisionReciprocal)));
}
// With n unscaled the product keeps a single scale factor, so plain mul is right here: 15000 x 2 =
// 30000.
inline VT_Real VT_Real::MulInt(VT_Real a, std::int64_t n) { return VT_Real::FromRaw(detail::P().mul(a.m_v, n)); }
inline VT_Real VT_Real::DivInt(VT_Real a, std::int64_t n) {
  // A zero n becomes the integer 1 and returns a unchanged, unlike a zero VT_Real divisor, which
  // stands for 0.0001.
  return VT_Real::FromRaw(detail::P().div(a.m_v, n == 0 ? 1 : n));
}
inline VT_Real VT_Real::IntAdd(std::int64_t n, VT_Real a) {
  return VT_Real::FromRaw(detail::P().add(a.m_v, detail::P().mul(n, PrecisionReciprocal)));
}
inline VT_Real VT_Real::IntSub(std::int64_t n, VT_Real a) {
  // Subtraction does not commute, so the scaled integer goes first: 1 - 0.25 is 10000 - 2500 =
  // 7500.
  return VT_Real::FromRaw(detail::P().sub(detail::P().mul(n, PrecisionReciprocal), a.m_v));
}
inline VT_Real VT_Real::IntMul(std::int64_t n, VT_Real a) { return VT_Real::FromRaw(detail::P().mul(a.m_v, n)); }
inline VT_Real VT_Real::IntDiv(std::int64_t n, VT_Real a) {
  // The raw quotient needs the scale twice, once for n and once to offset the divisor's own: 1 / 4
  // is 100000000 / 40000 = 2500. Hence a separate primitive that takes n unscaled.
  return VT_Real::FromRaw(detail::P().divSpecial(n, a.m_v == 0 ? 1 : a.m_v));
}

// In these six tests a goes in raw and n unscaled; the primitive reconciles the scales. Scaling n
// beforehand would apply the factor twice.
inline bool VT_Real::EqInt(VT_Real a, std::int64_t n) { return detail::P().equal(a.m_v, n); }
inline bool VT_Real::NeInt(VT_Real a, std::int64_t n) { return detail::P().notEqual(a.m_v, n); }
inline bool VT_Real::LtInt(VT_Real a, std::int64_t n) { return detail::P().smaller(a.m_v, n); }
inline bool VT_Real::GtInt(VT_Real a, std::int64_t n) { return detail::P().larger(a.m_v, n); }
inline bool VT_Real::LeInt(VT_Real a, std::int64_t n) { return detail::P().smallerEqual(a.m_v, n); }
inline bool VT_Real::GeInt(VT_Real a, std::int64_t n) { return detail::P().largerEqual(a.m_v, n); }

}  // namespace VT_MathI
