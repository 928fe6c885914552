// Placement of a scene object relative to its parent: local position, rotation
// and scale as plain values, and the world placement they compose to through
// the parents. The hierarchy itself (parent, children, sibling order) lives on
// GameObject; a Transform is part of its object and lives as long as it, so a
// Transform pointer may be kept exactly as long as a pointer to its object.
// Main thread only.
#pragma once

#include <cstdint>
#include <cstring>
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
  // In line: callers chain them with other arithmetic on the same point.
  Vector3 MultiplyPoint(Vector3 p) const {
    return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
            m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
            m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
  }
  Vector3 MultiplyVector(Vector3 v) const {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
  }
  // The inverse map; a singular map (a zero scale) inverts to the identity.
  Affine Inverse() const;
  friend Affine operator*(const Affine& a, const Affine& b);
};

// Which axes a rotation is about: the object's own or the world's.
enum class Space : int { World = 0, Self = 1 };

// On a line of its own: the pose and the parent link, which the per-frame
// walks read of every node, share the first line, and the placement check
// with the world map it answers takes the next two. Unaligned, each read
// straddled one more line, which the walks over many nodes paid in misses.
struct alignas(64) Transform {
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
  Transform* parent() const { return up_; }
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

  Affine localToWorldMatrix() const { return WorldMatrix(); }
  Affine worldToLocalMatrix() const;
  // Both maps from one check of the cached placement, for a caller that
  // takes a point into the world and back. They hold until a pose here or
  // above changes.
  struct WorldMaps {
    const Affine& toWorld;
    const Affine& toLocal;
  };
  WorldMaps worldMaps() const;
  // The reads are in line so that callers take the world pose from the
  // cache's memory rather than through a returned copy.
  Vector3 position() const {
    // The parent's map applied to the local position, as the translation
    // column of the composed map is: the same bits either way.
    const Transform* up = up_;
    return up ? up->WorldMatrix().MultiplyPoint(localPosition) : localPosition;
  }
  void SetPosition(Vector3 world);
  Quaternion rotation() const { return World().rotation; }
  void SetRotation(Quaternion world);
  // The product of the scales up the chain.
  Vector3 lossyScale() const { return World().lossyScale; }
  Vector3 TransformPoint(Vector3 local) const { return WorldMatrix().MultiplyPoint(local); }
  Vector3 InverseTransformPoint(Vector3 world) const { return WorldInverse().MultiplyPoint(world); }
  Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
  Vector3 forward() const;
  Vector3 up() const { return rotation() * Vector3(0, 1, 0); }
  // Turns by `degrees` about `axis`, taken in the object's own space or in
  // the world's.
  void Rotate(Vector3 axis, float degrees, Space relativeTo = Space::Self);
  // Turns position and rotation by `degrees` about the world axis through the
  // world point.
  void RotateAround(Vector3 point, Vector3 axis, float degrees);

  // The owner's script life token (see the script layer): handles to a
  // transform die with its object.
  friend std::shared_ptr<const void> ScriptLife(const Transform& transform);

 private:
  friend class GameObject;

  // The world placement as last composed, with the local pose and the
  // parent's version it was composed from. The pose is public fields, so the
  // cache is checked on each read instead of being cleared by writers: it
  // stands while the pose is unchanged bit for bit and the parent still
  // answers the version it had then (which it changes whenever its own
  // placement is composed anew, so a change anywhere above reaches down).
  // Laid out so that a check reads one run of memory from the pose on (the
  // pose, the parent, the versions and the pose they were composed from),
  // with the flags just after it: most reads touch nothing else.
  struct WorldCache {
    // 0 until first composed; otherwise unique across transforms, so a new
    // parent never answers the former one's version.
    std::uint64_t version = 0;
    std::uint64_t parentVersion = 0;
    Vector3 localPosition;
    Quaternion localRotation;
    Vector3 localScale;
    // The map is composed on its first read after a change: rotation and
    // scale, which are cheap, are composed with the check, while many reads
    // (a rotation set under a moving parent) never want the map.
    bool worldKnown = false;
    bool inverseKnown = false;
    bool forwardKnown = false;
    Affine world;
    Quaternion rotation;
    Vector3 lossyScale;
    Affine inverse;
    Vector3 forward;
  };
  // A root's check is in line, as it asks nothing above it (a camera's
  // rotation is read for every point it maps); the rest go out of line.
  const WorldCache& World() const {
    const WorldCache& c = cache_;
    if (up_ == nullptr && c.version != 0 && c.parentVersion == 0 && SamePose(c)) [[likely]] return c;
    return WorldUnder();
  }
  const WorldCache& WorldUnder() const;
  // Bit for bit: a signed zero or a NaN written over itself must not be taken
  // for a change, nor -0 for 0 taken for none.
  bool SamePose(const WorldCache& c) const {
    return std::memcmp(&c.localPosition, &localPosition, sizeof localPosition) == 0 &&
           std::memcmp(&c.localRotation, &localRotation, sizeof localRotation) == 0 &&
           std::memcmp(&c.localScale, &localScale, sizeof localScale) == 0;
  }
  [[gnu::noinline]] const WorldCache& Compose(const WorldCache* above, std::uint64_t parentVersion) const;
  const Affine& WorldMatrix() const;
  const Affine& WorldInverse() const;

  // The parent object's transform, kept by the object as it moves in the
  // tree: the placement check walks up through it on every read, and the
  // object itself lies in another cache line.
  Transform* up_ = nullptr;
  mutable WorldCache cache_;
  GameObject* owner_ = nullptr;
  static inline std::uint64_t s_lastVersion = 0;
};

inline Quaternion Inverse(Quaternion q) { return {-q.x, -q.y, -q.z, q.w}; }

}  // namespace platform::engine
