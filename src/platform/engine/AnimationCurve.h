// The engine's animation curve: keys of (time, value, in and out tangent) in
// time order, evaluated by cubic Hermite interpolation between neighbouring
// keys and clamped to the end keys outside them. Battle code evaluates it inside
// the simulation, so the arithmetic is single precision in one written order.
// Authored as {"keys": [{"time", "value", "inTangent", "outTangent"}, ...]}.
// A plain value.
#pragma once

#include <vector>

namespace platform::engine {

struct Keyframe {
  float time = 0.0f;
  float value = 0.0f;
  float inTangent = 0.0f;
  float outTangent = 0.0f;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("time", self.time);
    v("value", self.value);
    v("inTangent", self.inTangent);
    v("outTangent", self.outTangent);
  }
};

class AnimationCurve {
 public:
  // Keys in ascending time; the authored order is kept as given.
  std::vector<Keyframe> keys;

  // 0 without keys; the end key's value before the first and after the last.
  float Evaluate(float time) const;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("keys", self.keys);
  }
};

}  // namespace platform::engine
