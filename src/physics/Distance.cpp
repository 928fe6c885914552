/*
 * Measures the gap between two convex shape children, and sweeps one child against the other, by
 * growing a simplex of vertex differences and finding its point nearest the origin. DistanceProxy
 * picks vertices in local space: search directions are rotated into that space and the chosen
 * vertices transformed back to world space. Distance seeds its Simplex from the caller's cache,
 * alternates solving with adding a support point, and writes the cache back before it applies
 * radii. ShapeCast starts from an empty simplex and advances lambda while it searches.
 */
#include "physics/Distance.h"

#include "physics/ChainShape.h"
#include "physics/CircleShape.h"
#include "physics/EdgeShape.h"
#include "physics/Math.h"
#include "physics/PhysicsException.h"
#include "physics/PolygonShape.h"
#include "physics/Settings.h"

namespace physics {

// _external is cleared first because GetVertex prefers it to the two buffers; a proxy reused after
// a polygon would otherwise keep reading that polygon. index matters for chains alone, where it
// names the segment's first vertex.
void DistanceProxy::Set(const Shape& shape, int index) {
  _external = nullptr;
  switch (shape.ContactMatch()) {
    case Shape::Circle: {
      const auto& circle = static_cast<const CircleShape&>(shape);
      _buffer0 = circle.m_p;
      _count = 1;
      break;
    }
    case Shape::Polygon: {
      const auto& polygon = static_cast<const PolygonShape&>(shape);
      _external = polygon.m_vertices.data();
      _count = polygon.m_count;
      break;
    }
    case Shape::Edge: {
      const auto& edge = static_cast<const EdgeShape&>(shape);
      _buffer0 = edge.m_vertex1;
      _buffer1 = edge.m_vertex2;
      _count = 2;
      break;
    }
    case Shape::Chain: {
      const auto& chain = static_cast<const ChainShape&>(shape);
      _buffer0 = chain.m_vertices[index];
      // The segment after the last vertex closes back to vertex 0: with m_count 4, index 2 gives
      // vertices 2 and 3, and index 3 gives 3 and 0.
      _buffer1 = index + 1 < chain.m_count ? chain.m_vertices[index + 1] : chain.m_vertices[0];
      _count = 2;
      break;
    }
    default:
      throw PhysicsException("DistanceProxy: unknown shape kind");
  }
  _radius = shape.m_radius;
}

// Linear scan for the vertex farthest along d. Only the order of the dot products counts, so d
// need not have unit length, and a tie keeps the lowest index.
int DistanceProxy::GetSupport(Vector2 d) const {
  if (_count < 2) return 0;
  int bestIndex = 0;
  float bestValue = Dot(GetVertex(0), d);
  for (int i = 1; i < _count; ++i) {
    const float value = Dot(GetVertex(i), d);
    if (value > bestValue) {
      bestIndex = i;
      bestValue = value;
    }
  }
  return bestIndex;
}

// Rebuilds the cached vertices from their indices under the current transforms, so a cache stays
// useful while the shapes move. The indices are not range-checked here and must fit both proxies.
void Simplex::ReadCache(const SimplexCache& cache, const DistanceProxy& proxyA, const Transform& transformA,
                        const DistanceProxy& proxyB, const Transform& transformB) {
  m_count = cache.count;
  for (int i = 0; i < m_count; ++i) {
    SimplexVertex& v = m_v[i];
    v.indexA = cache.indexA[i];
    v.indexB = cache.indexB[i];
    v.wA = Math::Mul(transformA, proxyA.GetVertex(v.indexA));
    v.wB = Math::Mul(transformB, proxyB.GetVertex(v.indexB));
    v.w = v.wB - v.wA;
    // Not yet a real weight: Solve2 and Solve3 set the weights of the vertices they keep, and a
    // lone vertex is read without its weight.
    v.a = -1.0f;
  }
  // A cached simplex that grew or shrank a lot no longer describes this pair.
  if (m_count > 1) {
    const float metric1 = cache.metric;
    const float metric2 = GetMetric();
    // With a cached metric of 4, a new one from 2 to 8 is accepted. The epsilon test also drops a
    // collapsed segment or triangle, whose solve would divide by almost nothing.
    if (metric2 < 0.5f * metric1 || 2.0f * metric1 < metric2 || metric2 < Settings::FltEpsilon) m_count = 0;
  }
  if (m_count == 0) {
    SimplexVertex& v = m_v[0];
    v.indexA = 0;
    v.indexB = 0;
    v.wA = Math::Mul(transformA, proxyA.GetVertex(0));
    v.wB = Math::Mul(transformB, proxyB.GetVertex(0));
    v.w = v.wB - v.wA;
    v.a = 1.0f;
    m_count = 1;
  }
}

void Simplex::WriteCache(SimplexCache& cache) const {
  cache.metric = GetMetric();
  cache.count = static_cast<std::uint16_t>(m_count);
  for (int i = 0; i < m_count; ++i) {
    cache.indexA[i] = static_cast<std::uint8_t>(m_v[i].indexA);
    cache.indexB[i] = static_cast<std::uint8_t>(m_v[i].indexB);
  }
}

// Expects a solved simplex of one or two vertices; the result points from it toward the origin and
// is not normalised.
Vector2 Simplex::GetSearchDirection() const {
  switch (m_count) {
    case 1:
      return -m_v[0].w;
    case 2: {
      const Vector2 e12 = m_v[1].w - m_v[0].w;
      // The sign tells on which side of the edge the origin lies. For w values (-1, 1) and (3, 1),
      // e12 is (4, 0) and the cross product is -4, so the perpendicular pointing down to the
      // origin is taken.
      const float sgn = Vectex::Cross(e12, -m_v[0].w);
      return sgn > 0.0f ? Vectex::Cross(1.0f, e12) : Vectex::Cross(e12, 1.0f);
    }
    default:
      return {};
  }
}

Vector2 Simplex::GetClosestPoint() const {
  switch (m_count) {
    case 1:
      return m_v[0].w;
    case 2:
      return m_v[0].a * m_v[0].w + m_v[1].a * m_v[1].w;
    default:
      return {};
  }
}

// Applies the weights found for w to the world points of each shape, which turns the nearest point
// of the difference back into one point on A and one on B.
void Simplex::GetWitnessPoints(Vector2& pA, Vector2& pB) const {
  switch (m_count) {
    case 1:
      pA = m_v[0].wA;
      pB = m_v[0].wB;
      break;
    case 2:
      pA = m_v[0].a * m_v[0].wA + m_v[1].a * m_v[1].wA;
      pB = m_v[0].a * m_v[0].wB + m_v[1].a * m_v[1].wB;
      break;
    case 3:
      pA = m_v[0].a * m_v[0].wA + m_v[1].a * m_v[1].wA + m_v[2].a * m_v[2].wA;
      // With three vertices the origin is inside the triangle, so both weighted sums describe the
      // same point; copying it makes the distance exactly 0.
      pB = pA;
      break;
    default:
      break;
  }
}

float Simplex::GetMetric() const {
  switch (m_count) {
    case 2:
      return (m_v[1].w - m_v[0].w).Length();
    case 3:
      return Vectex::Cross(m_v[1].w - m_v[0].w, m_v[2].w - m_v[0].w);
    default:
      return 0.0f;
  }
}

// Finds the point of the segment nearest the origin as two weights that sum to 1. For w1 (-1, 1)
// and w2 (3, 1), d12_2 is 4 and d12_1 is 12, so the weights are 0.75 and 0.25 and the point is (0,
// 1).
void Simplex::Solve2() {
  const Vector2 w1 = m_v[0].w;
  const Vector2 w2 = m_v[1].w;
  const Vector2 e12 = w2 - w1;
  const float d12_2 = -Dot(w1, e12);
  if (d12_2 <= 0.0f) {
    m_v[0].a = 1.0f;
    m_count = 1;
    return;
  }
  const float d12_1 = Dot(w2, e12);
  if (d12_1 <= 0.0f) {
    m_v[1].a = 1.0f;
    m_count = 1;
    // Survivors must fill the slots from 0 up, since the other methods read the first m_count
    // entries.
    m_v[0] = m_v[1];
    return;
  }
  m_v[0].a = d12_1 / (d12_1 + d12_2);
  m_v[1].a = d12_2 / (d12_1 + d12_2);
  m_count = 2;
}

// Tests which corner, edge or interior of the triangle is nearest the origin, and keeps just the
// vertices that region needs.
void Simplex::Solve3() {
  const Vector2 w1 = m_v[0].w;
  const Vector2 w2 = m_v[1].w;
  const Vector2 w3 = m_v[2].w;

  const Vector2 e12 = w2 - w1;
  const float d12_1 = Dot(w2, e12);
  const float d12_2 = -Dot(w1, e12);
  const Vector2 e13 = w3 - w1;
  const float d13_1 = Dot(w3, e13);
  const float d13_2 = -Dot(w1, e13);
  const Vector2 e23 = w3 - w2;
  const float d23_1 = Dot(w3, e23);
  const float d23_2 = -Dot(w2, e23);

  const float n123 = Vectex::Cross(e12, e13);
  // Multiplying by n123 cancels the winding, so these area terms have the same sign for clockwise
  // and counterclockwise triangles.
  const float d123_1 = n123 * Vectex::Cross(w2, w3);
  const float d123_2 = n123 * Vectex::Cross(w3, w1);
  const float d123_3 = n123 * Vectex::Cross(w1, w2);

  if (d12_2 <= 0.0f && d13_2 <= 0.0f) {
    m_v[0].a = 1.0f;
    m_count = 1;
    return;
  }
  if (d12_1 > 0.0f && d12_2 > 0.0f && d123_3 <= 0.0f) {
    const float inv = 1.0f / (d12_1 + d12_2);
    m_v[0].a = d12_1 * inv;
    m_v[1].a = d12_2 * inv;
    m_count = 2;
    return;
  }
  if (d13_1 > 0.0f && d13_2 > 0.0f && d123_2 <= 0.0f) {
    const float inv = 1.0f / (d13_1 + d13_2);
    m_v[0].a = d13_1 * inv;
    m_v[2].a = d13_2 * inv;
    m_count = 2;
    m_v[1] = m_v[2];
    return;
  }
  if (d12_1 <= 0.0f && d23_2 <= 0.0f) {
    m_v[1].a = 1.0f;
    m_count = 1;
    m_v[0] = m_v[1];
    return;
  }
  if (d13_1 <= 0.0f && d23_1 <= 0.0f) {
    m_v[2].a = 1.0f;
    m_count = 1;
    m_v[0] = m_v[2];
    return;
  }
  if (d23_1 > 0.0f && d23_2 > 0.0f && d123_1 <= 0.0f) {
    const float inv = 1.0f / (d23_1 + d23_2);
    m_v[1].a = d23_1 * inv;
    m_v[2].a = d23_2 * inv;
    m_count = 2;
    // Vertex 3 lands in slot 0, ahead of vertex 2. The swap does no harm because
    // GetSearchDirection picks its side by sign.
    m_v[0] = m_v[2];
    return;
  }
  // The origin is inside. For (-1, -1), (1, -1) and (0, 1), n123 is 4 and the terms are 4, 4 and
  // 8, giving weights 0.25, 0.25 and 0.5.
  const float inv = 1.0f / (d123_1 + d123_2 + d123_3);
  m_v[0].a = d123_1 * inv;
  m_v[1].a = d123_2 * inv;
  m_v[2].a = d123_3 * inv;
  m_count = 3;
}

void Distance(DistanceOutput& output, SimplexCache& cache, const DistanceInput& input) {
  output = DistanceOutput();
  const DistanceProxy& proxyA = input.proxyA;
  const DistanceProxy& proxyB = input.proxyB;
  const Transform& transformA = input.transformA;
  const Transform& transformB = input.transformB;

  Simplex simplex;
  simplex.ReadCache(cache, proxyA, transformA, proxyB, transformB);

  std::array<int, 3> saveA{};
  std::array<int, 3> saveB{};
  int iter = 0;
  // The search direction is never tested for vanishing: with the engine's
  // epsilon its squared threshold is 0, so only the duplicate-vertex test, the
  // triangle case and the iteration cap end the loop.
  while (iter < kMaxDistanceIterations) {
    // Recorded before solving, because the solvers drop and move vertices. A support pair that was
    // in this simplex already, even one just dropped, means no further progress.
    const int saveCount = simplex.m_count;
    for (int i = 0; i < saveCount; ++i) {
      saveA[i] = simplex.m_v[i].indexA;
      saveB[i] = simplex.m_v[i].indexB;
    }
    if (simplex.m_count == 2) {
      simplex.Solve2();
    } else if (simplex.m_count == 3) {
      simplex.Solve3();
    }
    if (simplex.m_count == 3) break;

    const Vector2 d = simplex.GetSearchDirection();
    // At most two vertices remain here, so the new one fits in the third slot. It joins the
    // simplex only when m_count is raised below.
    SimplexVertex& vertex = simplex.m_v[simplex.m_count];
    vertex.indexA = proxyA.GetSupport(Math::MulT(transformA.q, -d));
    vertex.wA = Math::Mul(transformA, proxyA.GetVertex(vertex.indexA));
    vertex.indexB = proxyB.GetSupport(Math::MulT(transformB.q, d));
    vertex.wB = Math::Mul(transformB, proxyB.GetVertex(vertex.indexB));
    vertex.w = vertex.wB - vertex.wA;
    ++iter;

    bool duplicate = false;
    for (int i = 0; i < saveCount; ++i) {
      if (vertex.indexA == saveA[i] && vertex.indexB == saveB[i]) {
        duplicate = true;
        break;
      }
    }
    if (duplicate) break;
    ++simplex.m_count;
  }

  simplex.GetWitnessPoints(output.pointA, output.pointB);
  output.distance = (output.pointA - output.pointB).Length();
  output.iterations = iter;
  simplex.WriteCache(cache);

  if (input.useRadii) {
    const float rA = proxyA._radius;
    const float rB = proxyB._radius;
    // With a core distance of 5 and radii 1 and 0.5, the result is 3.5 and the points move 1 and
    // 0.5 toward each other. Otherwise the rounded shapes touch or overlap, and both points become
    // the midpoint.
    if (output.distance > rA + rB && output.distance > Settings::FltEpsilon) {
      output.distance -= rA + rB;
      Vector2 normal = output.pointB - output.pointA;
      const float length = normal.Length();
      if (length >= Settings::FltEpsilon) normal *= 1.0f / length;
      output.pointA += rA * normal;
      output.pointB -= rB * normal;
    } else {
      const Vector2 p = 0.5f * (output.pointA + output.pointB);
      output.pointA = p;
      output.pointB = p;
      output.distance = 0.0f;
    }
  }
}

// Moves B along translationB and returns whether it reaches A; lambda is the fraction travelled. A
// false return leaves lambda at 1 and the point and normal at their defaults.
bool ShapeCast(ShapeCastOutput& output, const ShapeCastInput& input) {
  output = ShapeCastOutput();
  output.lambda = 1.0f;
  const DistanceProxy& proxyA = input.proxyA;
  const DistanceProxy& proxyB = input.proxyB;
  const float radiusA = Math::Max(proxyA._radius, Settings::PolygonRadius);
  const float radiusB = Math::Max(proxyB._radius, Settings::PolygonRadius);
  const float radius = radiusA + radiusB;
  const Transform& xfA = input.transformA;
  const Transform& xfB = input.transformB;
  const Vector2 r = input.translationB;
  Vector2 n;
  float lambda = 0.0f;

  Simplex simplex;
  int indexA = proxyA.GetSupport(Math::MulT(xfA.q, -r));
  Vector2 wA = Math::Mul(xfA, proxyA.GetVertex(indexA));
  int indexB = proxyB.GetSupport(Math::MulT(xfB.q, r));
  Vector2 wB = Math::Mul(xfB, proxyB.GetVertex(indexB));
  Vector2 v = wA - wB;

  // The sweep stops with the cores this far apart, slightly less than the summed radii but not
  // below PolygonRadius.
  const float target = Math::Max(Settings::PolygonRadius, radius - Settings::PolygonRadius);
  const float tolerance = 0.5f * Settings::LinearSlop;
  constexpr int kMaxIterations = 20;
  int iter = 0;
  while (iter < kMaxIterations && v.Length() - target > tolerance) {
    output.iterations += 1;
    indexA = proxyA.GetSupport(Math::MulT(xfA.q, -v));
    wA = Math::Mul(xfA, proxyA.GetVertex(indexA));
    indexB = proxyB.GetSupport(Math::MulT(xfB.q, v));
    wB = Math::Mul(xfB, proxyB.GetVertex(indexB));
    const Vector2 p = wA - wB;
    const float length = v.Length();
    if (length >= Settings::FltEpsilon) v *= 1.0f / length;
    const float vp = Dot(v, p);
    const float vr = Dot(v, r);
    // The support plane still leaves more than the target gap at this lambda, so B can advance.
    // With vp 5, target 1 and vr 8, lambda becomes 0.5. A vr of 0 or less means B does not
    // approach along v, and a lambda above 1 lies beyond the translation.
    if (vp - target > lambda * vr) {
      if (vr <= 0.0f) return false;
      lambda = (vp - target) / vr;
      if (lambda > 1.0f) return false;
      n = -v;
      // The stored vertices were shifted by the old lambda, so they cannot be mixed with new ones.
      simplex.m_count = 0;
    }
    SimplexVertex& vertex = simplex.m_v[simplex.m_count];
    // The roles are swapped: B goes into the A fields, so that w is A minus B, the same sense as
    // v. This is also why the witness points are fetched in reverse order below.
    vertex.indexA = indexB;
    vertex.wA = wB + lambda * r;
    vertex.indexB = indexA;
    vertex.wB = wA;
    vertex.w = vertex.wB - vertex.wA;
    vertex.a = 1.0f;
    ++simplex.m_count;
    if (simplex.m_count == 2) {
      simplex.Solve2();
    } else if (simplex.m_count == 3) {
      simplex.Solve3();
    }
    ++iter;
    if (simplex.m_count == 3) break;
    v = simplex.GetClosestPoint();
  }

  // Shapes already within reach at the start keep the first support point.
  Vector2 pointA = wA;
  Vector2 pointB = wB;
  if (simplex.m_count > 0) simplex.GetWitnessPoints(pointB, pointA);
  // v runs from B toward A, so the normal points from A to B. If v has shrunk to zero, the
  // direction saved at the last advance stands.
  if (v.LengthSquared() > 0.0f) n = -v;
  const float nLength = n.Length();
  if (nLength >= Settings::FltEpsilon) n *= 1.0f / nLength;
  output.point = pointA + radiusA * n;
  output.normal = n;
  output.lambda = lambda;
  output.iterations = iter;
  return true;
}

}  // namespace physics
