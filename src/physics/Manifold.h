// Contact manifolds: the normal and up to two points (with feature ids) of two
// touching shapes in their local frames, and `WorldManifold`, the same in world
// space. A manifold belongs to the contact that asked for it and is rebuilt by
// each evaluation, so impulses start at 0.
#pragma once

#include <array>
#include <cstdint>

#include "physics/Settings.h"
#include "physics/Transform.h"
#include "physics/Vector2.h"

namespace physics {

enum class ManifoldType : int { Circles = 0, FaceA = 1, FaceB = 2 };

enum class ContactFeatureType : std::uint8_t { Vertex = 0, Face = 1 };

struct ContactFeature {
  std::uint8_t indexA = 0;
  std::uint8_t indexB = 0;
  ContactFeatureType typeA = ContactFeatureType::Vertex;
  ContactFeatureType typeB = ContactFeatureType::Vertex;
};

// `cf` packed as `key`: indexA in the lowest byte, then indexB, typeA, typeB.
struct ContactID {
  ContactFeature cf;

  std::uint32_t key() const {
    return static_cast<std::uint32_t>(cf.indexA) | (static_cast<std::uint32_t>(cf.indexB) << 8) |
           (static_cast<std::uint32_t>(cf.typeA) << 16) | (static_cast<std::uint32_t>(cf.typeB) << 24);
  }
  void key(std::uint32_t value) {
    cf.indexA = static_cast<std::uint8_t>(value & 0xFF);
    cf.indexB = static_cast<std::uint8_t>((value >> 8) & 0xFF);
    cf.typeA = static_cast<ContactFeatureType>((value >> 16) & 0xFF);
    cf.typeB = static_cast<ContactFeatureType>((value >> 24) & 0xFF);
  }
};

struct ManifoldPoint {
  ContactID id;
  Vector2 localPoint;
  float normalImpulse = 0.0f;
  float tangentImpulse = 0.0f;
};

struct Manifold {
  Vector2 localNormal;
  Vector2 localPoint;
  int pointCount = 0;
  std::array<ManifoldPoint, Settings::MaxManifoldPoints> points{};
  ManifoldType type = ManifoldType::Circles;
};

struct ClipVertex {
  Vector2 v;
  ContactID id;
};

struct WorldManifold {
  std::array<float, Settings::MaxManifoldPoints> separations{};
  Vector2 normal;
  std::array<Vector2, Settings::MaxManifoldPoints> points{};

  // A manifold without points leaves this unchanged.
  void Initialize(const Manifold& manifold, const Transform& xfA, float radiusA, const Transform& xfB,
                  float radiusB);
};

// The state of a manifold point between two updates.
enum class PointState { Null = 0, Add = 1, Persist = 2, Remove = 3 };

struct Global {
  static void GetPointStates(std::array<PointState, Settings::MaxManifoldPoints>& state1,
                             std::array<PointState, Settings::MaxManifoldPoints>& state2, const Manifold& manifold1,
                             const Manifold& manifold2);
};

}  // namespace physics
