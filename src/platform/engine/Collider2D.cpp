/*
 * Keeps one list of enabled colliders for the whole process, which enabling and disabling edit and
 * point queries walk. A query drops references to gone objects, tests the colliders that remain
 * and sorts the hits by depth; the single-hit form takes the front of that result. A box answers
 * through its transform in both directions: its corners go out to the world for the bounds, while
 * a queried point comes into the object's frame for the overlap test. A turned box therefore has
 * bounds wider than the area it reports as hit.
 */
#include "platform/engine/Collider2D.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/ColliderPointer.h"
#include "platform/engine/ComponentFields.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ShortestNumber.h"

namespace platform::engine {

namespace {

// Enabled colliders in the order they were enabled; a reference whose object
// went (another engine's, say) is dropped by the next query.
std::vector<ObjectRef<Collider2D>>& Enabled() {
  static std::vector<ObjectRef<Collider2D>> enabled;
  return enabled;
}

}  // namespace

void Collider2D::OnEnable() {
  Enabled().emplace_back(this);
  ColliderPointer::Attach();
}

void Collider2D::OnDisable() {
  std::erase_if(Enabled(), [this](const ObjectRef<Collider2D>& held) { return held.Get() == this; });
}

Vector2 Collider2D::ClosestPoint(Vector2 point) const {
  const Bounds box = bounds();
  const Vector3 low = box.min();
  const Vector3 high = box.max();
  // Each axis is clamped alone: with bounds from (0, 0) to (2, 1), the point (3, 0.5) gives (2,
  // 0.5).
  return {std::clamp(point.x, low.x, high.x), std::clamp(point.y, low.y, high.y)};
}

Bounds BoxCollider2D::bounds() const {
  const Transform& placed = transform();
  const Vector2 half = size * 0.5f;
  // Starting from reversed infinities lets the first corner set all four limits, whatever the turn
  // or the sign of the size. Size 2x2 and offset (1, 0), unturned and unscaled at the origin, give
  // x 0 to 2 and y -1 to 1.
  float lowX = INFINITY, lowY = INFINITY, highX = -INFINITY, highY = -INFINITY;
  for (const Vector2 corner : {Vector2(-half.x, -half.y), Vector2(half.x, -half.y), Vector2(half.x, half.y),
                               Vector2(-half.x, half.y)}) {
    const Vector3 world = placed.TransformPoint({offset.x + corner.x, offset.y + corner.y, 0.0f});
    lowX = std::min(lowX, world.x);
    lowY = std::min(lowY, world.y);
    highX = std::max(highX, world.x);
    highY = std::max(highY, world.y);
  }
  const float z = placed.position().z;
  return {{(lowX + highX) * 0.5f, (lowY + highY) * 0.5f, z}, {(highX - lowX) * 0.5f, (highY - lowY) * 0.5f, 0.0f}};
}

bool BoxCollider2D::OverlapPoint(Vector2 point) const {
  const Transform& placed = transform();
  // Into the object's frame at its own depth, where the box is upright.
  const Vector3 local = placed.InverseTransformPoint({point.x, point.y, placed.position().z});
  const Vector2 half = size * 0.5f;
  // Edges count as inside, and the absolute half size lets a negative size cover the same area as
  // a positive one.
  return std::fabs(local.x - offset.x) <= std::fabs(half.x) && std::fabs(local.y - offset.y) <= std::fabs(half.y);
}

std::string BoxCollider2D::ReportState() const {
  return "size=" + ShortestNumber(size.x) + "x" + ShortestNumber(size.y) + " offset=" + ShortestNumber(offset.x) +
         "," + ShortestNumber(offset.y);
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vector2 point) {
  auto& enabled = Enabled();
  // Must come before the walk below, which uses each held pointer without a null check.
  std::erase_if(enabled, [](const ObjectRef<Collider2D>& held) { return held.Get() == nullptr; });
  std::vector<Collider2D*> hits;
  for (const auto& held : enabled) {
    Collider2D* collider = held.Get();
    if (collider->isActiveAndEnabled() && collider->OverlapPoint(point)) hits.push_back(collider);
  }
  // Stability keeps the enabling order among equal depths: z of 5, 1, 5 becomes 1, then the two
  // fives as they were.
  std::stable_sort(hits.begin(), hits.end(), [](const Collider2D* a, const Collider2D* b) {
    return a->transform().position().z < b->transform().position().z;
  });
  return hits;
}

Collider2D* Physics2D::OverlapPoint(Vector2 point) {
  const std::vector<Collider2D*> hits = OverlapPointAll(point);
  return hits.empty() ? nullptr : hits.front();
}

void RegisterCollider2DComponents() {
  // The static's initialiser runs once, so repeated calls register nothing twice.
  static const bool registered = [] {
    RegisterComponentFields<BoxCollider2D>(
        "BoxCollider2D",
        [](BoxCollider2D& box, const ComponentFields& fields) {
          fields.Get("size", box.size);
          fields.Get("offset", box.offset);
        },
        [](const BoxCollider2D& from, BoxCollider2D& to) {
          to.size = from.size;
          to.offset = from.offset;
        });
    return true;
  }();
  (void)registered;
}

}  // namespace platform::engine
