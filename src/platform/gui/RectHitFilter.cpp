#include "platform/gui/RectHitFilter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/gui/RectTransform.h"

namespace platform::gui {

namespace {

using engine::Affine;
using engine::Vector3;

template <class T>
bool SameBits(const T& a, const T& b) {
  static_assert(std::is_trivially_copyable_v<T>);
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

float Sum(Vector3 v) { return std::fabs(v.x) + std::fabs(v.y) + std::fabs(v.z); }

// The largest row sum of the 3x3 part: how much the map may stretch a length.
float Stretch(const Affine& a) {
  float most = 0.0f;
  for (const auto& row : a.m) most = std::max(most, std::fabs(row[0]) + std::fabs(row[1]) + std::fabs(row[2]));
  return most;
}

float Determinant(const Affine& a) {
  const auto& m = a.m;
  return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
         m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// About 800 float ulps of every magnitude the exact test rounds through.
constexpr float kRounding = 1e-4f;
// The parent's and the rect's own map each: their product, the exact test's
// map, then stays far from where its inverse comes out singular (the identity).
constexpr float kSmallestDeterminant = 1e-12f;

}  // namespace

void RectHitFilter::Begin(engine::Vector2 screen, const engine::Camera* camera) {
  // The ray the exact test takes for every rect.
  origin_ = {screen.x, screen.y, -1.0f};
  direction_ = {0.0f, 0.0f, 1.0f};
  if (camera) {
    const engine::Ray ray = camera->ScreenPointToRay(Vector3(screen.x, screen.y, 0.0f));
    origin_ = ray.origin;
    direction_ = ray.direction;
  }
  parentKnown_ = false;
  overlay_ = camera == nullptr;
  const std::uint64_t shapes = RectTransform::shapeEpoch();
  const std::uint64_t hierarchy = engine::GameObject::hierarchyEpoch();
  const std::uint64_t components = engine::GameObject::componentsEpoch();
  if (shapes != shapeEpoch_ || hierarchy != hierarchyEpoch_ || components != componentsEpoch_) {
    shapeEpoch_ = shapes;
    hierarchyEpoch_ = hierarchy;
    componentsEpoch_ = components;
    ++generation_;
  }
}

void RectHitFilter::TakeParent(const engine::Transform* parent) {
  parentKnown_ = true;
  parent_ = parent;
  float inverseStretch = 1.0f, stretch = 1.0f, placed = 0.0f, determinant = 1.0f;
  localOrigin_ = origin_;
  localDirection_ = direction_;
  parentRect_ = RectTransform::RectOf(parent ? parent->gameObject() : nullptr);
  if (parent) {
    const Affine world = parent->localToWorldMatrix();
    const Affine inverse = parent->worldToLocalMatrix();
    determinant = Determinant(world);
    localOrigin_ = inverse.MultiplyPoint(origin_);
    localDirection_ = inverse.MultiplyVector(direction_);
    inverseStretch = Stretch(inverse);
    stretch = Stretch(world);
    placed = Sum({world.m[0][3], world.m[1][3], world.m[2][3]});
  }
  // The exact test rounds in world space, at the ray's and the placement's
  // magnitudes, and brings that back here through the inverse.
  roundingBase_ = kRounding * (1.0f + inverseStretch * (Sum(origin_) + placed) + Sum(localOrigin_));
  roundingGain_ = kRounding * (1.0f + inverseStretch * stretch);
  directionSum_ = Sum(localDirection_);
  const float along = std::fabs(localDirection_.z);
  // A ray that grazes the parent's plane meets it too far from where rounding
  // is small, and a map near singular inverts to the identity in the exact
  // test: those rects go to the exact test.
  usable_ = std::isfinite(roundingBase_) && std::isfinite(roundingGain_) && along >= 0.25f * directionSum_ &&
            along > 0.0f && std::fabs(determinant) >= kSmallestDeterminant;
  inverseDirectionZ_ = usable_ ? 1.0f / localDirection_.z : 0.0f;
  planeKnown_ = false;
}

void RectHitFilter::Refresh(const engine::Transform& t, const RectTransform& rect, const engine::Rect& parentRect,
                            std::uint64_t generation, Outline& outline) {
  outline.known = true;
  outline.generation = generation;
  outline.localPosition = t.localPosition;
  outline.localRotation = t.localRotation;
  outline.localScale = t.localScale;
  outline.shape[0] = rect.anchorMin();
  outline.shape[1] = rect.anchorMax();
  outline.shape[2] = rect.pivot();
  outline.shape[3] = rect.sizeDelta();
  outline.parentRect = parentRect;
  const Affine local = Affine::TRS(t.localPosition, t.localRotation, t.localScale);
  const float determinant = Determinant(local);
  constexpr float kNone = std::numeric_limits<float>::quiet_NaN();
  outline.minX = outline.maxX = outline.minY = outline.maxY = outline.z = outline.extent = kNone;
  outline.box = false;
  // Turned out of the parent's plane, the rect's bounds there say too little.
  if (local.m[2][0] != 0.0f || local.m[2][1] != 0.0f || !(std::fabs(determinant) >= kSmallestDeterminant)) return;
  const engine::Rect r = rect.rect();
  const Vector3 corners[4] = {local.MultiplyPoint({r.xMin(), r.yMin(), 0.0f}),
                              local.MultiplyPoint({r.xMin(), r.yMax(), 0.0f}),
                              local.MultiplyPoint({r.xMax(), r.yMax(), 0.0f}),
                              local.MultiplyPoint({r.xMax(), r.yMin(), 0.0f})};
  float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
  for (const Vector3& c : corners) {
    minX = std::min(minX, c.x);
    maxX = std::max(maxX, c.x);
    minY = std::min(minY, c.y);
    maxY = std::max(maxY, c.y);
  }
  const float z = local.m[2][3];
  const float extent = std::max({std::fabs(minX), std::fabs(maxX), std::fabs(minY), std::fabs(maxY), std::fabs(z)});
  // Infinite bounds tell nothing either.
  if (!std::isfinite(extent)) return;
  outline.minX = minX, outline.maxX = maxX, outline.minY = minY, outline.maxY = maxY;
  outline.z = z;
  outline.extent = extent;
  outline.box = local.m[0][1] == 0.0f && local.m[1][0] == 0.0f && r.width >= 0.0f && r.height >= 0.0f;
}

RectHitFilter::Answer RectHitFilter::Test(const engine::Transform* parent, const engine::Transform& t,
                                          const RectTransform& rect, Outline& outline) {
  if (!parentKnown_ || parent != parent_) TakeParent(parent);
  if (!usable_) return Answer::Unsure;
  if (!outline.known || !SameBits(outline.localPosition, t.localPosition) ||
      !SameBits(outline.localRotation, t.localRotation) || !SameBits(outline.localScale, t.localScale)) {
    Refresh(t, rect, parentRect_, generation_, outline);
  } else if (outline.generation != generation_) {
    const engine::Vector2 shape[4] = {rect.anchorMin(), rect.anchorMax(), rect.pivot(), rect.sizeDelta()};
    if (!SameBits(outline.shape, shape) || !SameBits(outline.parentRect, parentRect_))
      Refresh(t, rect, parentRect_, generation_, outline);
    // Written only when it changes: the walk then leaves the outlines clean.
    outline.generation = generation_;
  }
  // Siblings mostly lie in one plane: where the ray meets it is kept.
  if (!planeKnown_ || !SameBits(planeZ_, outline.z)) {
    planeKnown_ = true;
    planeZ_ = outline.z;
    const float along = (outline.z - localOrigin_.z) * inverseDirectionZ_;
    planeX_ = localOrigin_.x + localDirection_.x * along;
    planeY_ = localOrigin_.y + localDirection_.y * along;
    planeRounding_ = roundingBase_ + roundingGain_ * std::fabs(along) * directionSum_;
  }
  const float x = planeX_;
  const float y = planeY_;
  // The point is near the rect whenever the exact test could take it, so the
  // rounding there is bounded by the rect's own magnitudes.
  const float margin = planeRounding_ + roundingGain_ * outline.extent;
  // A NaN anywhere compares false and falls through to the exact test. Bitwise,
  // not short-circuit: the side a rect is missed on follows no pattern a
  // branch could learn.
  const bool outside = (x < outline.minX - margin) | (x > outline.maxX + margin) | (y < outline.minY - margin) |
                       (y > outline.maxY + margin);
  if (outside) return Answer::Misses;
  const bool within = (x > outline.minX + margin) & (x < outline.maxX - margin) & (y > outline.minY + margin) &
                      (y < outline.maxY - margin);
  return within && outline.box && overlay_ ? Answer::Hits : Answer::Unsure;
}

namespace {
struct ProvenPoint {
  const void* graphic = nullptr;
  engine::Vector2 point;
  const engine::Camera* camera = nullptr;
};
thread_local ProvenPoint t_proven;
}  // namespace

RectHitFilter::Proven::Proven(const void* graphic, engine::Vector2 point, const engine::Camera* camera) {
  t_proven = {graphic, point, camera};
}

RectHitFilter::Proven::~Proven() { t_proven = {}; }

bool RectHitFilter::Proven::Holds(const void* graphic, engine::Vector2 point, const engine::Camera* camera) {
  return graphic && t_proven.graphic == graphic && t_proven.camera == camera && SameBits(t_proven.point, point);
}

}  // namespace platform::gui
