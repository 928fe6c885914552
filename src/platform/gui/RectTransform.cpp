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

// Bit for bit, so that a signed zero or a NaN counts as what it is.
template <class T>
bool SameBits(const T& a, const T& b) {
  static_assert(std::is_trivially_copyable_v<T>);
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

Rect RectTransform::RectOf(const engine::GameObject* object) {
  const RectTransform* rt = object ? object->GetComponent<RectTransform>() : nullptr;
  return rt ? rt->CachedRect() : Rect();
}

Rect RectTransform::parentRect() const {
  const engine::GameObject* object = gameObject();
  return object ? RectOf(object->parent()) : Rect();
}

const Rect& RectTransform::CachedRect() const {
  const engine::GameObject* object = gameObject();
  const engine::GameObject* up = object ? object->parent() : nullptr;
  const RectTransform* parent = up ? up->GetComponent<RectTransform>() : nullptr;
  Rect parentRect;
  std::uint64_t parentVersion = 0;
  if (parent) {
    parentRect = parent->CachedRect();
    parentVersion = parent->rectCache_.version;
  }
  RectCache& c = rectCache_;
  if (c.version != 0 && c.parent == parent && c.parentVersion == parentVersion && SameBits(c.anchorMin, anchorMin_) &&
      SameBits(c.anchorMax, anchorMax_) && SameBits(c.pivot, pivot_) && SameBits(c.sizeDelta, sizeDelta_)) {
    return c.rect;
  }
  const Rect now = RectIn(parentRect);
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

Vector2 RectTransform::SizeIn(const Rect& parent) const {
  return Mul(anchorMax_ - anchorMin_, parent.size()) + sizeDelta_;
}

Vector2 RectTransform::ReferencePoint(const Rect& parent) const {
  return parent.min() + Mul(parent.size(), anchorMin_ + Mul(anchorMax_ - anchorMin_, pivot_));
}

Rect RectTransform::RectIn(const Rect& parent) const {
  const Vector2 size = SizeIn(parent);
  return Rect(-Mul(pivot_, size), size);
}

Rect RectTransform::rect() const { return CachedRect(); }

Vector2 RectTransform::anchoredPosition() const {
  const Vector3& local = transform().localPosition;
  return Vector2(local.x, local.y) - ReferencePoint(parentRect());
}

Vector2 RectTransform::offsetMin() const { return anchoredPosition() - Mul(sizeDelta_, pivot_); }
Vector2 RectTransform::offsetMax() const {
  return anchoredPosition() + Mul(sizeDelta_, Vector2(1.0f, 1.0f) - pivot_);
}

void RectTransform::WriteLocal(Vector2 anchored, const Rect& parent) {
  const Vector2 local = ReferencePoint(parent) + anchored;
  transform().localPosition.x = local.x;
  transform().localPosition.y = local.y;
}

template <class F>
void RectTransform::Change(F change) {
  const Rect parent = parentRect();
  const Vector3& local = transform().localPosition;
  Vector2 anchored = Vector2(local.x, local.y) - ReferencePoint(parent);
  const Rect before = RectIn(parent);
  const Vector2 shape[4] = {anchorMin_, anchorMax_, pivot_, sizeDelta_};
  change(anchored);
  WriteLocal(anchored, parent);
  // A layout pass mostly sets what is there already: the same shape gives
  // the same rect without working it out again.
  const Vector2 now[4] = {anchorMin_, anchorMax_, pivot_, sizeDelta_};
  const bool sameShape = SameBits(shape, now);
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
  WriteLocal(value, parentRect());
}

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
  const bool far = edge == Edge::Right || edge == Edge::Top;
  const float anchor = far ? 1.0f : 0.0f;
  Change([&](Vector2& anchored) {
    if (horizontal) {
      anchorMin_.x = anchorMax_.x = anchor;
      sizeDelta_.x = size;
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
  const engine::Affine world = transform().localToWorldMatrix();
  for (Vector3& corner : corners) corner = world.MultiplyPoint(corner);
  return corners;
}

void RectTransform::ParentRectChanged(const Rect& before, const Rect& after) {
  const Vector3& local = transform().localPosition;
  const Vector2 anchored = Vector2(local.x, local.y) - ReferencePoint(before);
  const Rect mineBefore = RectIn(before);
  WriteLocal(anchored, after);
  const Rect mineAfter = RectIn(after);
  if (!(mineBefore == mineAfter)) ChildrenFollow(mineBefore, mineAfter);
}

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
  const Vector3 screen = camera->WorldToScreenPoint(world);
  return {screen.x, screen.y};
}

namespace {
// Where the ray meets the plane of the rectangle whose world-from-local map is
// `world`; false when it runs along the plane or, for a camera's ray, away from it.
bool RayMeetsPlane(const engine::Affine& world, const engine::Ray& ray, bool fromCamera, Vector3& hit) {
  // The plane's normal from its two axes (a flat z scale cannot lose it);
  // its length plays no part.
  const Vector3 x(world.m[0][0], world.m[1][0], world.m[2][0]);
  const Vector3 y(world.m[0][1], world.m[1][1], world.m[2][1]);
  const Vector3 normal(x.y * y.z - x.z * y.y, x.z * y.x - x.x * y.z, x.x * y.y - x.y * y.x);
  const Vector3 origin(world.m[0][3], world.m[1][3], world.m[2][3]);
  const float facing = ray.direction.x * normal.x + ray.direction.y * normal.y + ray.direction.z * normal.z;
  if (facing == 0.0f) return false;
  const Vector3 toPlane = origin - ray.origin;
  const float distance = (toPlane.x * normal.x + toPlane.y * normal.y + toPlane.z * normal.z) / facing;
  // An overlay's ray starts in front of nothing: only a camera's can point away.
  if (fromCamera && distance < 0.0f) return false;
  hit = ray.GetPoint(distance);
  return true;
}

engine::Ray ScreenRay(Vector2 screen, const engine::Camera* camera) {
  if (camera) return camera->ScreenPointToRay(Vector3(screen.x, screen.y, 0.0f));
  return {Vector3(screen.x, screen.y, -1.0f), Vector3(0, 0, 1)};
}

bool LocalPointOnPlane(const RectTransform& rect, const engine::Ray& ray, bool fromCamera, Vector2& local) {
  const engine::Affine toWorld = rect.transform().localToWorldMatrix();
  Vector3 world;
  if (!RayMeetsPlane(toWorld, ray, fromCamera, world)) return false;
  const Vector3 point = rect.transform().InverseTransformPoint(world);
  local = {point.x, point.y};
  return true;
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

bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screen, const engine::CameraView& view,
                                        Vector2& local) {
  return LocalPointOnPlane(rect, view.ScreenPointToRay(Vector3(screen.x, screen.y, 0.0f)), true, local);
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screen,
                                                        const engine::Camera* camera) {
  Vector2 local;
  return ScreenPointToLocalPointInRectangle(rect, screen, camera, local) && rect.rect().Contains(local);
}

}  // namespace platform::gui
