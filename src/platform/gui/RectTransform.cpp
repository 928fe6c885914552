/*
 * Works out a UI rectangle from its anchors, pivot, size delta and parent's rect, and keeps the
 * object's local x and y in step with them. Reads go through CachedRect, which climbs the parents
 * only when the shared epoch sum has moved since its last check. The shape setters go through
 * Change, which holds the anchored position while the fields are edited, rewrites the local
 * position, raises the shape epoch and passes the old and new rect down to the children. The
 * anchored position is not stored but derived from the local position at each read. The utilities
 * at the end turn a screen point into a ray and meet it with the rect's plane.
 */
#include "platform/gui/RectTransform.h"

#include <cstring>
#include <type_traits>

#include "platform/engine/Camera.h"
#include "platform/engine/CameraView.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/CanvasUpdate.h"
#include "platform/gui/ScreenToRect.h"

namespace platform::gui {

namespace {
Vector2 Mul(Vector2 a, Vector2 b) { return Vector2::Scale(a, b); }

// The rect's transform through its object, in line: Component::transform
// is a call, and the setters a layout pass runs read and write it each.
engine::Transform& OwnTransform(const RectTransform& rect) { return rect.gameObject()->transform(); }

// Bit for bit, so that a signed zero or a NaN counts as what it is.
template <class T>
bool SameBits(const T& a, const T& b) {
  // An array counts as one value here, which lets Change compare its four shape vectors in a
  // single call.
  static_assert(std::is_trivially_copyable_v<T>);
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

Rect RectTransform::RectOf(const engine::GameObject* object) {
  const RectTransform* rt = object ? object->GetComponent<RectTransform>() : nullptr;
  return rt ? rt->CachedRect() : Rect();
}

Rect RectTransform::parentRect() const {
  // The check finds the parent rect and brings it up to date; taking it here
  // also keeps the next reads of a rect never asked for its own (a text's,
  // read only for its anchored position) on the quick path.
  if (!CheckedInThisEpoch()) [[unlikely]] CachedRect();
  const RectTransform* parent = rectCache_.parent;
  // The kept parent is followed only after the check, because one found in an earlier epoch may no
  // longer be the parent.
  return parent ? parent->rectCache_.rect : Rect();
}

bool RectTransform::CheckedInThisEpoch() const {
  // Every rect is what it was while no shape, parent or component changed
  // (activation plays no part in a rect), and the last check found the
  // parent and took its rect up to date.
  const RectCache& c = rectCache_;
  // The version test matters for a fresh cache, whose epochs start at 0 and could equal a sum that
  // is still 0.
  return c.version != 0 && c.epochs == Epochs();
}

const Rect& RectTransform::CachedRect() const {
  if (CheckedInThisEpoch()) [[likely]] return rectCache_.rect;
  const engine::GameObject* object = gameObject();
  const engine::GameObject* up = object ? object->parent() : nullptr;
  const RectTransform* parent = up ? up->GetComponent<RectTransform>() : nullptr;
  Rect parentRect;
  std::uint64_t parentVersion = 0;
  if (parent) {
    parentRect = parent->CachedRect();
    // Read after the parent's CachedRect, which may have just raised it. It stays 0 where there is
    // no parent rect, a number no worked-out rect carries.
    parentVersion = parent->rectCache_.version;
  }
  RectCache& c = rectCache_;
  // Stamped before the comparison, so that both ways out leave the cache marked as checked.
  c.epochs = Epochs();
  c.reference = ReferencePoint(parentRect);
  if (c.version != 0 && c.parent == parent && c.parentVersion == parentVersion && SameBits(c.anchorMin, anchorMin_) &&
      SameBits(c.anchorMax, anchorMax_) && SameBits(c.pivot, pivot_) && SameBits(c.sizeDelta, sizeDelta_)) {
    return c.rect;
  }
  const Rect now = RectIn(parentRect);
  // The version moves only when the rect's bits do, so children stay valid through a change that
  // does not alter it: moving both anchors from 0 to 1 shifts the object but leaves its rect
  // alone. One counter serves all rects, so a new parent cannot pass for the old one by an equal
  // number.
  if (c.version == 0 || !SameBits(now, c.rect)) c.version = ++s_lastRectVersion;
  c.anchorMin = anchorMin_;
  c.anchorMax = anchorMax_;
  c.pivot = pivot_;
  c.sizeDelta = sizeDelta_;
  c.parent = parent;
  c.parentVersion = parentVersion;
  c.rect = now;
  return c.rect;
}

Vector2 RectTransform::Reference() const {
  if (!CheckedInThisEpoch()) [[unlikely]] CachedRect();
  return rectCache_.reference;
}

// Anchors 0 and 1 in a parent 200 wide with a size delta of -20 give 180. With equal anchors the
// size delta is the whole size.
Vector2 RectTransform::SizeIn(const Rect& parent) const {
  return Mul(anchorMax_ - anchorMin_, parent.size()) + sizeDelta_;
}

// The pivot picks a point between the anchors. For a parent from -100 to 100, anchors 0.25 and
// 0.75 and pivot 0, that is -100 + 200 * 0.25 = -50.
Vector2 RectTransform::ReferencePoint(const Rect& parent) const {
  return parent.min() + Mul(parent.size(), anchorMin_ + Mul(anchorMax_ - anchorMin_, pivot_));
}

Rect RectTransform::RectIn(const Rect& parent) const {
  const Vector2 size = SizeIn(parent);
  return Rect(-Mul(pivot_, size), size);
}

Rect RectTransform::rect() const { return CachedRect(); }

// Since it is derived, a write straight to the Transform's local position shows up here with no
// notice to this class.
Vector2 RectTransform::anchoredPosition() const {
  const Vector3& local = OwnTransform(*this).localPosition;
  return Vector2(local.x, local.y) - Reference();
}

Vector2 RectTransform::offsetMin() const { return anchoredPosition() - Mul(sizeDelta_, pivot_); }
Vector2 RectTransform::offsetMax() const {
  return anchoredPosition() + Mul(sizeDelta_, Vector2(1.0f, 1.0f) - pivot_);
}

void RectTransform::WriteLocal(Vector2 anchored, const Rect& parent) { WriteLocal(ReferencePoint(parent) + anchored); }

void RectTransform::WriteLocal(Vector2 local) {
  Vector3& position = OwnTransform(*this).localPosition;
  position.x = local.x;
  position.y = local.y;
}

// The anchored position has to be taken before `change` runs, as the reference point it counts
// from depends on the anchors and pivot being edited. `change` may also adjust it through its
// argument.
template <class F>
void RectTransform::Change(F change) {
  const Rect parent = parentRect();
  const Vector3& local = OwnTransform(*this).localPosition;
  Vector2 anchored = Vector2(local.x, local.y) - ReferencePoint(parent);
  const Rect before = RectIn(parent);
  const Vector2 shape[4] = {anchorMin_, anchorMax_, pivot_, sizeDelta_};
  change(anchored);
  WriteLocal(anchored, parent);
  // A layout pass mostly sets what is there already: the same shape gives
  // the same rect without working it out again.
  const Vector2 now[4] = {anchorMin_, anchorMax_, pivot_, sizeDelta_};
  const bool sameShape = SameBits(shape, now);
  // Raised before the children are told, since a rect read from there on would otherwise pass the
  // epoch check with its old value.
  if (!sameShape) ++s_shapeEpoch;
  const Rect after = sameShape ? before : RectIn(parent);
  if (!(before == after)) ChildrenFollow(before, after);
}

void RectTransform::SetAnchorMin(Vector2 value) {
  Change([&](Vector2&) { anchorMin_ = value; });
}
void RectTransform::SetAnchorMax(Vector2 value) {
  Change([&](Vector2&) { anchorMax_ = value; });
}
void RectTransform::SetPivot(Vector2 value) {
  Change([&](Vector2&) { pivot_ = value; });
}
void RectTransform::SetSizeDelta(Vector2 value) {
  Change([&](Vector2&) { sizeDelta_ = value; });
}
void RectTransform::SetAnchoredPosition(Vector2 value) {
  // The shape stays, so the rect and the children stay: only the local
  // position is written.
  WriteLocal(Reference() + value);
}

// Keeps the upper corner. From anchored 0, size delta 100 and pivot 0.5 that corner is 50; a new
// minimum of -20 gives size delta 70 and anchored -20 + 35 = 15, and 15 + 35 is 50 again.
void RectTransform::SetOffsetMin(Vector2 value) {
  Change([&](Vector2& anchored) {
    const Vector2 max = anchored + Mul(sizeDelta_, Vector2(1.0f, 1.0f) - pivot_);
    sizeDelta_ = max - value;
    anchored = value + Mul(sizeDelta_, pivot_);
  });
}

void RectTransform::SetOffsetMax(Vector2 value) {
  Change([&](Vector2& anchored) {
    const Vector2 min = anchored - Mul(sizeDelta_, pivot_);
    sizeDelta_ = value - min;
    anchored = min + Mul(sizeDelta_, pivot_);
  });
}

// Takes the anchors' stretch out of the wanted size: 150 across a parent 200 wide with anchors 0
// and 1 needs a size delta of -50.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  const Rect parent = parentRect();
  Change([&](Vector2&) {
    if (axis == Axis::Horizontal) {
      sizeDelta_.x = size - (anchorMax_.x - anchorMin_.x) * parent.width;
    } else {
      sizeDelta_.y = size - (anchorMax_.y - anchorMin_.y) * parent.height;
    }
  });
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
  const bool horizontal = edge == Edge::Left || edge == Edge::Right;
  // Anchor 1 is the parent's maximum and y grows upward, so Top is a far side like Right.
  const bool far = edge == Edge::Right || edge == Edge::Top;
  const float anchor = far ? 1.0f : 0.0f;
  Change([&](Vector2& anchored) {
    if (horizontal) {
      anchorMin_.x = anchorMax_.x = anchor;
      sizeDelta_.x = size;
      // For the right edge with inset 10, size 50 and pivot 0.5 this is -10 - 25 = -35, which puts
      // the rect's right side at -10 from the parent's.
      anchored.x = far ? -inset - size * (1.0f - pivot_.x) : inset + size * pivot_.x;
    } else {
      anchorMin_.y = anchorMax_.y = anchor;
      sizeDelta_.y = size;
      anchored.y = far ? -inset - size * (1.0f - pivot_.y) : inset + size * pivot_.y;
    }
  });
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
  const Rect r = rect();
  return {Vector3(r.xMin(), r.yMin(), 0), Vector3(r.xMin(), r.yMax(), 0), Vector3(r.xMax(), r.yMax(), 0),
          Vector3(r.xMax(), r.yMin(), 0)};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
  std::array<Vector3, 4> corners = GetLocalCorners();
  const engine::Affine world = OwnTransform(*this).localToWorldMatrix();
  for (Vector3& corner : corners) corner = world.MultiplyPoint(corner);
  return corners;
}

// The parent's shape has changed by now, so the old anchored position must be counted from
// `before`. A child anchored at 1 with local x 90 in a parent from -100 to 100 has anchored -10;
// when the parent grows to -150 to 150 it moves to 140.
void RectTransform::ParentRectChanged(const Rect& before, const Rect& after) {
  const Vector3& local = OwnTransform(*this).localPosition;
  const Vector2 anchored = Vector2(local.x, local.y) - ReferencePoint(before);
  const Rect mineBefore = RectIn(before);
  WriteLocal(anchored, after);
  const Rect mineAfter = RectIn(after);
  if (!(mineBefore == mineAfter)) ChildrenFollow(mineBefore, mineAfter);
}

// Goes depth first and stops where a rect comes out the same. A child without a RectTransform ends
// its branch, as rects beneath it take a zero parent rect in CachedRect too.
void RectTransform::ChildrenFollow(const Rect& before, const Rect& after) {
  engine::GameObject* object = gameObject();
  if (!object) return;
  for (int i = 0; i < object->childCount(); ++i) {
    if (auto* child = object->GetChild(i)->GetComponent<RectTransform>()) child->ParentRectChanged(before, after);
  }
  CanvasUpdate::RectChanged(*this);
}

Vector2 RectTransformUtility::WorldToScreenPoint(const engine::Camera* camera, Vector3 world) {
  if (!camera) return {world.x, world.y};
  const Vector3 screen = engine::CameraView(*camera).WorldToScreenPoint(world);
  return {screen.x, screen.y};
}

namespace {
[[gnu::always_inline]] inline engine::Ray ScreenRay(Vector2 screen, const engine::Camera* camera) {
  if (camera) return engine::CameraView(*camera).ScreenPointToRay(Vector3(screen.x, screen.y, 0.0f));
  return {Vector3(screen.x, screen.y, -1.0f), Vector3(0, 0, 1)};
}

}  // namespace

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screen,
                                                              const engine::Camera* camera, Vector3& world) {
  return RayMeetsPlane(rect.transform().localToWorldMatrix(), ScreenRay(screen, camera), camera != nullptr, world);
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screen,
                                                              const engine::Camera* camera, Vector2& local) {
  return LocalPointOnPlane(rect, ScreenRay(screen, camera), camera != nullptr, local);
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screen,
                                                        const engine::Camera* camera) {
  Vector2 local;
  // The order of the two tests matters: `local` holds no answer when the ray misses the plane.
  return ScreenPointToLocalPointInRectangle(rect, screen, camera, local) && rect.rect().Contains(local);
}

}  // namespace platform::gui
