#include "platform/engine/AnimationCurve.h"

namespace platform::engine {

float AnimationCurve::Evaluate(float time) const {
  if (keys.empty()) return 0.0f;
  if (!(time > keys.front().time)) return keys.front().value;
  if (!(time < keys.back().time)) return keys.back().value;
  std::size_t next = 1;
  while (keys[next].time <= time) ++next;
  const Keyframe& a = keys[next - 1];
  const Keyframe& b = keys[next];
  const float span = b.time - a.time;
  if (!(span > 0.0f)) return b.value;
  const float s = (time - a.time) / span;
  const float s2 = s * s;
  const float s3 = s2 * s;
  const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
  const float h10 = s3 - 2.0f * s2 + s;
  const float h01 = -2.0f * s3 + 3.0f * s2;
  const float h11 = s3 - s2;
  return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

}  // namespace platform::engine
