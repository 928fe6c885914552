// Placement of a scene object relative to its parent: local position, rotation and
// scale as plain values. The hierarchy itself (parent, children) lives on GameObject;
// nothing here composes world placements.
#pragma once

namespace platform::engine {

struct Vector3 {
  float x = 0, y = 0, z = 0;
  friend bool operator==(const Vector3&, const Vector3&) = default;
};

struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;
  friend bool operator==(const Quaternion&, const Quaternion&) = default;
};

struct Transform {
  Vector3 localPosition;
  Quaternion localRotation;
  Vector3 localScale{1, 1, 1};
};

}  // namespace platform::engine
