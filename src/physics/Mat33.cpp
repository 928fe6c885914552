/*
 * Solves and inverts small systems of column vectors through the determinant; a determinant of
 * exactly 0 stays 0 as the scale factor, so a singular matrix yields zeros rather than a division
 * by zero.
 */
#include "physics/Mat33.h"

namespace physics {

Vec3 Mat33::Solve33(Vec3 b) const {
  float det = Dot(ex, Cross(ey, ez));
  if (det != 0.0f) det = 1.0f / det;
  return {det * Dot(b, Cross(ey, ez)), det * Dot(ex, Cross(b, ez)), det * Dot(ex, Cross(ey, b))};
}

// Works on the upper-left 2x2 block alone: columns (2, 0) and (0, 4) with b = (2, 4) have
// determinant 8 and give (1, 1).
Vector2 Mat33::Solve22(Vector2 b) const {
  const float a11 = ex.x, a12 = ey.x, a21 = ex.y, a22 = ey.y;
  float det = a11 * a22 - a12 * a21;
  if (det != 0.0f) det = 1.0f / det;
  return {det * (a22 * b.x - a12 * b.y), det * (a11 * b.y - a21 * b.x)};
}

void Mat33::GetInverse22(Mat33& M) const {
  const float a = ex.x, b = ey.x, c = ex.y, d = ey.y;
  float det = a * d - b * c;
  if (det != 0.0f) det = 1.0f / det;
  M.ex = {det * d, -det * c, 0.0f};
  M.ey = {-det * b, det * a, 0.0f};
  M.ez = {0.0f, 0.0f, 0.0f};
}

// The cofactors come from the upper triangle and are mirrored, so the result is the inverse only
// for a symmetric matrix.
void Mat33::GetSymInverse33(Mat33& M) const {
  float det = Dot(ex, Cross(ey, ez));
  if (det != 0.0f) det = 1.0f / det;
  const float a11 = ex.x, a12 = ey.x, a13 = ez.x;
  const float a22 = ey.y, a23 = ez.y;
  const float a33 = ez.z;
  M.ex.x = det * (a22 * a33 - a23 * a23);
  M.ex.y = det * (a13 * a23 - a12 * a33);
  M.ex.z = det * (a12 * a23 - a13 * a22);
  M.ey.x = M.ex.y;
  M.ey.y = det * (a11 * a33 - a13 * a13);
  M.ey.z = det * (a13 * a12 - a11 * a23);
  M.ez.x = M.ex.z;
  M.ez.y = M.ey.z;
  M.ez.z = det * (a11 * a22 - a12 * a12);
}

}  // namespace physics
