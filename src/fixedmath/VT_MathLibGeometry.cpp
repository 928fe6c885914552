// The geometry tests of VT_MathLib, in the horizontal plane x-z unless a test
// says x-y or measures squared 3D lengths.
#include "fixedmath/VT_MathDef.h"
#include "fixedmath/VT_MathLib.h"
#include "fixedmath/VT_Quaternion.h"
#include "fixedmath/VT_Vector3.h"

namespace VT_MathI {
namespace {

using D = VT_MathDef;
using L = VT_MathLib;
constexpr VT_Real kTwo = detail::WholeReal(2);

// Brings a difference of two directions back into [-half, half].
VT_Real WrapTurn(VT_Real d, VT_Real half, VT_Real negHalf, VT_Real period) {
  // Takes off at most one period: 340 degrees becomes -20. That suffices while both directions lie
  // in [-half, half]; a difference of exactly half stays.
  if (d > half) return d - period;
  if (d < negHalf) return d + period;
  return d;
}

VT_Real OutsideExtent(VT_Real p, VT_Real center, VT_Real extent) {
  // The result is a signed gap on one axis, zero inside or on the face: centre 0, extent 3 and p =
  // -5 give -2.
  const VT_Real d = p - center;
  VT_Real m = L::Max(L::Abs(d) - extent, VT_Real::ZERO);
  if (m > 0 && d < 0) m = -m;
  return m;
}

}  // namespace

bool VT_MathLib::InRange(const VT_Vector3& pos, const VT_Vector3& original, const VT_Vector3& size) {
  // Here original is the lowest corner, not the centre as in the rectangle tests below, and both
  // ends are included.
  auto within = [](VT_Real p, VT_Real o, VT_Real s) { return o <= p && p <= o + s; };
  return within(pos.x, original.x, size.x) && within(pos.y, original.y, size.y) &&
         within(pos.z, original.z, size.z);
}

VT_Real VT_MathLib::GetAngle(VT_Real x1, VT_Real z1, VT_Real x2, VT_Real z2) {
  // The second direction is subtracted from the first, with angles running from x toward z: (1, 0)
  // against (0, 1) gives -HALF_PI.
  return WrapTurn(ATan2(z1, x1) - ATan2(z2, x2), D::PI, D::N_PI, D::TWO_PI);
}

VT_Real VT_MathLib::GetDegree(VT_Real x1, VT_Real z1, VT_Real x2, VT_Real z2) {
  return WrapTurn(ATan2Deg(z1, x1) - ATan2Deg(z2, x2), D::DEG_180, D::N_DEG_180, D::DEG_360);
}

VT_Real VT_MathLib::GetAngleAppr(VT_Real x1, VT_Real z1, VT_Real x2, VT_Real z2) {
  return WrapTurn(ATan2Appr(z1, x1) - ATan2Appr(z2, x2), D::PI, D::N_PI, D::TWO_PI);
}

VT_Real VT_MathLib::GetDegreeAppr(VT_Real x1, VT_Real z1, VT_Real x2, VT_Real z2) {
  return WrapTurn(VT_Real::DegreeAppr(z1, x1) - VT_Real::DegreeAppr(z2, x2), D::DEG_180, D::N_DEG_180, D::DEG_360);
}

VT_Vector3 VT_MathLib::RotateVector(const VT_Vector3& vec, VT_Real horizEulerAngle) {
  return RotateVector(vec, VT_Real::ZERO, horizEulerAngle, VT_Real::ZERO);
}

VT_Vector3 VT_MathLib::RotateVector(const VT_Vector3& vec, VT_Real x, VT_Real y, VT_Real z) {
  VT_Quaternion q;
  q.FromEulerAngle(x, y, z);
  return q.RotateVec3(vec);
}

VT_Real VT_MathLib::GetDegreeCircleTangentToAxis(const VT_Vector3& point, const VT_Vector3& circleCenter,
                                                 VT_Real circleRadius) {
  // At least 0.01, so that a point at the centre divides by something.
  const VT_Real l = Max((circleCenter - point).Length(), VT_Real::CENTI_1);
  // Half the angle the circle fills as seen from point: radius 1 at distance 2 gives about 30
  // degrees. Once the radius reaches l, ASin holds the result at a quarter turn.
  return RadToDeg(ASin(circleRadius / l));
}

VT_Vector3 VT_MathLib::MinDistanceToRect(const VT_Vector3& point, const VT_Vector3& rectCenter,
                                         const VT_Vector3& rectExtent) {
  return {OutsideExtent(point.x, rectCenter.x, rectExtent.x), OutsideExtent(point.y, rectCenter.y, rectExtent.y),
          OutsideExtent(point.z, rectCenter.z, rectExtent.z)};
}

bool VT_MathLib::IntersectRectCircle(const VT_Vector3& rectCenter, const VT_Vector3& rectSize,
                                     const VT_Vector3& circleCenter, VT_Real circleRadius) {
  // The full size is halved to an extent. The gap keeps its y part, so a circle higher above the
  // box than its radius misses; touching counts as a hit.
  const VT_Vector3 v = MinDistanceToRect(circleCenter, rectCenter, rectSize / kTwo);
  return v.SquareLength() <= circleRadius * circleRadius;
}

bool VT_MathLib::IntersectRectLine(const VT_Vector3& rectCenter, const VT_Vector3& rectExtent,
                                   const VT_Vector3& linePt1, const VT_Vector3& linePt2) {
  // The caller passes half sizes here, not the full size. m becomes the segment's midpoint
  // relative to the box and h its half vector, for a separating-axis test on x, z and the
  // segment's normal.
  VT_Vector3 m = (linePt1 + linePt2) / kTwo;
  const VT_Vector3 h = linePt2 - m;
  m = m - rectCenter;
  VT_Real ax = Abs(h.x);
  if (Abs(m.x) > rectExtent.x + ax) return false;
  VT_Real az = Abs(h.z);
  if (Abs(m.z) > rectExtent.z + az) return false;
  // One raw unit of slack keeps a segment along an axis from failing on rounding.
  ax = ax + VT_Real::Precision;
  az = az + VT_Real::Precision;
  // The normal catches misses near a corner: extents 1 and 1 with m = (1.5, 1.5) and h = (1, -1)
  // pass both axis checks, but 3 > 2 rejects them.
  return !(Abs(m.z * h.x - m.x * h.z) > rectExtent.x * az + rectExtent.z * ax);
}

bool VT_MathLib::IntersectRectSector(const VT_Vector3& rectCenter, const VT_Vector3& rectSize,
                                     const VT_Vector3& sectorCenter, const VT_Vector3& sectorDir,
                                     VT_Real sectorAngle) {
  const VT_Vector3 half = rectSize / kTwo;
  // Vector from the sector's centre to the nearest point of the box, compared with the length of
  // sectorDir as radius. With the centre inside the box it is zero; the angle check may then fail,
  // but the edge tests start inside the box and hit.
  const VT_Vector3 w = -MinDistanceToRect(sectorCenter, rectCenter, half);
  if (w.SquareLength() > sectorDir.SquareLength()) return false;
  const VT_Real halfAngle = sectorAngle / 2;
  if (Abs(GetDegree(w.x, w.z, sectorDir.x, sectorDir.z)) <= halfAngle) return true;
  // The box may still cross one of the sector's two edges.
  VT_Quaternion q;
  q.FromEulerAngle(VT_Real::ZERO, halfAngle, VT_Real::ZERO);
  const VT_Vector3 e1 = q.RotateVec3(sectorDir);
  if (IntersectRectLine(rectCenter, half, sectorCenter, sectorCenter + e1)) return true;
  q.Inverse();
  const VT_Vector3 e2 = q.RotateVec3(sectorDir);
  return IntersectRectLine(rectCenter, half, sectorCenter, sectorCenter + e2);
}

VT_Real VT_MathLib::Signed2DTriangleArea(const VT_Vector3& a, const VT_Vector3& b, const VT_Vector3& c) {
  // Twice the signed area in x-y, positive when a, b, c run counter-clockwise. It is not halved,
  // as IntersectLineAndLine needs only signs and ratios.
  return (a.x - c.x) * (b.y - c.y) - (a.y - c.y) * (b.x - c.x);
}

bool VT_MathLib::IntersectLineAndLine(const VT_Vector3& a, const VT_Vector3& b, const VT_Vector3& c,
                                      const VT_Vector3& d, VT_Real& t) {
  const VT_Real a1 = Signed2DTriangleArea(a, b, d);
  const VT_Real a2 = Signed2DTriangleArea(a, b, c);
  // c and d must lie on opposite sides of the line through a and b. Neither early return writes t.
  if (!(a1 * a2 < 0)) return false;
  const VT_Real a3 = Signed2DTriangleArea(c, d, a);
  // a4 is the value for c, d, b, derived from the other three. For a = (0, 0), b = (4, 0), c = (1,
  // -1), d = (1, 1), a3 = 2 and a4 = -6 give t = 0.25, the fraction along a-b.
  const VT_Real a4 = a3 + a2 - a1;
  if (!(a3 * a4 < 0)) return false;
  t = a3 / (a3 - a4);
  return true;
}

VT_Vector3 VT_MathLib::ClosestPointToLine(const VT_Vector3& c, const VT_Vector3& a, const VT_Vector3& b) {
  const VT_Vector3 ab = b - a;
  const VT_Real t = (c - a).Dot(ab);
  // A zero-length segment has t = 0 and returns here, which keeps a zero n out of the division
  // below.
  if (t <= 0) return a;
  const VT_Real n = ab.Dot(ab);
  if (t >= n) return b;
  return a + ab * (t / n);
}

bool VT_MathLib::IntersectCircleLine(const VT_Vector3& center, VT_Real radius, const VT_Vector3& a,
                                     const VT_Vector3& b) {
  const VT_Vector3 p = ClosestPointToLine(center, a, b);
  return (p - center).SquareLength() <= radius * radius;
}

VT_Vector3 VT_MathLib::NodeToParentSpace(const VT_Vector3& posInNode, const VT_Quaternion& nodeRotation,
                                         const VT_Vector3& nodeScale, const VT_Vector3& nodePos) {
  const VT_Vector3 p = nodeRotation * posInNode;
  return p * nodeScale + nodePos;
}

VT_Vector3 VT_MathLib::ParentToNodeSpace(const VT_Vector3& posInParent, const VT_Vector3& nodeOrigin,
                                         const VT_Quaternion& nodeRotation, const VT_Vector3& nodeScale) {
  // Undoes NodeToParentSpace in reverse order, so each component of nodeScale must be non-zero.
  const VT_Vector3 d = (posInParent - nodeOrigin) / nodeScale;
  return nodeRotation.InverseCopy() * d;
}

void VT_MathLib::MaxLength(VT_Vector3& vec, VT_Real maxLength) {
  const VT_Real s = vec.SquareLength();
  if (!(s > maxLength * maxLength)) return;
  const VT_Real l = Sqrt(s);
  // The test covers a tiny s whose root comes out as zero.
  const VT_Real k = l > 0 ? maxLength / l : VT_Real::ZERO;
  vec = vec * k;
}

}  // namespace VT_MathI
