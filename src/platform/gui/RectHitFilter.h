// Answers, before the exact test, for the rects a screen point surely misses
// or (on an overlay) surely hits, from each rect's bounds in its parent's
// space, so that a moving parent (scrolled content) leaves them standing. A
// margin far above the exact test's rounding keeps every answer the exact
// test's. Owned by one raycaster, which adds its graphics' rects; main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/engine/EngineMath.h"

namespace platform::engine {
class Camera;
struct Transform;
}  // namespace platform::engine

namespace platform::gui {

class RectTransform;

class RectHitFilter {
 public:
  enum class Answer { Misses, Unsure, Hits };

  // The rects answered for, by index in the order added: `rect` (none: always
  // Unsure) is `transform`'s under `parent`. Bounds are worked out at the next
  // Begin and kept until Clear.
  void Clear();
  void Add(const engine::Transform* parent, const engine::Transform& transform, const RectTransform* rect);
  size_t size() const { return entries_.size(); }

  // A raycast at `screen` through `camera` (none: a screen-space overlay) begins.
  void Begin(engine::Vector2 screen, const engine::Camera* camera);
  // The first index in [from, end) whose rect is not surely missed, `answer`
  // telling how sure it is; end when all are missed. Misses or Hits only when
  // the exact rect test would surely answer so. Hits is given for an overlay
  // only, where the ray's direction along it plays no part.
  size_t NextFrom(size_t from, size_t end, Answer& answer);
  // The same walking back from below `before`; npos when all are missed.
  size_t NextBefore(size_t before, Answer& answer);
  static constexpr size_t npos = ~size_t{0};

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
  static constexpr float kUnknown = __builtin_nanf("");
  struct Entry {
    const engine::Transform* parent;
    const engine::Transform* transform;
    const RectTransform* rect;
    // The entries in a row under this one's parent, [runStart, runEnd): the
    // walk checks the parent once a run.
    std::uint32_t runStart = 0, runEnd = 0;
    // The rect's plane in the parent's space and its largest coordinate
    // there, which the full test reads.
    float z = kUnknown;
    float extent = kUnknown;
    // At a run's first entry, the widest extent of the run: the walk takes
    // one margin for the run (a wider margin than a rect's own only leaves
    // more to the exact test).
    float runExtent = 0.0f;
  };
  // What every walk reads, one cache line a rect: the bounds in the parent's
  // space as lows (min x, min y, -max x, -max y), so that one comparison of
  // four tells a miss, the local pose they were worked out from, bit for bit,
  // as the transform lays it out, and the transform whose pose it is. NaN
  // bounds stand for a rect they cannot stand for (turned out of the parent's
  // plane, or a map that does not invert): every comparison then falls
  // through to the exact test.
  struct alignas(64) Bounds {
    float lows[4] = {kUnknown, kUnknown, kUnknown, kUnknown};
    unsigned char pose[40] = {};
    const engine::Transform* transform = nullptr;
  };
  // What the bounds were worked out from besides the pose, read only after
  // some rect changed somewhere.
  struct Shape {
    engine::Vector2 values[4];
    engine::Rect parentRect;
    bool known = false;
    // The bounds are the rect itself (not turned, not inside out), so a point
    // well within them is surely on it.
    bool box = false;
  };

  Answer TestAt(size_t index);
  void TakeParent(const engine::Transform* parent);
  void CheckShapes();
  void Refresh(size_t index, const engine::Rect& parentRect);
  void FindRuns();
  void MeasureRuns();

  std::vector<Entry> entries_;
  std::vector<Bounds> bounds_;
  std::vector<Shape> shapes_;
  bool added_ = false;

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
  std::uint64_t shapeEpoch_ = 0, hierarchyEpoch_ = 0, componentsEpoch_ = 0;
  float roundingBase_ = 0.0f;
  float roundingGain_ = 0.0f;
  float directionSum_ = 0.0f;
  // Where the ray meets the parent's plane at z = planeZ_.
  bool planeKnown_ = false;
  float planeZ_ = 0.0f, planeX_ = 0.0f, planeY_ = 0.0f, planeRounding_ = 0.0f;
};

}  // namespace platform::gui
