// Placement of a scene object relative to its parent: local position, rotation
// and scale as plain values, and the world placement they compose to through
// the parents. The hierarchy itself (parent, children, sibling order) lives on
// GameObject; a Transform is part of its object and lives as long as it, so a
// Transform pointer may be kept exactly as long as a pointer to its object.
// Main thread only.
#pragma once

#include <memory>
#include <string_view>

#include "platform/engine/EngineMath.h"

namespace platform::engine {

class GameObject;

// A world-from-local affine map: rows of a 3x4 matrix (rotation and scale in
// the first three columns, translation in the last).
struct Affine {
  float m[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};

  static Affine TRS(Vector3 t, Quaternion r, Vector3 s);
  Vector3 MultiplyPoint(Vector3 p) const;
  Vector3 MultiplyVector(Vector3 v) const;
  // The inverse map; a singular map (a zero scale) inverts to the identity.
  Affine Inverse() const;
  friend Affine operator*(const Affine& a, const Affine& b);
};

struct Transform {
  Vector3 localPosition;
  Quaternion localRotation;
  Vector3 localScale{1, 1, 1};

  Transform() = default;
  // Copies carry the pose only: a transform always belongs to its own object.
  Transform(const Transform& other)
      : localPosition(other.localPosition), localRotation(other.localRotation), localScale(other.localScale) {}
  Transform& operator=(const Transform& other) {
    localPosition = other.localPosition;
    localRotation = other.localRotation;
    localScale = other.localScale;
    return *this;
  }

  // Null for a transform that is not an object's (a plain value).
  GameObject* gameObject() const { return owner_; }
  Transform* parent() const;
  Transform* root() const;
  int childCount() const;
  Transform* GetChild(int index) const;
  // The descendant at a "/"-separated path of child names ("Viewport/Content"),
  // first match per step in sibling order; null when a step is missing.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform* ancestor) const;

  // With `worldPositionStays` the world position, rotation and scale are kept
  // (the scale as near as a product of scales allows), else the local ones.
  // A parent that is this object or a descendant is refused with an error entry.
  void SetParent(Transform* parent, bool worldPositionStays = true);

  // The place among the parent's children (or among the scene's roots' order
  // for a root, which only the children keep: a root answers 0).
  int GetSiblingIndex() const;
  // Clamped into the list; moves the object, keeping the others' order.
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();

  Affine localToWorldMatrix() const;
  Affine worldToLocalMatrix() const { return localToWorldMatrix().Inverse(); }
  Vector3 position() const;
  void SetPosition(Vector3 world);
  Quaternion rotation() const;
  void SetRotation(Quaternion world);
  // The product of the scales up the chain.
  Vector3 lossyScale() const;
  Vector3 TransformPoint(Vector3 local) const { return localToWorldMatrix().MultiplyPoint(local); }
  Vector3 InverseTransformPoint(Vector3 world) const { return worldToLocalMatrix().MultiplyPoint(world); }
  Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
  Vector3 forward() const { return rotation() * Vector3(0, 0, 1); }

  // The owner's script life token (see the script layer): handles to a
  // transform die with its object.
  friend std::shared_ptr<const void> ScriptLife(const Transform& transform);

 private:
  friend class GameObject;
  GameObject* owner_ = nullptr;
};

Quaternion Inverse(Quaternion q);

}  // namespace platform::engine
