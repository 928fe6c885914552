#include "fixedmath/VT_Real.h"

#include <charconv>

#include "platform/native/NativeLibrary.h"

namespace VT_MathI {
namespace {

using I64 = std::int64_t;

// The entry points of "common", looked up by name once and kept.
struct Primitives {
  I64 (*add)(I64, I64);
  I64 (*sub)(I64, I64);
  I64 (*mod)(I64, I64);
  I64 (*mul)(I64, I64);
  I64 (*div)(I64, I64);
  double (*divDouble)(I64, I64);
  I64 (*divSpecial)(I64, I64);
  I64 (*mulFloat)(float, I64);
  I64 (*mulDouble)(double, I64);
  I64 (*mulPrecision)(I64, I64);
  I64 (*divPrecision)(I64, I64);
  bool (*larger)(I64, I64);
  bool (*smaller)(I64, I64);
  bool (*largerEqual)(I64, I64);
  bool (*smallerEqual)(I64, I64);
  bool (*equal)(I64, I64);
  bool (*notEqual)(I64, I64);
  I64 (*degreeAppr)(I64, I64);
};

template <class Fn>
void Bind(Fn& fn, std::string_view name) {
  fn = reinterpret_cast<Fn>(platform::native::FindEntry(VT_Real::DLLNAME, name));
}

const Primitives& P() {
  static const Primitives p = [] {
    Primitives q{};
    Bind(q.add, "RealAddInt64Int64");
    Bind(q.sub, "RealSubInt64Int64");
    Bind(q.mod, "RealModInt64Int64");
    Bind(q.mul, "RealMulInt64Int64");
    Bind(q.div, "RealDivInt64Int64");
    Bind(q.divDouble, "RealDivInt64Int64_Double");
    Bind(q.divSpecial, "RealDivInt64Special");
    Bind(q.mulFloat, "RealMulFloatInt64");
    Bind(q.mulDouble, "RealMulDoubleInt64");
    Bind(q.mulPrecision, "RealMulWithPrecisionReciprocalInt64Int64");
    Bind(q.divPrecision, "RealDivWithPrecisionReciprocalInt64Int64");
    Bind(q.larger, "RealLargerWithPrecisionReciprocalInt64Int64");
    Bind(q.smaller, "RealSmallerWithPrecisionReciprocalInt64Int64");
    Bind(q.largerEqual, "RealLargerEqualWithPrecisionReciprocalInt64Int64");
    Bind(q.smallerEqual, "RealSmallerEqualWithPrecisionReciprocalInt64Int64");
    Bind(q.equal, "RealEqualWithPrecisionReciprocalInt64Int64");
    Bind(q.notEqual, "RealNotEqualWithPrecisionReciprocalInt64Int64");
    Bind(q.degreeAppr, "RealDegreeAppr");
    return q;
  }();
  return p;
}

constexpr I64 kScale = VT_Real::PrecisionReciprocal;

}  // namespace

VT_Real::VT_Real(std::int64_t v) : m_v(P().mul(v, kScale)) {}
VT_Real::VT_Real(Reciprocal n) : m_v(P().div(kScale, n.m_Value)) {}
VT_Real::VT_Real(float v) : m_v(P().mulFloat(v, kScale)) {}
VT_Real::VT_Real(double v) : m_v(P().mulDouble(v, kScale)) {}

VT_Real::operator float() const { return static_cast<float>(P().divDouble(m_v, kScale)); }
VT_Real::operator double() const { return P().divDouble(m_v, kScale); }
VT_Real::operator std::int64_t() const { return P().div(m_v, kScale); }
VT_Real::operator std::int32_t() const {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(P().div(m_v, kScale))));
}

VT_Real VT_Real::Lerp(VT_Real a, VT_Real b, VT_Real t) {
  if (t.m_v < 0) t = ZERO;
  if (t.m_v > ONE.m_v) t = ONE;
  return VT_Real::FromRaw(P().add(a.m_v, P().mulPrecision(P().sub(b.m_v, a.m_v), t.m_v)));
}

VT_Real VT_Real::Abs(VT_Real x) { return x.m_v < 0 ? -x : x; }

VT_Real VT_Real::DegreeAppr(VT_Real y, VT_Real x) { return VT_Real::FromRaw(P().degreeAppr(y.m_v, x.m_v)); }

std::string VT_Real::ToString() const {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, static_cast<float>(*this));
  return std::string(buf, r.ptr);
}

VT_Real& VT_Real::operator++() {
  m_v = P().add(m_v, kScale);
  return *this;
}
VT_Real& VT_Real::operator--() {
  m_v = P().sub(m_v, kScale);
  return *this;
}
VT_Real VT_Real::operator-() const { return VT_Real::FromRaw(P().mul(m_v, -1)); }

VT_Real operator+(VT_Real a, VT_Real b) { return VT_Real::FromRaw(P().add(a.m_v, b.m_v)); }
VT_Real operator-(VT_Real a, VT_Real b) { return VT_Real::FromRaw(P().sub(a.m_v, b.m_v)); }
VT_Real operator*(VT_Real a, VT_Real b) { return VT_Real::FromRaw(P().mulPrecision(a.m_v, b.m_v)); }
// A zero divisor is replaced by the smallest one, never passed on.
VT_Real operator/(VT_Real a, VT_Real b) { return VT_Real::FromRaw(P().divPrecision(a.m_v, b.m_v == 0 ? 1 : b.m_v)); }
VT_Real operator%(VT_Real a, VT_Real b) { return VT_Real::FromRaw(P().mod(a.m_v, b.m_v)); }
VT_Real VT_Real::AddInt(VT_Real a, std::int64_t n) { return VT_Real::FromRaw(P().add(a.m_v, P().mul(n, kScale))); }
VT_Real VT_Real::SubInt(VT_Real a, std::int64_t n) { return VT_Real::FromRaw(P().sub(a.m_v, P().mul(n, kScale))); }
VT_Real VT_Real::MulInt(VT_Real a, std::int64_t n) { return VT_Real::FromRaw(P().mul(a.m_v, n)); }
VT_Real VT_Real::DivInt(VT_Real a, std::int64_t n) { return VT_Real::FromRaw(P().div(a.m_v, n == 0 ? 1 : n)); }
VT_Real VT_Real::IntAdd(std::int64_t n, VT_Real a) { return VT_Real::FromRaw(P().add(a.m_v, P().mul(n, kScale))); }
VT_Real VT_Real::IntSub(std::int64_t n, VT_Real a) { return VT_Real::FromRaw(P().sub(P().mul(n, kScale), a.m_v)); }
VT_Real VT_Real::IntMul(std::int64_t n, VT_Real a) { return VT_Real::FromRaw(P().mul(a.m_v, n)); }
VT_Real VT_Real::IntDiv(std::int64_t n, VT_Real a) { return VT_Real::FromRaw(P().divSpecial(n, a.m_v == 0 ? 1 : a.m_v)); }

bool VT_Real::EqInt(VT_Real a, std::int64_t n) { return P().equal(a.m_v, n); }
bool VT_Real::NeInt(VT_Real a, std::int64_t n) { return P().notEqual(a.m_v, n); }
bool VT_Real::LtInt(VT_Real a, std::int64_t n) { return P().smaller(a.m_v, n); }
bool VT_Real::GtInt(VT_Real a, std::int64_t n) { return P().larger(a.m_v, n); }
bool VT_Real::LeInt(VT_Real a, std::int64_t n) { return P().smallerEqual(a.m_v, n); }
bool VT_Real::GeInt(VT_Real a, std::int64_t n) { return P().largerEqual(a.m_v, n); }

}  // namespace VT_MathI
