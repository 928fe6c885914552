// Placement of a scene object relative to its parent: local position, rotation and
// scale as plain values. The hierarchy itself (parent, children) lives on GameObject;
// nothing here composes world placements.
#pragma once

#include "platform/engine/EngineMath.h"

namespace platform::engine {

struct Transform {
  Vector3 localPosition;
  Quaternion localRotation;
  Vector3 localScale{1, 1, 1};
};

}  // namespace platform::engine
