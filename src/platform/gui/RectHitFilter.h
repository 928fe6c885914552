// Answers, before the exact test, for the rects a screen point surely misses
// or (on an overlay) surely hits, from each rect's bounds in its parent's
// space, so that a moving parent (scrolled content) leaves them standing. A
// margin far above the exact test's rounding keeps every answer the exact
// test's. Owned by one raycaster, with one Outline per graphic; main thread.
#pragma once

#include <cstdint>

#include "platform/engine/EngineMath.h"

namespace platform::engine {
class Camera;
struct Transform;
}  // namespace platform::engine

namespace platform::gui {

class RectTransform;

class RectHitFilter {
 public:
  // What one rect's bounds were worked out from, and the bounds. A default
  // one is worked out at its first use; an outline serves one filter only.
  struct Outline {
    engine::Vector3 localPosition;
    engine::Quaternion localRotation;
    engine::Vector3 localScale;
    // The filter's generation the shape below was last checked at: while it
    // stands no rect anywhere changed, and the check is skipped.
    std::uint64_t generation = 0;
    // In the parent's space; NaN where the bounds cannot stand for the rect
    // (turned out of the parent's plane, or a map that does not invert), so
    // that every comparison falls through to the exact test.
    float minX = 0.0f, maxX = 0.0f, minY = 0.0f, maxY = 0.0f;
    float z = 0.0f;
    float extent = 0.0f;
    engine::Vector2 shape[4];
    engine::Rect parentRect;
    bool known = false;
    // The bounds are the rect itself (not turned, not inside out), so a point
    // well within them is surely on it.
    bool box = false;
  };

  enum class Answer { Misses, Unsure, Hits };

  // A raycast at `screen` through `camera` (none: a screen-space overlay) begins.
  void Begin(engine::Vector2 screen, const engine::Camera* camera);
  // Misses or Hits only when the exact rect test would surely answer so for
  // `rect`, which is `transform`'s under `parent` (both passed in, as a walk
  // over many rects holds them already). Hits is given for an overlay only,
  // where the ray's direction along it plays no part.
  Answer Test(const engine::Transform* parent, const engine::Transform& transform, const RectTransform& rect,
              Outline& outline);

  // A raycaster that proved a point on a graphic's rect tells the graphic's
  // own test so (which then skips the rect test) for the one call it makes;
  // a graphic with a test of its own ignores it.
  class Proven {
   public:
    Proven(const void* graphic, engine::Vector2 point, const engine::Camera* camera);
    ~Proven();
    Proven(const Proven&) = delete;
    Proven& operator=(const Proven&) = delete;
    // Whether the rect test of `graphic` at `point` through `camera` is proven now.
    static bool Holds(const void* graphic, engine::Vector2 point, const engine::Camera* camera);
  };

 private:
  void TakeParent(const engine::Transform* parent);
  static void Refresh(const engine::Transform& t, const RectTransform& rect, const engine::Rect& parentRect,
                      std::uint64_t generation, Outline& outline);

  engine::Vector3 origin_;
  engine::Vector3 direction_;
  // The ray as the current parent sees it, and what bounds its rounding.
  bool overlay_ = true;
  bool parentKnown_ = false;
  const engine::Transform* parent_ = nullptr;
  bool usable_ = false;
  engine::Vector3 localOrigin_;
  engine::Vector3 localDirection_;
  float inverseDirectionZ_ = 0.0f;
  engine::Rect parentRect_;
  // Bumped at a Begin after any rect, parent or component changed.
  std::uint64_t generation_ = 1;
  std::uint64_t shapeEpoch_ = 0, hierarchyEpoch_ = 0, componentsEpoch_ = 0;
  float roundingBase_ = 0.0f;
  float roundingGain_ = 0.0f;
  float directionSum_ = 0.0f;
  // Where the ray meets the parent's plane at z = planeZ_.
  bool planeKnown_ = false;
  float planeZ_ = 0.0f, planeX_ = 0.0f, planeY_ = 0.0f, planeRounding_ = 0.0f;
};

}  // namespace platform::gui
