#include "platform/gui/RectHitFilter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

using Lanes = std::uint64_t __attribute__((vector_size(16)));
using Four = float __attribute__((vector_size(16)));
using FourMask = std::int32_t __attribute__((vector_size(16)));

constexpr size_t kPoseSize = sizeof(engine::Vector3) + sizeof(engine::Quaternion) + sizeof(engine::Vector3);
static_assert(kPoseSize == 40);

// The transform's pose as the kept bounds hold it: position, rotation, scale.
void CopyPose(const engine::Transform& t, unsigned char* out) {
  std::memcpy(out, &t.localPosition, sizeof(t.localPosition));
  std::memcpy(out + 12, &t.localRotation, sizeof(t.localRotation));
  std::memcpy(out + 28, &t.localScale, sizeof(t.localScale));
}

// Whether the fields of the pose lie end to end (the compiler knows, and
// keeps one branch).
[[gnu::always_inline]] inline bool PoseInARow(const engine::Transform& t) {
  const auto* at = reinterpret_cast<const unsigned char*>(&t.localPosition);
  return reinterpret_cast<const unsigned char*>(&t.localRotation) == at + 12 &&
         reinterpret_cast<const unsigned char*>(&t.localScale) == at + 28;
}

// Whether a pose laid in a row is the kept one, byte for byte.
[[gnu::always_inline]] inline bool SamePoseBytes(const unsigned char* at, const unsigned char* kept) {
  Lanes a, b, c, d;
  std::uint64_t e, f;
  std::memcpy(&a, at, 16);
  std::memcpy(&b, kept, 16);
  std::memcpy(&c, at + 16, 16);
  std::memcpy(&d, kept + 16, 16);
  std::memcpy(&e, at + 32, 8);
  std::memcpy(&f, kept + 32, 8);
  const Lanes differ = (a ^ b) | (c ^ d);
  return (differ[0] | differ[1] | (e ^ f)) == 0;
}

// Whether the pose is the kept one bit for bit (a signed zero or a NaN
// written over itself is no change, -0 for 0 is one).
[[gnu::always_inline]] inline bool SamePose(const engine::Transform& t, const unsigned char* kept) {
  if (PoseInARow(t)) return SamePoseBytes(reinterpret_cast<const unsigned char*>(&t.localPosition), kept);
  unsigned char now[kPoseSize];
  CopyPose(t, now);
  return std::memcmp(now, kept, kPoseSize) == 0;
}

// One rect of the walk, the pose in a row: whether the pose is the kept one
// bit for bit, the rect lies in the plane of `planeBits`, and one of the four
// comparisons of `point` (the point pushed out by the margin) with the lows
// holds. Each a mask, joined without branches: which of them fails follows no
// pattern a branch could learn, and a walk is almost all misses.
[[gnu::always_inline]] inline bool SurelyMissed(const unsigned char* pose, const unsigned char* kept,
                                                const float* lows, std::uint32_t planeBits, Four point) {
  std::uint32_t zBits;
  std::memcpy(&zBits, kept + 8, 4);
#if defined(__SSE2__)
  const __m128i differ = _mm_or_si128(
      _mm_or_si128(_mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pose)),
                                 _mm_load_si128(reinterpret_cast<const __m128i*>(kept))),
                   _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pose + 16)),
                                 _mm_load_si128(reinterpret_cast<const __m128i*>(kept + 16)))),
      _mm_xor_si128(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pose + 32)),
                    _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kept + 32))));
  const int same = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(differ, _mm_setzero_si128())));
  const int beyond = _mm_movemask_ps(_mm_cmplt_ps(point, _mm_load_ps(lows)));
  return (same == 0xF) & (zBits == planeBits) & (beyond != 0);
#else
  Four bounds;
  std::memcpy(&bounds, lows, 16);
  const FourMask beyond = point < bounds;
  Lanes any;
  std::memcpy(&any, &beyond, 16);
  return SamePoseBytes(pose, kept) & (zBits == planeBits) & ((any[0] | any[1]) != 0);
#endif
}

}  // namespace

void RectHitFilter::Clear() {
  entries_.clear();
  bounds_.clear();
  shapes_.clear();
  parentKnown_ = false;
}

void RectHitFilter::Add(const engine::Transform* parent, const engine::Transform& transform,
                        const RectTransform* rect) {
  Entry& entry = entries_.emplace_back();
  entry.parent = parent;
  entry.transform = &transform;
  entry.rect = rect;
  bounds_.emplace_back().transform = &transform;
  shapes_.emplace_back();
  added_ = true;
}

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
  if (added_ || shapes != shapeEpoch_ || hierarchy != hierarchyEpoch_ || components != componentsEpoch_) {
    shapeEpoch_ = shapes;
    hierarchyEpoch_ = hierarchy;
    componentsEpoch_ = components;
    if (added_) FindRuns();
    added_ = false;
    CheckShapes();
    MeasureRuns();
  }
}

void RectHitFilter::FindRuns() {
  for (size_t i = 0; i < entries_.size(); ++i)
    entries_[i].runStart = i > 0 && entries_[i - 1].parent == entries_[i].parent ? entries_[i - 1].runStart
                                                                                 : static_cast<std::uint32_t>(i);
  for (size_t i = entries_.size(); i-- > 0;)
    entries_[i].runEnd = i + 1 < entries_.size() && entries_[i + 1].runStart == entries_[i].runStart
                             ? entries_[i + 1].runEnd
                             : static_cast<std::uint32_t>(i + 1);
}

void RectHitFilter::MeasureRuns() {
  // Anew: a rect that narrowed lets its run's margin narrow too.
  for (Entry& entry : entries_) entry.runExtent = 0.0f;
  for (const Entry& entry : entries_) {
    float& widest = entries_[entry.runStart].runExtent;
    if (entry.extent > widest) widest = entry.extent;
  }
}

void RectHitFilter::CheckShapes() {
  // Some rect changed somewhere: each rect's shape and its parent's rect are
  // compared with what its bounds came from (the pose is compared on each walk).
  const engine::Transform* lastParent = nullptr;
  engine::Rect parentRect = RectTransform::RectOf(nullptr);
  for (size_t i = 0; i < entries_.size(); ++i) {
    const Entry& entry = entries_[i];
    if (!entry.rect) continue;
    if (i == 0 || entry.parent != lastParent) {
      lastParent = entry.parent;
      parentRect = RectTransform::RectOf(entry.parent ? entry.parent->gameObject() : nullptr);
    }
    const Shape& shape = shapes_[i];
    const RectTransform& rect = *entry.rect;
    const engine::Vector2 now[4] = {rect.anchorMin(), rect.anchorMax(), rect.pivot(), rect.sizeDelta()};
    if (!shape.known || !SameBits(shape.values, now) || !SameBits(shape.parentRect, parentRect))
      Refresh(i, parentRect);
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

void RectHitFilter::Refresh(size_t index, const engine::Rect& parentRect) {
  const engine::Transform& t = *entries_[index].transform;
  const RectTransform& rect = *entries_[index].rect;
  Bounds& bounds = bounds_[index];
  Shape& shape = shapes_[index];
  CopyPose(t, bounds.pose);
  shape.known = true;
  shape.values[0] = rect.anchorMin();
  shape.values[1] = rect.anchorMax();
  shape.values[2] = rect.pivot();
  shape.values[3] = rect.sizeDelta();
  shape.parentRect = parentRect;
  const Affine local = Affine::TRS(t.localPosition, t.localRotation, t.localScale);
  const float determinant = Determinant(local);
  constexpr float kNone = std::numeric_limits<float>::quiet_NaN();
  for (float& low : bounds.lows) low = kNone;
  Entry& entry = entries_[index];
  entry.z = entry.extent = kNone;
  shape.box = false;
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
  // Negation is exact: -x < -max - m holds exactly where x > max + m does.
  bounds.lows[0] = minX, bounds.lows[1] = minY, bounds.lows[2] = -maxX, bounds.lows[3] = -maxY;
  entry.z = z;
  entry.extent = extent;
  // Only ever wider between measures: a margin too wide is still sound.
  float& widest = entries_[entry.runStart].runExtent;
  if (extent > widest) widest = extent;
  shape.box = local.m[0][1] == 0.0f && local.m[1][0] == 0.0f && r.width >= 0.0f && r.height >= 0.0f;
}

[[gnu::always_inline]] inline RectHitFilter::Answer RectHitFilter::TestAt(size_t index) {
  const Entry& entry = entries_[index];
  if (!parentKnown_ || entry.parent != parent_) [[unlikely]]
    TakeParent(entry.parent);
  if (!entry.rect || !usable_) [[unlikely]]
    return Answer::Unsure;
  const Bounds& bounds = bounds_[index];
  if (!SamePose(*entry.transform, bounds.pose)) [[unlikely]]
    Refresh(index, parentRect_);
  // Siblings mostly lie in one plane: where the ray meets it is kept.
  if (!planeKnown_ || !SameBits(planeZ_, entry.z)) [[unlikely]] {
    planeKnown_ = true;
    planeZ_ = entry.z;
    const float along = (entry.z - localOrigin_.z) * inverseDirectionZ_;
    planeX_ = localOrigin_.x + localDirection_.x * along;
    planeY_ = localOrigin_.y + localDirection_.y * along;
    planeRounding_ = roundingBase_ + roundingGain_ * std::fabs(along) * directionSum_;
  }
  const float x = planeX_;
  const float y = planeY_;
  // The point is near the rect whenever the exact test could take it, so the
  // rounding there is bounded by the rect's own magnitudes.
  const float margin = planeRounding_ + roundingGain_ * entry.extent;
  const float minX = bounds.lows[0], minY = bounds.lows[1], maxX = -bounds.lows[2], maxY = -bounds.lows[3];
  // A NaN anywhere compares false and falls through to the exact test. Bitwise,
  // not short-circuit: the side a rect is missed on follows no pattern a
  // branch could learn.
  const bool outside = (x < minX - margin) | (x > maxX + margin) | (y < minY - margin) | (y > maxY + margin);
  if (outside) return Answer::Misses;
  const bool within = (x > minX + margin) & (x < maxX - margin) & (y > minY + margin) & (y < maxY - margin);
  return within && shapes_[index].box && overlay_ ? Answer::Hits : Answer::Unsure;
}

size_t RectHitFilter::NextFrom(size_t from, size_t end, Answer& answer) {
  end = std::min(end, entries_.size());
  const Entry* entries = entries_.data();
  const Bounds* bounds = bounds_.data();
  size_t i = from;
  while (i < end) {
    // The common case, kept in registers: the rects of one parent and plane,
    // poses unchanged, missed. Anything else leaves it for the full test.
    if (parentKnown_ && usable_ && planeKnown_ && entries[i].parent == parent_ && PoseInARow(*entries[i].transform)) {
      const size_t stop = std::min<size_t>(end, entries[i].runEnd);
      // Twice the margin of the run's widest rect: the sums below round at
      // most as the full test's differences do, far inside one margin.
      const float margin = 2.0f * (planeRounding_ + roundingGain_ * entries[entries[i].runStart].runExtent);
      const Four point = {planeX_ + margin, planeY_ + margin, -planeX_ + margin, -planeY_ + margin};
      std::uint32_t planeBits;
      std::memcpy(&planeBits, &planeZ_, 4);
      for (; i < stop; ++i) {
        const Bounds& b = bounds[i];
        if (!SurelyMissed(reinterpret_cast<const unsigned char*>(&b.transform->localPosition), b.pose, b.lows,
                          planeBits, point))
          break;
      }
      if (i == end) break;
      if (i == stop) continue;
    }
    const Answer at = TestAt(i);
    if (at != Answer::Misses) {
      answer = at;
      return i;
    }
    ++i;
  }
  answer = Answer::Misses;
  return end;
}

size_t RectHitFilter::NextBefore(size_t before, Answer& answer) {
  for (size_t i = std::min(before, entries_.size()); i-- > 0;) {
    const Answer at = TestAt(i);
    if (at != Answer::Misses) {
      answer = at;
      return i;
    }
  }
  answer = Answer::Misses;
  return npos;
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
