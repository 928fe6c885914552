/*
 * Builds convex polygons and answers geometric queries on them. Set and SetAsBox fill the
 * vertices, normals, centroid and m_count together, and the queries rely on these agreeing:
 * counter-clockwise order, with normal i belonging to the edge from vertex i to the next. Point
 * and ray tests move their input into the local frame, while the bounding box moves the vertices
 * out to world space. Only the first m_count array slots are meaningful.
 */
#include "physics/PolygonShape.h"

#include <cmath>

#include "physics/Math.h"

namespace physics {
namespace {

constexpr float kOneThird = 0.33333334f;
constexpr float kOneTwelfth = 0.083333336f;

// Averages the centroids of a triangle fan around vs[0], weighted by signed area. Working relative
// to vs[0] keeps the products small for polygons far from the origin. The area must not be 0. For
// the unit square, two triangles of area 0.5 centred at (2/3, 1/3) and (1/3, 2/3) give (0.5, 0.5).
Vector2 ComputeCentroid(const Vector2* vs, int count) {
  Vector2 c;
  float area = 0.0f;
  const Vector2 s = vs[0];
  for (int i = 0; i < count; ++i) {
    const Vector2 p1 = vs[0] - s;
    const Vector2 p2 = vs[i] - s;
    const Vector2 p3 = (i + 1 < count ? vs[i + 1] : vs[0]) - s;
    const float D = Vectex::Cross(p2 - p1, p3 - p1);
    const float a = 0.5f * D;
    area += a;
    c += ((p1 + p2) + p3) * (a * kOneThird);
  }
  return c * (1.0f / area) + s;
}

}  // namespace

void PolygonShape::Set(std::span<const Vector2> vertices) {
  const int n = static_cast<int>(vertices.size());
  if (n < 3) {
    SetAsBox(1.0f, 1.0f);
    return;
  }
  const int considered = n < Settings::MaxPolygonVertices ? n : Settings::MaxPolygonVertices;
  constexpr float kWeldSquared = (0.5f * Settings::LinearSlop) * (0.5f * Settings::LinearSlop);
  std::array<Vector2, Settings::MaxPolygonVertices> ps{};
  int tempCount = 0;
  for (int i = 0; i < considered; ++i) {
    const Vector2 v = vertices[i];
    bool unique = true;
    for (int j = 0; j < tempCount; ++j) {
      // Of two nearby points the earlier one stays. This also prevents near-zero edges, whose
      // normals could not be normalized.
      if ((v - ps[j]).LengthSquared() < kWeldSquared) {
        unique = false;
        break;
      }
    }
    if (unique) ps[tempCount++] = v;
  }
  if (tempCount < 3) {
    SetAsBox(1.0f, 1.0f);
    return;
  }

  // The rightmost point, the lowest one on a tie, is certain to be a hull corner, so the walk can
  // start and end there.
  int i0 = 0;
  float x0 = ps[0].x;
  for (int i = 1; i < tempCount; ++i) {
    const float x = ps[i].x;
    if (x > x0 || (x == x0 && ps[i].y < ps[i0].y)) {
      i0 = i;
      x0 = x;
    }
  }

  std::array<int, Settings::MaxPolygonVertices> hull{};
  int m = 0;
  int ih = i0;
  for (;;) {
    // A convex hull has at most as many vertices as its input; a walk that does
    // not close by then (non-finite input) is degenerate, not a buffer overrun.
    if (m == tempCount) {
      SetAsBox(1.0f, 1.0f);
      return;
    }
    hull[m] = ih;
    int ie = 0;
    for (int j = 1; j < tempCount; ++j) {
      // A point cannot be its own successor, so the candidate moves on when it is the current
      // corner.
      if (ie == ih) {
        ie = j;
        continue;
      }
      const Vector2 r = ps[ie] - ps[hull[m]];
      const Vector2 v = ps[j] - ps[hull[m]];
      const float c = Vectex::Cross(r, v);
      // A negative cross product puts j to the right of the line to the candidate, so j replaces
      // it and the walk runs counter-clockwise. On a tie the farther point wins, which drops
      // points in the middle of an edge. For the square (0,0), (1,0), (1,1), (0,1) the walk visits
      // indices 1, 2, 3, 0.
      if (c < 0.0f || (c == 0.0f && v.LengthSquared() > r.LengthSquared())) ie = j;
    }
    ++m;
    ih = ie;
    if (ie == i0) break;
  }
  // Points on one line close after two corners and enclose no area.
  if (m < 3) {
    SetAsBox(1.0f, 1.0f);
    return;
  }
  m_count = m;
  for (int i = 0; i < m; ++i) m_vertices[i] = ps[hull[i]];
  ComputeNormalsAndCentroid();
}

void PolygonShape::ComputeNormalsAndCentroid() {
  for (int i = 0; i < m_count; ++i) {
    const int i2 = i + 1 < m_count ? i + 1 : 0;
    const Vector2 e = m_vertices[i2] - m_vertices[i];
    // Turning a counter-clockwise edge by -90 degrees points outwards: the bottom edge (1, 0)
    // gives (0, -1).
    m_normals[i] = Vector2(e.y, -e.x) * (1.0f / std::sqrt(e.y * e.y + e.x * e.x));
  }
  m_centroid = ComputeCentroid(m_vertices.data(), m_count);
}

void PolygonShape::SetAsBox(float hx, float hy) {
  m_count = 4;
  m_vertices[0] = {-hx, -hy};
  m_vertices[1] = {hx, -hy};
  m_vertices[2] = {hx, hy};
  m_vertices[3] = {-hx, hy};
  m_normals[0] = {0.0f, -1.0f};
  m_normals[1] = {1.0f, 0.0f};
  m_normals[2] = {0.0f, 1.0f};
  m_normals[3] = {-1.0f, 0.0f};
  m_centroid = Vector2();
}

// Fills in the axis-aligned box first, then rotates and shifts it; normals are rotated only, being
// directions.
void PolygonShape::SetAsBox(float hx, float hy, Vector2 center, float angle) {
  SetAsBox(hx, hy);
  m_centroid = center;
  const float c = Math::Cos(angle);
  const float s = Math::Sin(angle);
  for (int i = 0; i < m_count; ++i) {
    const Vector2 v = m_vertices[i];
    m_vertices[i] = center + Vector2(v.x * c + v.y * (-s), v.x * s + v.y * c);
    const Vector2 n = m_normals[i];
    m_normals[i] = Vector2(n.x * c + n.y * (-s), n.x * s + n.y * c);
  }
}

// Points on an edge count as inside; the skin radius is ignored.
bool PolygonShape::TestPoint(const Transform& xf, Vector2 p) const {
  const Vector2 pLocal = Math::MulT(xf, p);
  for (int i = 0; i < m_count; ++i) {
    if (Dot(m_normals[i], pLocal - m_vertices[i]) > 0.0f) return false;
  }
  return true;
}

// Clips the ray against each edge's half-plane, narrowing [lower, upper]. For a box with hx = 1
// and a ray from (-3, 0) to (3, 0), the left face raises lower to 1/3 and the right face cuts
// upper to 2/3, so the hit is at 1/3.
bool PolygonShape::RayCast(RayCastOutput& output, const RayCastInput& input, const Transform& xf,
                           int /*childIndex*/) const {
  output = RayCastOutput();
  const Vector2 p1 = Math::MulT(xf, input.p1);
  const Vector2 p2 = Math::MulT(xf, input.p2);
  const Vector2 d = p2 - p1;
  float lower = 0.0f;
  float upper = input.maxFraction;
  int index = -1;
  for (int i = 0; i < m_count; ++i) {
    const float numerator = Dot(m_normals[i], m_vertices[i] - p1);
    const float denominator = Dot(m_normals[i], d);
    if (denominator == 0.0f) {
      if (numerator < 0.0f) return false;
    } else if (denominator < 0.0f && numerator < lower * denominator) {
      lower = numerator / denominator;
      index = i;
    } else if (denominator > 0.0f && numerator < upper * denominator) {
      upper = numerator / denominator;
    }
    if (upper < lower) return false;
  }
  // No face was entered, as when the ray starts inside; that counts as a miss.
  if (index < 0) return false;
  output.fraction = lower;
  output.normal = Math::Mul(xf.q, m_normals[index]);
  return true;
}

void PolygonShape::ComputeAABB(AABB& aabb, const Transform& xf, int /*childIndex*/) const {
  Vector2 lower = Math::Mul(xf, m_vertices[0]);
  Vector2 upper = lower;
  for (int i = 1; i < m_count; ++i) {
    const Vector2 v = Math::Mul(xf, m_vertices[i]);
    lower = Min(lower, v);
    upper = Max(upper, v);
  }
  const Vector2 r(m_radius, m_radius);
  aabb.lowerBound = lower - r;
  aabb.upperBound = upper + r;
}

void PolygonShape::ComputeMass(MassData& massData, float density) const {
  Vector2 center;
  float area = 0.0f;
  float I = 0.0f;
  const Vector2 s = m_vertices[0];
  for (int i = 0; i < m_count; ++i) {
    const Vector2 e1 = m_vertices[i] - s;
    const Vector2 e2 = (i + 1 < m_count ? m_vertices[i + 1] : m_vertices[0]) - s;
    const float D = Vectex::Cross(e1, e2);
    const float triangleArea = 0.5f * D;
    area += triangleArea;
    center += (e1 + e2) * (triangleArea * kOneThird);
    const float intx2 = e2.x * e2.x + e1.x * e1.x + e1.x * e2.x;
    const float inty2 = e2.y * e2.y + e1.y * e1.y + e1.y * e2.y;
    I += (D * kOneTwelfth) * (inty2 + intx2);
  }
  massData.mass = area * density;
  const Vector2 local = center * (1.0f / area);
  massData.center = local + s;
  massData.I = I * density + (Dot(massData.center, massData.center) - Dot(local, local)) * massData.mass;
}

bool PolygonShape::IsFinite() const {
  if (!std::isfinite(m_radius) || !Vectex::IsValid(m_centroid)) return false;
  for (int i = 0; i < m_count; ++i) {
    if (!Vectex::IsValid(m_vertices[i]) || !Vectex::IsValid(m_normals[i])) return false;
  }
  return true;
}

}  // namespace physics
