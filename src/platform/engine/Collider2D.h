// 2D colliders for picking, not for physics: a box on the object's plane
// (size and offset in the object's local units, turned and scaled with it)
// that point queries find while the collider is active and enabled. Queries
// answer colliders by increasing world z (nearest a camera looking along +Z
// first), colliders of one z in the order they were enabled. A collider's
// bounds have the object's z and no depth. Main thread only.
#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/EngineMath.h"

namespace platform::engine {

class Collider2D : public Component {
 public:
  Vector2 offset;

  // The world box around the collider's corners.
  virtual Bounds bounds() const = 0;
  virtual bool OverlapPoint(Vector2 point) const = 0;
  // The point of the collider's bounds nearest `point`: the point itself when
  // inside, else on an edge; z is the point's own.
  Vector2 ClosestPoint(Vector2 point) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

class BoxCollider2D : public Collider2D {
 public:
  Vector2 size{1.0f, 1.0f};

  Bounds bounds() const override;
  bool OverlapPoint(Vector2 point) const override;
  std::string TypeName() const override { return "BoxCollider2D"; }
  std::string ReportState() const override;
};

class Physics2D {
 public:
  // Every active, enabled collider containing the point, in query order.
  static std::vector<Collider2D*> OverlapPointAll(Vector2 point);
  // The first of those, or null.
  static Collider2D* OverlapPoint(Vector2 point);
};

// Makes BoxCollider2D known to scene files ("size", "offset") and copies.
void RegisterCollider2DComponents();

}  // namespace platform::engine
