// An authored float variable: ability and buff configs list them and hand them
// to effects as coefficients. Plain value.
#pragma once

namespace GameLogic {

struct FloatVariable {
  float value = 0.0f;
  float Value() const { return value; }
};

}  // namespace GameLogic
