/*
 * Connects the number type to its native arithmetic and defines the conversions that need it. The
 * global table pointer starts at a set of binders; the first call through one loads the native
 * entries, publishes their table and forwards its arguments there. Conversions, Lerp and Abs then
 * work on raw values scaled by 10000.
 */
#include "fixedmath/VT_Real.h"

#include <charconv>

#include "platform/native/NativeLibrary.h"

namespace VT_MathI {
namespace detail {
namespace {

// The cast is unchecked, so each name must be paired with a member of that entry's exact
// signature.
template <class Fn>
void Bind(Fn& fn, std::string_view name) {
  fn = reinterpret_cast<Fn>(platform::native::FindEntry(VT_Real::DLLNAME, name));
}

const Primitives& Load() {
  // A function-local static is initialised once even when several threads arrive together, and the
  // table is constant afterwards.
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

// Until the table is bound, each entry binds it and forwards the call.
template <auto Entry, class R, class... A>
R BindAndCall(A... a) {
  // Calls through the table just returned, not through the global pointer, so a binder cannot
  // re-enter itself.
  return (BindPrimitives().*Entry)(a...);
}

using I64 = std::int64_t;
template <auto Entry>
constexpr auto kIntBinder = &BindAndCall<Entry, I64, I64, I64>;
template <auto Entry>
constexpr auto kTestBinder = &BindAndCall<Entry, bool, I64, I64>;

// Filled by position: the order must follow the members of Primitives, and neighbours of equal
// type would swap without a compile error.
constexpr Primitives kBinders = {
    kIntBinder<&Primitives::add>,
    kIntBinder<&Primitives::sub>,
    kIntBinder<&Primitives::mod>,
    kIntBinder<&Primitives::mul>,
    kIntBinder<&Primitives::div>,
    &BindAndCall<&Primitives::divDouble, double, I64, I64>,
    kIntBinder<&Primitives::divSpecial>,
    &BindAndCall<&Primitives::mulFloat, I64, float, I64>,
    &BindAndCall<&Primitives::mulDouble, I64, double, I64>,
    kIntBinder<&Primitives::mulPrecision>,
    kIntBinder<&Primitives::divPrecision>,
    kTestBinder<&Primitives::larger>,
    kTestBinder<&Primitives::smaller>,
    kTestBinder<&Primitives::largerEqual>,
    kTestBinder<&Primitives::smallerEqual>,
    kTestBinder<&Primitives::equal>,
    kTestBinder<&Primitives::notEqual>,
    kIntBinder<&Primitives::degreeAppr>,
};

}  // namespace

// Set at compile time, so arithmetic in another file's static initialisers already finds a usable
// table.
constinit std::atomic<const Primitives*> g_primitives{&kBinders};

const Primitives& BindPrimitives() {
  const Primitives& p = Load();
  // The release order publishes the filled table with the pointer; racing first calls store the
  // same address.
  g_primitives.store(&p, std::memory_order_release);
  return p;
}

}  // namespace detail

namespace {

using detail::P;
using I64 = std::int64_t;
constexpr I64 kScale = VT_Real::PrecisionReciprocal;

}  // namespace

VT_Real::VT_Real(std::int64_t v) : m_v(P().mul(v, kScale)) {}
// Reciprocal 4 gives 10000 / 4 = raw 2500, which is 0.25.
VT_Real::VT_Real(Reciprocal n) : m_v(P().div(kScale, n.m_Value)) {}
VT_Real::VT_Real(float v) : m_v(P().mulFloat(v, kScale)) {}
VT_Real::VT_Real(double v) : m_v(P().mulDouble(v, kScale)) {}

VT_Real::operator float() const { return static_cast<float>(P().divDouble(m_v, kScale)); }
VT_Real::operator double() const { return P().divDouble(m_v, kScale); }
VT_Real::operator std::int64_t() const { return P().div(m_v, kScale); }
// Keeps the low 32 bits of the whole part: 4294967301 becomes 5.
VT_Real::operator std::int32_t() const {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(P().div(m_v, kScale))));
}

VT_Real VT_Real::Lerp(VT_Real a, VT_Real b, VT_Real t) {
  // Clamping t to 0 to 1 keeps the result between a and b. From 1 to 3 at 0.25: 10000 + 5000 = raw
  // 15000, or 1.5.
  if (t.m_v < 0) t = ZERO;
  if (t.m_v > ONE.m_v) t = ONE;
  return VT_Real::FromRaw(P().add(a.m_v, P().mulPrecision(P().sub(b.m_v, a.m_v), t.m_v)));
}

VT_Real VT_Real::Abs(VT_Real x) { return x.m_v < 0 ? -x : x; }

VT_Real VT_Real::DegreeAppr(VT_Real y, VT_Real x) { return VT_Real::FromRaw(P().degreeAppr(y.m_v, x.m_v)); }

std::string VT_Real::ToString() const {
  char buf[32];
  // The shortest float text fits in 32 bytes, so no error check is needed. Digits beyond float
  // precision are lost: 123456.7891 prints as 123456.79.
  auto r = std::to_chars(buf, buf + sizeof buf, static_cast<float>(*this));
  return std::string(buf, r.ptr);
}

}  // namespace VT_MathI
