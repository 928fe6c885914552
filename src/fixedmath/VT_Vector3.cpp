#include "fixedmath/VT_Vector3.h"

#include "fixedmath/VT_MathLib.h"
#include "fixedmath/VT_Vector4.h"
#include "fixedmath/detail/ComponentOps.h"
#include "platform/native/NativeLibrary.h"

namespace VT_MathI {
namespace {

using SquareLengthFn = float (*)(std::int64_t, std::int64_t, std::int64_t);

SquareLengthFn NativeSquareLength() {
  static const auto fn =
      reinterpret_cast<SquareLengthFn>(platform::native::FindEntry(VT_Vector3::DLLNAME, "Vector3SquareLength"));
  return fn;
}

}  // namespace

VT_Vector3::VT_Vector3(const VT_Vector4& v) : x(v.x), y(v.y), z(v.z) {}

bool VT_Vector3::ApproximateEqual(const VT_Vector3& b, VT_Real accuracy) const {
  auto close = [accuracy](VT_Real p, VT_Real q) { return VT_MathLib::Max(p, q) - VT_MathLib::Min(p, q) < accuracy; };
  return close(x, b.x) && close(y, b.y) && close(z, b.z);
}

std::string VT_Vector3::ToString() const {
  return "[x=" + x.ToString() + ",y=" + y.ToString() + ",z=" + z.ToString() + "]";
}

VT_Real VT_Vector3::SquareLength() const { return VT_Real(NativeSquareLength()(x.Raw(), y.Raw(), z.Raw())); }

VT_Real VT_Vector3::Length() const { return VT_MathLib::Sqrt(SquareLength()); }

VT_Real VT_Vector3::NormalizeRetLength() {
  const VT_Real l = Length();
  if (l > 0) {
    x = x / l;
    y = y / l;
    z = z / l;
  } else {
    *this = ZERO;
  }
  return l;
}

VT_Vector3 VT_Vector3::Normalize() {
  NormalizeRetLength();
  return *this;
}

VT_Vector3 VT_Vector3::ProjectToLine(const VT_Vector3& a, const VT_Vector3& b) const {
  VT_Vector3 d = b - a;
  d.Normalize();
  const VT_Vector3 v = *this - a;
  return a + d * v.Dot(d);
}

VT_Vector3 VT_Vector3::Perpendicular() const {
  VT_Vector3 p = Cross(UNIT_X);
  if (p.SquareLength() == 0) p = Cross(UNIT_Y);
  return p.Normalize();
}

VT_Real VT_Vector3::GetAngle(const VT_Vector3& other) const {
  VT_Vector3 a = *this;
  a.Normalize();
  VT_Vector3 b = other;
  b.Normalize();
  const VT_Vector3 c = a.Cross(b);
  return VT_MathLib::ATan2(c.Length(), a.Dot(b));
}

void VT_Vector3::Inverse() { detail::EachComponent(*this, detail::OneOver); }
VT_Vector3 VT_Vector3::InverseCopy() const {
  VT_Vector3 v = *this;
  v.Inverse();
  return v;
}
void VT_Vector3::Sqrt() { detail::EachComponent(*this, VT_MathLib::Sqrt); }
void VT_Vector3::InvSqrt() { detail::EachComponent(*this, detail::InvSqrt); }
void VT_Vector3::Abs() { detail::EachComponent(*this, VT_MathLib::Abs); }
void VT_Vector3::Saturate() {
  detail::EachComponent(*this, detail::AtMostOne);
  detail::EachComponent(*this, detail::AtLeastZero);
}
void VT_Vector3::ClampZero() { detail::EachComponent(*this, detail::AtLeastZero); }
void VT_Vector3::ClampOne() { detail::EachComponent(*this, detail::AtMostOne); }

void VT_Vector3::MakeFloor(const VT_Vector3& cmp) {
  if (cmp.x < x) x = cmp.x;
  if (cmp.y < y) y = cmp.y;
  if (cmp.z < z) z = cmp.z;
}

void VT_Vector3::MakeCeil(const VT_Vector3& cmp) {
  if (cmp.x > x) x = cmp.x;
  if (cmp.y > y) y = cmp.y;
  if (cmp.z > z) z = cmp.z;
}

VT_Vector3 VT_Vector3::Lerp(const VT_Vector3& a, const VT_Vector3& b, VT_Real t) {
  t = VT_MathLib::Clamp(t, VT_Real::ZERO, VT_Real::ONE);
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

VT_Vector3 VT_Vector3::LerpUnclamped(const VT_Vector3& a, const VT_Vector3& b, float t) {
  const VT_Real r(t);
  return {a.x + (b.x - a.x) * r, a.y + (b.y - a.y) * r, a.z + (b.z - a.z) * r};
}

VT_Vector3 VT_Vector3::Min(const VT_Vector3& lhs, const VT_Vector3& rhs) {
  return {VT_MathLib::Min(lhs.x, rhs.x), VT_MathLib::Min(lhs.y, rhs.y), VT_MathLib::Min(lhs.z, rhs.z)};
}

VT_Vector3 VT_Vector3::Max(const VT_Vector3& lhs, const VT_Vector3& rhs) {
  return {VT_MathLib::Max(lhs.x, rhs.x), VT_MathLib::Max(lhs.y, rhs.y), VT_MathLib::Max(lhs.z, rhs.z)};
}

}  // namespace VT_MathI
