// The rectangle a UI object occupies inside its parent's rectangle (P, the
// parent's rect, zero at a parent without one): anchors as fractions of P,
// a pivot as a fraction of its own size, the size beyond the anchors'
// stretch (sizeDelta) and the pivot's offset from the anchors' reference
// point (anchoredPosition). The object's Transform local x, y is the pivot's
// place: P.min + P.size * (anchorMin + (anchorMax - anchorMin) * pivot) +
// anchoredPosition; writing either writes the other, and a change of P moves
// and stretches the children. A component on its object; main thread only.
#pragma once

#include <array>
#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/EngineMath.h"
#include "platform/engine/GameObject.h"

namespace platform::engine {
class Camera;
}

namespace platform::gui {

using engine::Rect;
using engine::Vector2;
using engine::Vector3;

class RectTransform : public engine::Component {
 public:
  enum class Axis : int { Horizontal = 0, Vertical = 1 };
  enum class Edge : int { Left = 0, Right = 1, Top = 2, Bottom = 3 };

  Vector2 anchorMin() const { return anchorMin_; }
  Vector2 anchorMax() const { return anchorMax_; }
  Vector2 pivot() const { return pivot_; }
  Vector2 sizeDelta() const { return sizeDelta_; }
  Vector2 anchoredPosition() const;
  // offsetMin = anchoredPosition - sizeDelta * pivot (the lower-left corner
  // from the lower-left anchor); offsetMax = anchoredPosition + sizeDelta *
  // (1 - pivot) (upper-right from upper-right). Setting one keeps the other.
  Vector2 offsetMin() const;
  Vector2 offsetMax() const;

  // Each keeps anchoredPosition (so the object may move, as the reference
  // point does).
  void SetAnchorMin(Vector2 value);
  void SetAnchorMax(Vector2 value);
  void SetPivot(Vector2 value);
  void SetSizeDelta(Vector2 value);
  void SetAnchoredPosition(Vector2 value);
  void SetOffsetMin(Vector2 value);
  void SetOffsetMax(Vector2 value);
  // The size on one axis becomes `size` with the anchors as they are.
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // Anchors on the edge's side, then `inset` from that edge and `size` on its
  // axis (how layout groups place their children).
  void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

  // In its own space: (-pivot * size, size).
  Rect rect() const;
  // The parent's rect, zero without a parent rectangle.
  Rect parentRect() const;
  // Bottom-left, top-left, top-right, bottom-right.
  std::array<Vector3, 4> GetLocalCorners() const;
  std::array<Vector3, 4> GetWorldCorners() const;

  // Takes the other's anchors, pivot and size as they stand, moving nothing:
  // for copies, whose transform is copied already.
  void CopyShapeFrom(const RectTransform& other) {
    ++s_shapeEpoch;
    anchorMin_ = other.anchorMin_;
    anchorMax_ = other.anchorMax_;
    pivot_ = other.pivot_;
    sizeDelta_ = other.sizeDelta_;
  }

  // The rect of any object: its RectTransform's, zero for a plain one.
  static Rect RectOf(const engine::GameObject* object);

  // Changes whenever any rect's anchors, pivot or size change: while it, the
  // hierarchy and the components epochs stand, every rect is what it was.
  static std::uint64_t shapeEpoch() { return s_shapeEpoch; }
  // The shape, parent and components epochs together: each only ever counts
  // up, so their sum is the same exactly when each of them is.
  static std::uint64_t Epochs() {
    return s_shapeEpoch + engine::GameObject::parentEpoch() + engine::GameObject::componentsEpoch();
  }

 private:
  Vector2 ReferencePoint(const Rect& parent) const;
  Vector2 SizeIn(const Rect& parent) const;
  Rect RectIn(const Rect& parent) const;
  // Runs `change` on the fields with anchoredPosition kept, then moves the
  // children when this rect changed.
  template <class F>
  void Change(F change);
  void WriteLocal(Vector2 anchored, const Rect& parent);
  // The local position's x and y, its z kept.
  void WriteLocal(Vector2 local);
  void ParentRectChanged(const Rect& before, const Rect& after);
  void ChildrenFollow(const Rect& before, const Rect& after);
  // The rect as last worked out, checked at each read against what it came
  // from (this rect's own shape and the parent's rect by its version), so
  // that a read costs a walk of comparisons up the rect parents instead of
  // the arithmetic of every level; and no walk at all while no shape,
  // parent or components changed anywhere since the last check.
  const Rect& CachedRect() const;
  bool CheckedInThisEpoch() const;
  // ReferencePoint(parentRect()), as kept with the rect.
  Vector2 Reference() const;

  struct RectCache {
    Vector2 anchorMin, anchorMax, pivot, sizeDelta;
    const RectTransform* parent = nullptr;
    std::uint64_t parentVersion = 0;
    // 0 until worked out; otherwise unique across rects, and kept while the
    // rect comes out the same, so that what depends on it stays valid.
    std::uint64_t version = 0;
    Rect rect;
    // Where the anchors and the pivot put the local origin in the parent's
    // rect: what an anchored position is counted from, read and written for
    // every placed text or bar.
    Vector2 reference;
    // The epochs of the last check, which also found `parent` and its rect.
    std::uint64_t epochs = 0;
  };
  mutable RectCache rectCache_;
  static inline std::uint64_t s_lastRectVersion = 0;
  static inline std::uint64_t s_shapeEpoch = 0;

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 sizeDelta_{100.0f, 100.0f};
};

// Conversions between screen points and rectangles. A null camera means a
// screen-space overlay: world points are screen pixels there.
class RectTransformUtility {
 public:
  static Vector2 WorldToScreenPoint(const engine::Camera* camera, Vector3 world);
  // The point where the screen point's ray meets the rectangle's plane, in
  // world or in the rectangle's local space; false when the ray runs along
  // the plane or away from it (the out value is then untouched).
  static bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screen,
                                                 const engine::Camera* camera, Vector3& world);
  static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screen,
                                                 const engine::Camera* camera, Vector2& local);
  static bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screen, const engine::Camera* camera);
};

}  // namespace platform::gui
