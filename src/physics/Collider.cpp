/*
 * Builds contact manifolds for two polygons and for an edge against a polygon. Both colliders look
 * for the axis of greatest separation and give up as soon as it exceeds the summed radii. The
 * shape that owns the axis supplies the reference face, and the other supplies an incident edge,
 * which is clipped to the sides of that face. The clipped points near enough to the face become
 * the contact points. The polygon pair is clipped in world space, the edge pair in the edge's
 * local frame.
 */
#include "physics/Collider.h"

#include <utility>

#include "physics/Collision.h"
#include "physics/Math.h"

namespace physics {
namespace {

constexpr float kMaxFloat = 3.4028235e38f;

Vector2 Normalized(Vector2 v) {
  const float length = v.Length();
  // A vector too short to normalize comes back unchanged, which avoids dividing by zero but means
  // the result is not always of unit length.
  return length < Settings::FltEpsilon ? v : v * (1.0f / length);
}

void SetId(ContactID& id, int indexA, int indexB, ContactFeatureType typeA, ContactFeatureType typeB) {
  // Indices are stored in 8 bits, so one above 255 would wrap and could give two features the same
  // id.
  id.cf.indexA = static_cast<std::uint8_t>(indexA);
  id.cf.indexB = static_cast<std::uint8_t>(indexB);
  id.cf.typeA = typeA;
  id.cf.typeB = typeB;
}

// Polygon ids are built with the reference shape first. When that shape is B, the swap puts A's
// feature back in the A half.
void SwapHalves(ContactID& id) {
  std::swap(id.cf.indexA, id.cf.indexB);
  std::swap(id.cf.typeA, id.cf.typeB);
}

void FindIncidentEdge(std::array<ClipVertex, 2>& c, const PolygonShape& poly1, const Transform& xf1, int edge1,
                      const PolygonShape& poly2, const Transform& xf2) {
  // Rotating the one reference normal into poly2's frame saves rotating each of poly2's normals.
  const Vector2 normal1 = Math::MulT(xf2.q, Math::Mul(xf1.q, poly1.m_normals[edge1]));
  int index = 0;
  float minDot = kMaxFloat;
  for (int i = 0; i < poly2.m_count; ++i) {
    const float dot = Dot(normal1, poly2.m_normals[i]);
    // The smallest dot product marks the face most nearly opposed to the reference. For normal (1,
    // 0) against a box with normals (0, -1), (1, 0), (0, 1), (-1, 0), the dots are 0, 1, 0, -1, so
    // face 3 wins and its edge runs from vertex 3 to vertex 0.
    if (dot < minDot) {
      minDot = dot;
      index = i;
    }
  }
  const int i1 = index;
  const int i2 = i1 + 1 < poly2.m_count ? i1 + 1 : 0;
  c[0].v = Math::Mul(xf2, poly2.m_vertices[i1]);
  SetId(c[0].id, edge1, i1, ContactFeatureType::Face, ContactFeatureType::Vertex);
  c[1].v = Math::Mul(xf2, poly2.m_vertices[i2]);
  SetId(c[1].id, edge1, i2, ContactFeatureType::Face, ContactFeatureType::Vertex);
}

}  // namespace

// For each face of poly1, takes the vertex of poly2 that lies deepest behind it, then keeps the
// face where that depth is least. A positive result is a gap, a negative one an overlap. Two boxes
// of half-width 1 with centres 1.5 apart along x give -0.5 on the facing side, -2 on top and
// bottom and -3.5 on the far side, so the result is -0.5.
float PolygonAndPolygonCollider::FindMaxSeparation(int& edgeIndex, const PolygonShape& poly1, const Transform& xf1,
                                                   const PolygonShape& poly2, const Transform& xf2) {
  const Transform xf = Math::MulT(xf2, xf1);
  int bestIndex = 0;
  float maxSeparation = -kMaxFloat;
  for (int i = 0; i < poly1.m_count; ++i) {
    const Vector2 n = Math::Mul(xf.q, poly1.m_normals[i]);
    const Vector2 v1 = Math::Mul(xf, poly1.m_vertices[i]);
    float si = kMaxFloat;
    for (int j = 0; j < poly2.m_count; ++j) {
      const float sij = Dot(n, poly2.m_vertices[j] - v1);
      if (sij < si) si = sij;
    }
    if (si > maxSeparation) {
      maxSeparation = si;
      bestIndex = i;
    }
  }
  edgeIndex = bestIndex;
  return maxSeparation;
}

void PolygonAndPolygonCollider::Collide(Manifold& manifold, const PolygonShape& polyA, const Transform& xfA,
                                        const PolygonShape& polyB, const Transform& xfB) {
  // Reset first, so that the early returns below leave no points from an earlier call.
  manifold = Manifold();
  const float totalRadius = polyA.m_radius + polyB.m_radius;
  int edgeA = 0;
  const float separationA = FindMaxSeparation(edgeA, polyA, xfA, polyB, xfB);
  if (separationA > totalRadius) return;
  int edgeB = 0;
  const float separationB = FindMaxSeparation(edgeB, polyB, xfB, polyA, xfA);
  if (separationB > totalRadius) return;

  // Hysteresis keeps the reference face from flickering between two near-equal axes.
  const bool flip = separationB > separationA + 0.1f * Settings::LinearSlop;
  // From here on, 1 is the reference polygon and 2 the incident one, whichever of A and B they
  // are.
  const PolygonShape& poly1 = flip ? polyB : polyA;
  const PolygonShape& poly2 = flip ? polyA : polyB;
  const Transform& xf1 = flip ? xfB : xfA;
  const Transform& xf2 = flip ? xfA : xfB;
  const int edge1 = flip ? edgeB : edgeA;
  manifold.type = flip ? ManifoldType::FaceB : ManifoldType::FaceA;

  std::array<ClipVertex, 2> incidentEdge{};
  FindIncidentEdge(incidentEdge, poly1, xf1, edge1, poly2, xf2);

  const int iv1 = edge1;
  const int iv2 = edge1 + 1 < poly1.m_count ? edge1 + 1 : 0;
  Vector2 v11 = poly1.m_vertices[iv1];
  Vector2 v12 = poly1.m_vertices[iv2];
  // The local tangent and plane point must be taken before v11 and v12 are overwritten with world
  // positions below, since the manifold stores them in the reference polygon's frame.
  const Vector2 localTangent = Normalized(v12 - v11);
  const Vector2 localNormal = Vectex::Cross(localTangent, 1.0f);
  const Vector2 planePoint = 0.5f * (v11 + v12);
  const Vector2 tangent = Math::Mul(xf1.q, localTangent);
  const Vector2 normal = Vectex::Cross(tangent, 1.0f);
  v11 = Math::Mul(xf1, v11);
  v12 = Math::Mul(xf1, v12);
  const float frontOffset = Dot(normal, v11);
  // The side planes stand totalRadius beyond the ends of the face. A face from x = -1 to 1 with
  // totalRadius 0.02 gives offsets of 1.02 on both sides, so points from -1.02 to 1.02 survive.
  const float sideOffset1 = totalRadius - Dot(tangent, v11);
  const float sideOffset2 = totalRadius + Dot(tangent, v12);

  std::array<ClipVertex, 2> clipPoints1{};
  std::array<ClipVertex, 2> clipPoints2{};
  if (Collision::ClipSegmentToLine(clipPoints1, incidentEdge, -tangent, sideOffset1, iv1) < 2) return;
  if (Collision::ClipSegmentToLine(clipPoints2, clipPoints1, tangent, sideOffset2, iv2) < 2) return;

  manifold.localNormal = localNormal;
  manifold.localPoint = planePoint;
  int pointCount = 0;
  for (const ClipVertex& clip : clipPoints2) {
    if (Dot(normal, clip.v) - frontOffset > totalRadius) continue;
    ManifoldPoint& cp = manifold.points[pointCount++];
    // Points are stored in the incident polygon's frame, while localNormal and localPoint are in
    // the reference polygon's.
    cp.localPoint = Math::MulT(xf2, clip.v);
    cp.id = clip.id;
    if (flip) SwapHalves(cp.id);
  }
  manifold.pointCount = pointCount;
}

namespace {

// Working data of one edge-polygon test, all in the edge's local frame. ChooseNormal sets the
// normal, the side and the limits; Collide fills in the rest before the separation functions read
// it.
struct EdgeFrame {
  Vector2 v1, v2;
  Vector2 normal, lowerLimit, upperLimit;
  bool front = false;
  float radius = 0.0f;
  EdgeAndPolygonCollider::TempPolygon polygonB;
};

// The nine adjacency cases: which side of the edge the polygon is on, and the
// range of normals the neighbouring edges leave to this one.
void ChooseNormal(EdgeFrame& f, const EdgeShape& edge, Vector2 centroidB) {
  const Vector2 v1 = edge.m_vertex1;
  const Vector2 v2 = edge.m_vertex2;
  const Vector2 edge1 = Normalized(v2 - v1);
  // The normal lies to the right of the direction from v1 to v2: an edge from (0, 0) to (2, 0) has
  // (0, -1). The offsets are the centroid's signed distances from the edge lines, positive on the
  // front.
  const Vector2 normal1(edge1.y, -edge1.x);
  const float offset1 = Dot(normal1, centroidB - v1);
  Vector2 normal0, normal2;
  float offset0 = 0.0f, offset2 = 0.0f;
  bool convex1 = false, convex2 = false;
  if (edge.m_vertex0) {
    const Vector2 v0 = *edge.m_vertex0;
    const Vector2 edge0 = Normalized(v1 - v0);
    normal0 = Vector2(edge0.y, -edge0.x);
    // A neighbour in line with the edge counts as convex at v1 but not at v2, where the test is
    // strict.
    convex1 = Vectex::Cross(edge0, edge1) >= 0.0f;
    offset0 = Dot(normal0, centroidB - v0);
  }
  if (edge.m_vertex3) {
    const Vector2 v3 = *edge.m_vertex3;
    const Vector2 edge2 = Normalized(v3 - v2);
    normal2 = Vector2(edge2.y, -edge2.x);
    convex2 = Vectex::Cross(edge1, edge2) > 0.0f;
    offset2 = Dot(normal2, centroidB - v2);
  }
  auto set = [&f](bool front, Vector2 n, Vector2 lower, Vector2 upper) {
    f.front = front;
    f.normal = n;
    f.lowerLimit = lower;
    f.upperLimit = upper;
  };
  const bool has0 = edge.m_vertex0.has_value();
  const bool has3 = edge.m_vertex3.has_value();
  // At a convex corner, being in front of either edge is enough; at a concave one, the centroid
  // must be in front of both. In front, a convex corner widens the range to the neighbour's normal
  // and a concave one stops it at normal1. Behind the edge the roles reverse, so the concave
  // corners open the range there.
  if (has0 && has3) {
    if (convex1 && convex2) {
      const bool front = offset0 >= 0.0f || offset1 >= 0.0f || offset2 >= 0.0f;
      front ? set(true, normal1, normal0, normal2) : set(false, -normal1, -normal1, -normal1);
    } else if (convex1) {
      const bool front = offset0 >= 0.0f || (offset1 >= 0.0f && offset2 >= 0.0f);
      front ? set(true, normal1, normal0, normal1) : set(false, -normal1, -normal2, -normal1);
    } else if (convex2) {
      const bool front = offset2 >= 0.0f || (offset0 >= 0.0f && offset1 >= 0.0f);
      front ? set(true, normal1, normal1, normal2) : set(false, -normal1, -normal1, -normal0);
    } else {
      const bool front = offset0 >= 0.0f && offset1 >= 0.0f && offset2 >= 0.0f;
      front ? set(true, normal1, normal1, normal1) : set(false, -normal1, -normal2, -normal0);
    }
  } else if (has0) {
    if (convex1) {
      const bool front = offset0 >= 0.0f || offset1 >= 0.0f;
      front ? set(true, normal1, normal0, -normal1) : set(false, -normal1, normal1, -normal1);
    } else {
      const bool front = offset0 >= 0.0f && offset1 >= 0.0f;
      front ? set(true, normal1, normal1, -normal1) : set(false, -normal1, normal1, -normal0);
    }
  } else if (has3) {
    if (convex2) {
      const bool front = offset1 >= 0.0f || offset2 >= 0.0f;
      front ? set(true, normal1, -normal1, normal2) : set(false, -normal1, -normal1, normal1);
    } else {
      const bool front = offset1 >= 0.0f && offset2 >= 0.0f;
      front ? set(true, normal1, -normal1, normal1) : set(false, -normal1, -normal2, normal1);
    }
  } else {
    const bool front = offset1 >= 0.0f;
    front ? set(true, normal1, -normal1, -normal1) : set(false, -normal1, normal1, normal1);
  }
}

EdgeAndPolygonCollider::EPAxis ComputeEdgeSeparation(const EdgeFrame& f) {
  EdgeAndPolygonCollider::EPAxis axis;
  axis.type = EdgeAndPolygonCollider::AxisType::EdgeA;
  // Index 0 stands for the front side and 1 for the back.
  axis.index = f.front ? 0 : 1;
  axis.separation = kMaxFloat;
  for (int i = 0; i < f.polygonB.count; ++i) {
    const float s = Dot(f.normal, f.polygonB.vertices[i] - f.v1);
    if (s < axis.separation) axis.separation = s;
  }
  return axis;
}

EdgeAndPolygonCollider::EPAxis ComputePolygonSeparation(const EdgeFrame& f) {
  EdgeAndPolygonCollider::EPAxis axis;
  axis.separation = -kMaxFloat;
  const Vector2 perp(-f.normal.y, f.normal.x);
  for (int i = 0; i < f.polygonB.count; ++i) {
    const Vector2 n = -f.polygonB.normals[i];
    // n points out of the edge's side into the polygon, so s1 and s2 tell how far each end of the
    // edge lies outside this face. The nearer end decides.
    const float s1 = Dot(n, f.polygonB.vertices[i] - f.v1);
    const float s2 = Dot(n, f.polygonB.vertices[i] - f.v2);
    const float s = s1 < s2 ? s1 : s2;
    // This comes before the limit test because a separating face rules out contact even when its
    // normal is outside the allowed range.
    if (s > f.radius) return {EdgeAndPolygonCollider::AxisType::EdgeB, i, s};
    const Vector2 limit = Dot(n, perp) >= 0.0f ? f.upperLimit : f.lowerLimit;
    // Skips normals that belong to a neighbouring edge. With the limit equal to f.normal, a normal
    // tilted by 30 degrees gives 0.87 - 1 = -0.13 and is dropped if AngularSlop is smaller than
    // 0.13. If all faces are dropped, the axis keeps its default type, which Collide compares with
    // Unknown.
    if (Dot(n - limit, f.normal) < -Settings::AngularSlop) continue;
    if (s > axis.separation) axis = {EdgeAndPolygonCollider::AxisType::EdgeB, i, s};
  }
  return axis;
}

}  // namespace

void EdgeAndPolygonCollider::Collide(Manifold& manifold, const EdgeShape& edgeA, const Transform& xfA,
                                     const PolygonShape& polygonB, const Transform& xfB) {
  manifold = Manifold();
  const Transform xf = Math::MulT(xfA, xfB);
  const Vector2 centroidB = Math::Mul(xf, polygonB.m_centroid);
  EdgeFrame f;
  f.v1 = edgeA.m_vertex1;
  f.v2 = edgeA.m_vertex2;
  ChooseNormal(f, edgeA, centroidB);

  f.polygonB.count = polygonB.m_count;
  for (int i = 0; i < polygonB.m_count; ++i) {
    f.polygonB.vertices[i] = Math::Mul(xf, polygonB.m_vertices[i]);
    f.polygonB.normals[i] = Math::Mul(xf.q, polygonB.m_normals[i]);
  }
  f.radius = polygonB.m_radius + edgeA.m_radius;

  const EPAxis edgeAxis = ComputeEdgeSeparation(f);
  if (edgeAxis.separation > f.radius) return;
  const EPAxis polygonAxis = ComputePolygonSeparation(f);
  if (polygonAxis.type != AxisType::Unknown && polygonAxis.separation > f.radius) return;

  // Favours the edge when the two are nearly equal, so the reference face does not flicker. At an
  // edge separation of -0.1, the polygon's must exceed -0.097.
  const bool polygonPrimary =
      polygonAxis.type != AxisType::Unknown && polygonAxis.separation > 0.98f * edgeAxis.separation + 0.001f;

  std::array<ClipVertex, 2> ie{};
  ReferenceFace rf;
  if (!polygonPrimary) {
    manifold.type = ManifoldType::FaceA;
    int bestIndex = 0;
    float bestValue = Dot(f.normal, f.polygonB.normals[0]);
    for (int i = 1; i < f.polygonB.count; ++i) {
      const float value = Dot(f.normal, f.polygonB.normals[i]);
      if (value < bestValue) {
        bestValue = value;
        bestIndex = i;
      }
    }
    const int i1 = bestIndex;
    const int i2 = i1 + 1 < f.polygonB.count ? i1 + 1 : 0;
    ie[0].v = f.polygonB.vertices[i1];
    SetId(ie[0].id, 0, i1, ContactFeatureType::Face, ContactFeatureType::Vertex);
    ie[1].v = f.polygonB.vertices[i2];
    SetId(ie[1].id, 0, i2, ContactFeatureType::Face, ContactFeatureType::Vertex);
    if (f.front) {
      rf.i1 = 0;
      rf.i2 = 1;
      rf.v1 = f.v1;
      rf.v2 = f.v2;
      rf.normal = f.normal;
    } else {
      // The ends are swapped because the normal is reversed; sideNormal1, derived from it, then
      // still points outward at rf.v1.
      rf.i1 = 1;
      rf.i2 = 0;
      rf.v1 = f.v2;
      rf.v2 = f.v1;
      rf.normal = f.normal;
    }
  } else {
    manifold.type = ManifoldType::FaceB;
    ie[0].v = f.v1;
    SetId(ie[0].id, 0, polygonAxis.index, ContactFeatureType::Vertex, ContactFeatureType::Face);
    ie[1].v = f.v2;
    SetId(ie[1].id, 0, polygonAxis.index, ContactFeatureType::Vertex, ContactFeatureType::Face);
    rf.i1 = polygonAxis.index;
    rf.i2 = rf.i1 + 1 < f.polygonB.count ? rf.i1 + 1 : 0;
    rf.v1 = f.polygonB.vertices[rf.i1];
    rf.v2 = f.polygonB.vertices[rf.i2];
    rf.normal = f.polygonB.normals[rf.i1];
  }
  // For normal (0, -1) on the edge from (0, 0) to (2, 0), these are (-1, 0) with offset 0 and (1,
  // 0) with offset 2, which keeps x from 0 to 2. The radius does not widen this range.
  rf.sideNormal1 = Vector2(rf.normal.y, -rf.normal.x);
  rf.sideNormal2 = -rf.sideNormal1;
  rf.sideOffset1 = Dot(rf.sideNormal1, rf.v1);
  rf.sideOffset2 = Dot(rf.sideNormal2, rf.v2);

  std::array<ClipVertex, 2> clipPoints1{};
  std::array<ClipVertex, 2> clipPoints2{};
  if (Collision::ClipSegmentToLine(clipPoints1, ie, rf.sideNormal1, rf.sideOffset1, rf.i1) < 2) return;
  if (Collision::ClipSegmentToLine(clipPoints2, clipPoints1, rf.sideNormal2, rf.sideOffset2, rf.i2) < 2) return;

  if (!polygonPrimary) {
    manifold.localNormal = rf.normal;
    manifold.localPoint = rf.v1;
  } else {
    // Taken from the original polygon, since rf holds its face in the edge's frame and a FaceB
    // manifold is stored in B's.
    manifold.localNormal = polygonB.m_normals[rf.i1];
    manifold.localPoint = polygonB.m_vertices[rf.i1];
  }
  int pointCount = 0;
  for (const ClipVertex& clip : clipPoints2) {
    if (Dot(rf.normal, clip.v - rf.v1) > f.radius) continue;
    ManifoldPoint& cp = manifold.points[pointCount++];
    if (!polygonPrimary) {
      // Clipping ran in the edge's frame, so a point on the polygon is carried back to B's frame.
      // In the other branch the points lie on the edge and are already local to A.
      cp.localPoint = Math::MulT(xf, clip.v);
      cp.id = clip.id;
    } else {
      cp.localPoint = clip.v;
      cp.id = clip.id;
      SwapHalves(cp.id);
    }
  }
  manifold.pointCount = pointCount;
}

}  // namespace physics
