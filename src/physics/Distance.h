// The GJK distance query between two convex shape children, with the simplex
// cache that warm-starts the next query of the same pair, and the shape cast
// built on it. At most 10 iterations: near-touching shapes may stop on the
// best simplex found so far. Pure functions over caller-owned records.
#pragma once

#include <array>
#include <cstdint>

#include "physics/Shape.h"
#include "physics/Transform.h"
#include "physics/Vector2.h"

namespace physics {

// The vertices of one shape child as the distance routines see them. A circle
// or edge keeps its vertices in the proxy; a polygon is referred to, so the
// proxy must not outlive the shape it was set from.
struct DistanceProxy {
  Vector2 _buffer0, _buffer1;
  const Vector2* _external = nullptr;
  int _count = 0;
  float _radius = 0.0f;

  DistanceProxy() = default;
  DistanceProxy(const Shape& shape, int index) { Set(shape, index); }
  void Set(const Shape& shape, int index);
  int GetSupport(Vector2 d) const;
  Vector2 GetSupportVertex(Vector2 d) const { return GetVertex(GetSupport(d)); }
  Vector2 GetVertex(int index) const {
    if (_external != nullptr) return _external[index];
    return index == 0 ? _buffer0 : _buffer1;
  }
  int GetVertexCount() const { return _count; }
  int VertexCount() const { return _count; }
};

struct SimplexCache {
  std::uint16_t count = 0;
  std::array<std::uint8_t, 3> indexA{};
  std::array<std::uint8_t, 3> indexB{};
  float metric = 0.0f;
};

struct DistanceInput {
  Transform transformA, transformB;
  bool useRadii = false;
  DistanceProxy proxyA, proxyB;
};

struct DistanceOutput {
  Vector2 pointA, pointB;
  float distance = 0.0f;
  int iterations = 0;
};

struct SimplexVertex {
  Vector2 wA, wB, w;
  float a = 0.0f;
  int indexA = 0, indexB = 0;
};

struct Simplex {
  std::array<SimplexVertex, 3> m_v{};
  int m_count = 0;

  void ReadCache(const SimplexCache& cache, const DistanceProxy& proxyA, const Transform& transformA,
                 const DistanceProxy& proxyB, const Transform& transformB);
  void WriteCache(SimplexCache& cache) const;
  Vector2 GetSearchDirection() const;
  Vector2 GetClosestPoint() const;
  void GetWitnessPoints(Vector2& pA, Vector2& pB) const;
  float GetMetric() const;
  void Solve2();
  void Solve3();
};

struct ShapeCastInput {
  DistanceProxy proxyA, proxyB;
  Transform transformA, transformB;
  Vector2 translationB;
};

struct ShapeCastOutput {
  Vector2 point, normal;
  float lambda = 0.0f;
  int iterations = 0;
};

constexpr int kMaxDistanceIterations = 10;

void Distance(DistanceOutput& output, SimplexCache& cache, const DistanceInput& input);
bool ShapeCast(ShapeCastOutput& output, const ShapeCastInput& input);

}  // namespace physics
