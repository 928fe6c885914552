// The scalar functions of the fixed-point library (rounding, powers, roots,
// trigonometry and its inverses) and its geometry tests on VT_Vector3 points
// (horizontal plane x-z, y up). Every step is a VT_Real operation in the order
// written here, so each peer computes the same raw digits. Pure functions,
// any thread; only Swap, MaxLength and IntersectLineAndLine write arguments.
#pragma once

#include <array>
#include <cstdint>
#include <utility>

#include "fixedmath/VT_Real.h"

namespace VT_MathI {

class VT_Vector3;
class VT_Quaternion;

enum class MidpointRounding : std::int32_t { ToEven = 0, AwayFromZero = 1 };

class VT_MathLib {
 public:
  static constexpr std::array<std::int64_t, 19> QuickPowTable = [] {
    std::array<std::int64_t, 19> table{};
    table[0] = 1;
    for (std::size_t i = 1; i < table.size(); ++i) table[i] = table[i - 1] * 10;
    return table;
  }();

  static const VT_Real SinP1, SinP2, SinP3;
  static const VT_Real TanP1, TanP2, TanP3;
  static constexpr VT_Real ATAN_P1 = VT_Real::MakeDecimal(383, 2);
  static constexpr VT_Real ATAN2_P1 = VT_Real::MakeDecimal(465, 4);
  static constexpr VT_Real ATAN2_P2 = VT_Real::MakeDecimal(1593, 4);
  static constexpr VT_Real ATAN2_P3 = VT_Real::MakeDecimal(3276, 4);

  static VT_Real Abs(VT_Real x);
  static VT_Real Min(VT_Real val1, VT_Real val2) { return val1 <= val2 ? val1 : val2; }
  static VT_Real Max(VT_Real val1, VT_Real val2) { return val1 >= val2 ? val1 : val2; }
  // The bounds are not checked against each other: low wins when low > high.
  static VT_Real Clamp(VT_Real num, VT_Real low, VT_Real high);
  static VT_Real Square(VT_Real x) { return x * x; }
  static VT_Real SquareSum(VT_Real x, VT_Real y, VT_Real z) { return x * x + y * y + z * z; }
  template <class T>
  static void Swap(T& a, T& b) {
    T t = std::move(a);
    a = std::move(b);
    b = std::move(t);
  }
  static void Swap(VT_Real& a, VT_Real& b) { Swap<VT_Real>(a, b); }

  // Lower and Floor truncate toward zero; Ceil steps away from zero; the
  // to-even mode of Round truncates. Peers rely on these exact results.
  static std::int64_t Lower(VT_Real r);
  static std::int64_t Floor(VT_Real r);
  static std::int64_t Ceil(VT_Real r);
  static std::int64_t Round(VT_Real r, MidpointRounding mode);

  // Whole steps of the exponent: a fractional one counts as the next whole number.
  static VT_Real Pow(VT_Real a, VT_Real b);
  // The running square wraps in 32 bits and the product in 64, by definition.
  static std::int64_t Pow(std::int32_t a, std::int32_t b);
  static std::int64_t Pow10(std::int32_t power);

  static VT_Real DegToRad(const VT_Real& deg);
  static VT_Real RadToDeg(VT_Real rad);

  static VT_Real Sin(VT_Real x);
  static VT_Real Cos(VT_Real x);
  // Reduces only from HALF_PI up, and is 0 from TWO_PI up: Tan(-PI) is -217.
  static VT_Real Tan(VT_Real x);
  static VT_Real Cot(VT_Real x);
  static VT_Real ASin(VT_Real d);
  static VT_Real ACos(VT_Real x);
  static VT_Real ATan(VT_Real d);
  static VT_Real ACot(VT_Real x);
  static VT_Real ATan2(VT_Real y, VT_Real x);
  static VT_Real ATan2Appr(VT_Real y, VT_Real x);
  static VT_Real ATanDeg(VT_Real d);
  static VT_Real ATan2Deg(VT_Real y, VT_Real x);
  static VT_Real ATan2DegAppr(VT_Real y, VT_Real x);

  // Through single precision: about seven significant digits.
  static VT_Real Sqrt(VT_Real a);

  static bool InRange(const VT_Vector3& pos, const VT_Vector3& original, const VT_Vector3& size);
  static VT_Real GetAngle(VT_Real x1, VT_Real z1, VT_Real x2, VT_Real z2);
  static VT_Real GetDegree(VT_Real x1, VT_Real z1, VT_Real x2, VT_Real z2);
  static VT_Real GetAngleAppr(VT_Real x1, VT_Real z1, VT_Real x2, VT_Real z2);
  static VT_Real GetDegreeAppr(VT_Real x1, VT_Real z1, VT_Real x2, VT_Real z2);
  static VT_Vector3 RotateVector(const VT_Vector3& vec, VT_Real horizEulerAngle);
  static VT_Vector3 RotateVector(const VT_Vector3& vec, VT_Real x, VT_Real y, VT_Real z);
  static VT_Real GetDegreeCircleTangentToAxis(const VT_Vector3& point, const VT_Vector3& circleCenter,
                                              VT_Real circleRadius);
  static bool IntersectRectCircle(const VT_Vector3& rectCenter, const VT_Vector3& rectSize,
                                  const VT_Vector3& circleCenter, VT_Real circleRadius);
  static VT_Vector3 MinDistanceToRect(const VT_Vector3& point, const VT_Vector3& rectCenter,
                                      const VT_Vector3& rectExtent);
  static bool IntersectRectSector(const VT_Vector3& rectCenter, const VT_Vector3& rectSize,
                                  const VT_Vector3& sectorCenter, const VT_Vector3& sectorDir, VT_Real sectorAngle);
  static bool IntersectRectLine(const VT_Vector3& rectCenter, const VT_Vector3& rectExtent,
                                const VT_Vector3& linePt1, const VT_Vector3& linePt2);
  // Areas whose product is below 0.0001 in magnitude count as no crossing.
  static bool IntersectLineAndLine(const VT_Vector3& a, const VT_Vector3& b, const VT_Vector3& c,
                                   const VT_Vector3& d, VT_Real& t);
  static VT_Real Signed2DTriangleArea(const VT_Vector3& a, const VT_Vector3& b, const VT_Vector3& c);
  static bool IntersectCircleLine(const VT_Vector3& center, VT_Real radius, const VT_Vector3& a,
                                  const VT_Vector3& b);
  static VT_Vector3 ClosestPointToLine(const VT_Vector3& c, const VT_Vector3& a, const VT_Vector3& b);
  static VT_Vector3 NodeToParentSpace(const VT_Vector3& posInNode, const VT_Quaternion& nodeRotation,
                                      const VT_Vector3& nodeScale, const VT_Vector3& nodePos);
  static VT_Vector3 ParentToNodeSpace(const VT_Vector3& posInParent, const VT_Vector3& nodeOrigin,
                                      const VT_Quaternion& nodeRotation, const VT_Vector3& nodeScale);
  static void MaxLength(VT_Vector3& vec, VT_Real maxLength);
};

}  // namespace VT_MathI
