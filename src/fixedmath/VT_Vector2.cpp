#include "fixedmath/VT_Vector2.h"

#include "fixedmath/VT_MathLib.h"
#include "fixedmath/detail/ComponentOps.h"

namespace VT_MathI {

std::string VT_Vector2::ToString() const { return "[x=" + x.ToString() + ",y=" + y.ToString() + "]"; }

VT_Real VT_Vector2::Length() const { return VT_MathLib::Sqrt(x * x + y * y); }

VT_Real VT_Vector2::NormalizeRetLength() {
  const VT_Real l = Length();
  if (l > 0) {
    x = x / l;
    y = y / l;
  }
  return l;
}

VT_Vector2 VT_Vector2::NormalizedCopy() const {
  VT_Vector2 v = *this;
  v.Normalize();
  return v;
}

VT_Vector2 VT_Vector2::ProjectOnLine(const VT_Vector2& a, const VT_Vector2& b) const {
  VT_Vector2 d = b - a;
  d.Normalize();
  const VT_Vector2 v = *this - a;
  return a + d * v.Dot(d);
}

void VT_Vector2::Inverse() { detail::EachComponent(*this, detail::OneOver); }
void VT_Vector2::Sqrt() { detail::EachComponent(*this, VT_MathLib::Sqrt); }
void VT_Vector2::InvSqrt() { detail::EachComponent(*this, detail::InvSqrt); }
void VT_Vector2::Abs() { detail::EachComponent(*this, VT_MathLib::Abs); }
void VT_Vector2::Saturate() {
  detail::EachComponent(*this, detail::AtMostOne);
  detail::EachComponent(*this, detail::AtLeastZero);
}
void VT_Vector2::ClampZero() { detail::EachComponent(*this, detail::AtLeastZero); }
void VT_Vector2::ClampOne() { detail::EachComponent(*this, detail::AtMostOne); }

}  // namespace VT_MathI
