// An authored float variable: ability and buff configs list them and hand them
// to effects as coefficients. Plain value.
#pragma once

namespace GameLogic {

struct FloatVariable {
  float value = 0.0f;
  float Value() const { return value; }

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("value", self.value);
  }
};

}  // namespace GameLogic
