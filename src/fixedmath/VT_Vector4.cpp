#include "fixedmath/VT_Vector4.h"

#include "fixedmath/VT_MathLib.h"
#include "fixedmath/detail/ComponentOps.h"

namespace VT_MathI {

std::string VT_Vector4::ToString() const {
  return "[x=" + x.ToString() + ",y=" + y.ToString() + ",z=" + z.ToString() + ",w=" + w.ToString() + "]";
}

VT_Real VT_Vector4::Length() const { return VT_MathLib::Sqrt(SquareLength()); }

VT_Vector4 VT_Vector4::NormalizedCopy() const {
  VT_Vector4 v = *this;
  v.Normalize();
  return v;
}

VT_Real VT_Vector4::NormalizeRetLength() {
  const VT_Real l = Length();
  if (l > 0) *this = *this / l;
  return l;
}

void VT_Vector4::Inverse() { detail::EachComponent(*this, detail::OneOver); }
void VT_Vector4::Sqrt() { detail::EachComponent(*this, VT_MathLib::Sqrt); }
void VT_Vector4::InvSqrt() { detail::EachComponent(*this, detail::InvSqrt); }
void VT_Vector4::Abs() { detail::EachComponent(*this, VT_MathLib::Abs); }
void VT_Vector4::ClampZero() { detail::EachComponent(*this, detail::AtLeastZero); }
void VT_Vector4::ClampOne() { detail::EachComponent(*this, detail::AtMostOne); }
void VT_Vector4::Saturate() {
  detail::EachComponent(*this, detail::AtMostOne);
  detail::EachComponent(*this, detail::AtLeastZero);
}

}  // namespace VT_MathI
