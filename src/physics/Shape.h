// `Shape`: the abstract collision shape in body coordinates, with `MassData`.
// A fixture owns its own clone of the shape it was made from; the broad phase
// keeps the boxes `ComputeAABB` gives. Shapes are not changed once a fixture
// was made from them. Battle thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "physics/AABB.h"
#include "physics/Transform.h"
#include "physics/Vector2.h"

namespace physics {

struct MassData {
  float mass = 0.0f;
  Vector2 center;
  float I = 0.0f;
};

class Shape {
 public:
  // The `ContactMatch` codes that choose a pair's contact kind.
  static constexpr std::uint8_t Circle = 0;
  static constexpr std::uint8_t Edge = 1;
  static constexpr std::uint8_t Polygon = 2;
  static constexpr std::uint8_t Chain = 3;

  virtual ~Shape() = default;

  // Kept in the shape rather than asked of its kind: the overlap tests of
  // every area query and contact ask it of both shapes first.
  std::uint8_t ContactMatch() const { return m_contactMatch; }
  virtual std::unique_ptr<Shape> Clone() const = 0;
  virtual int GetChildCount() const = 0;
  virtual bool TestPoint(const Transform& xf, Vector2 p) const = 0;
  // Clears the output first; true only for a hit.
  virtual bool RayCast(RayCastOutput& output, const RayCastInput& input, const Transform& xf,
                       int childIndex) const = 0;
  virtual void ComputeAABB(AABB& aabb, const Transform& xf, int childIndex) const = 0;
  virtual void ComputeMass(MassData& massData, float density) const = 0;
  // True when every coordinate and the radius are finite: the engine refuses
  // anything else before it can reach the broad phase.
  virtual bool IsFinite() const = 0;

  float m_radius = 0.0f;

 protected:
  explicit Shape(std::uint8_t contactMatch) : m_contactMatch(contactMatch) {}
  Shape(const Shape&) = default;
  Shape& operator=(const Shape&) = default;

 private:
  std::uint8_t m_contactMatch;
};

}  // namespace physics
