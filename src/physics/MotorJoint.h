// `MotorJointDef`: the definition of the motor joint (a body driven towards a
// linear and angular offset from another). The factory does not build this
// kind; `World::CreateJoint` refuses it as not implemented.
#pragma once

#include "physics/Joint.h"

namespace physics {

struct MotorJointDef : JointDef {
  std::string TypeName() const override { return "MotorJointDef"; }

  float angularOffset = 0.0f;
  float correctionFactor = 0.3f;
  Vector2 linearOffset;
  float maxForce = 1.0f;
  float maxTorque = 1.0f;
};

}  // namespace physics
