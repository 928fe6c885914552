// The area shapes of the battle, placed on the logic plane: `Shape` is a circle,
// a box of half-extents or a sector of half-angle; `Region` stands one at a
// position with a heading. Plain values shared by area queries, selectors,
// region effects, scene bounds and debug drawing; they have no behaviour.
// Authored forms list their fields in declaration order.
#pragma once

#include <cstdint>

#include "framework/math/rotation2.h"
#include "platform/engine/EngineMath.h"

namespace GameLogic {

struct Shape {
  enum class ShapeType : std::int32_t { Circle = 0, Box = 1, Sector = 2 };

  ShapeType type = ShapeType::Circle;
  // Circle and sector: x is the radius. Box: the half-extents along its own axes.
  platform::engine::Vector2 size;
  // Sector: the half-angle in degrees.
  float degree = 0.0f;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("type", self.type);
    v("size", self.size);
    v("degree", self.degree);
  }
};

struct Region {
  // The centre of the shape; a sector's apex.
  platform::engine::Vector2 position;
  // The heading; the shape faces (c, s).
  fw::rotation2 rotation;
  Shape shape;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("position", self.position);
    v("rotation", self.rotation);
    v("shape", self.shape);
  }
};

}  // namespace GameLogic
