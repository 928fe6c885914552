/*
 * Builds the one-point manifolds of the pairs that involve a circle, and clips a two-point segment
 * against a line. Each manifold function empties its output first and returns early when the
 * shapes are apart, so a pointCount of 0 means no contact. The polygon and edge functions bring
 * the circle's centre into shape A's frame, pick the face or vertex region it lies in and let
 * SinglePoint write the result.
 */
#include "physics/Collision.h"

#include "physics/CircleShape.h"
#include "physics/EdgeShape.h"
#include "physics/Math.h"
#include "physics/PolygonShape.h"

namespace physics {
namespace {

// A vector shorter than the epsilon comes back unscaled, which avoids a division by zero; the
// result is then not of unit length.
Vector2 Normalized(Vector2 v) {
  const float length = v.Length();
  return length < Settings::FltEpsilon ? v : v * (1.0f / length);
}

// localNormal and localPoint are in shape A's frame, circleCenter in circle B's own frame.
void SinglePoint(Manifold& manifold, ManifoldType type, Vector2 localNormal, Vector2 localPoint, Vector2 circleCenter,
                 std::uint32_t key) {
  manifold = Manifold();
  manifold.type = type;
  manifold.localNormal = localNormal;
  manifold.localPoint = localPoint;
  manifold.pointCount = 1;
  manifold.points[0].localPoint = circleCenter;
  manifold.points[0].id.key(key);
}

}  // namespace

// Returns how many points were written. vOut must not be the same array as vIn: with only the
// second point inside, vOut[0] is written before vIn[0] is read for the interpolation.
int Collision::ClipSegmentToLine(std::array<ClipVertex, 2>& vOut, const std::array<ClipVertex, 2>& vIn, Vector2 normal,
                                 float offset, int vertexIndexA) {
  int numOut = 0;
  const float distance0 = Dot(normal, vIn[0].v) - offset;
  const float distance1 = Dot(normal, vIn[1].v) - offset;
  if (distance0 <= 0.0f) vOut[numOut++] = vIn[0];
  if (distance1 <= 0.0f) vOut[numOut++] = vIn[1];
  // Opposite signs mean exactly one endpoint was kept, so the crossing fits in the second slot.
  // Distances -1 and 3 give interp = -1 / -4 = 0.25, a quarter of the way along. An endpoint on
  // the line gives a product of 0 and is not doubled.
  if (distance0 * distance1 < 0.0f) {
    const float interp = distance0 / (distance0 - distance1);
    ClipVertex& v = vOut[numOut];
    v.v = vIn[0].v + interp * (vIn[1].v - vIn[0].v);
    v.id.cf.indexA = static_cast<std::uint8_t>(vertexIndexA);
    v.id.cf.indexB = vIn[0].id.cf.indexB;
    v.id.cf.typeA = ContactFeatureType::Vertex;
    v.id.cf.typeB = ContactFeatureType::Face;
    ++numOut;
  }
  return numOut;
}

void Collision::CollideCircles(Manifold& manifold, const CircleShape& circleA, const Transform& xfA,
                               const CircleShape& circleB, const Transform& xfB) {
  manifold = Manifold();
  const Vector2 pA = Math::Mul(xfA, circleA.m_p);
  const Vector2 pB = Math::Mul(xfB, circleB.m_p);
  const Vector2 d = pB - pA;
  const float radius = circleA.m_radius + circleB.m_radius;
  if (Dot(d, d) > radius * radius) return;
  SinglePoint(manifold, ManifoldType::Circles, Vector2(), circleA.m_p, circleB.m_p, 0);
}

void Collision::CollidePolygonAndCircle(Manifold& manifold, const PolygonShape& polygonA, const Transform& xfA,
                                        const CircleShape& circleB, const Transform& xfB) {
  manifold = Manifold();
  const Vector2 c = Math::MulT(xfA, Math::Mul(xfB, circleB.m_p));
  const float radius = polygonA.m_radius + circleB.m_radius;
  int normalIndex = 0;
  float separation = -3.4028235e38f;
  const int count = polygonA.m_count;
  for (int i = 0; i < count; ++i) {
    const float s = Dot(polygonA.m_normals[i], c - polygonA.m_vertices[i]);
    if (s > radius) return;
    if (s > separation) {
      separation = s;
      normalIndex = i;
    }
  }
  const Vector2 v1 = polygonA.m_vertices[normalIndex];
  const Vector2 v2 = polygonA.m_vertices[normalIndex + 1 < count ? normalIndex + 1 : 0];
  // With the centre inside the polygon, the direction from a vertex to it is no outward normal, so
  // the face of least penetration supplies the normal.
  if (separation < Settings::FltEpsilon) {
    SinglePoint(manifold, ManifoldType::FaceA, polygonA.m_normals[normalIndex], 0.5f * (v1 + v2), circleB.m_p, 0);
    return;
  }
  const float u1 = Dot(c - v1, v2 - v1);
  const float u2 = Dot(c - v2, v1 - v2);
  if (u1 <= 0.0f) {
    if ((c - v1).LengthSquared() > radius * radius) return;
    SinglePoint(manifold, ManifoldType::FaceA, Normalized(c - v1), v1, circleB.m_p, 0);
  } else if (u2 <= 0.0f) {
    if ((c - v2).LengthSquared() > radius * radius) return;
    SinglePoint(manifold, ManifoldType::FaceA, Normalized(c - v2), v2, circleB.m_p, 0);
  } else {
    const Vector2 faceCenter = 0.5f * (v1 + v2);
    if (Dot(c - faceCenter, polygonA.m_normals[normalIndex]) > radius) return;
    SinglePoint(manifold, ManifoldType::FaceA, polygonA.m_normals[normalIndex], faceCenter, circleB.m_p, 0);
  }
}

void Collision::CollideEdgeAndCircle(Manifold& manifold, const EdgeShape& edgeA, const Transform& xfA,
                                     const CircleShape& circleB, const Transform& xfB) {
  manifold = Manifold();
  const Vector2 Q = Math::MulT(xfA, Math::Mul(xfB, circleB.m_p));
  const Vector2 A = edgeA.m_vertex1;
  const Vector2 B = edgeA.m_vertex2;
  const Vector2 e = B - A;
  // u and v are unscaled barycentric weights that add up to Dot(e, e). For A (0,0), B (4,0) and Q
  // (1,1), u is 12 and v is 4, so P is (12A + 4B) / 16 = (1,0).
  const float u = Dot(e, B - Q);
  const float v = Dot(e, Q - A);
  const float radius = edgeA.m_radius + circleB.m_radius;

  if (v <= 0.0f) {
    if ((Q - A).LengthSquared() > radius * radius) return;
    // The previous edge owns a contact in its own region.
    if (edgeA.m_vertex0 && Dot(A - *edgeA.m_vertex0, A - Q) > 0.0f) return;
    SinglePoint(manifold, ManifoldType::Circles, Vector2(), A, circleB.m_p, 0);
    return;
  }
  if (u <= 0.0f) {
    if ((Q - B).LengthSquared() > radius * radius) return;
    if (edgeA.m_vertex3 && Dot(*edgeA.m_vertex3 - B, Q - B) > 0.0f) return;
    // Key 1 tells this end from A's key 0, so impulses are not carried from one end to the other.
    SinglePoint(manifold, ManifoldType::Circles, Vector2(), B, circleB.m_p, 1);
    return;
  }
  // Dot(e, e) is not zero here: an edge with A equal to B has v = 0 and left through the first
  // branch.
  const Vector2 P = (u * A + v * B) * (1.0f / Dot(e, e));
  if ((Q - P).LengthSquared() > radius * radius) return;
  Vector2 n(-e.y, e.x);
  // The edge collides from both sides, so the normal is turned towards the circle's centre.
  if (Dot(n, Q - A) < 0.0f) n = -n;
  SinglePoint(manifold, ManifoldType::FaceA, Normalized(n), A, circleB.m_p, 0x00010000u);
}

}  // namespace physics
