// The camera-shake facility the battle's view commands ask for: one shake of a
// magnitude, a roughness, a duration and fade-in and fade-out times, giving an
// instance whose wave flag and per-axis position influence the caller sets.
// This stand-in moves no camera; it keeps the shakes still running so tests and
// tools can read what was asked. The shaker owns its instances; a pointer to
// one stays valid until Update drops it (its time is over) or Clear.
// Main thread only.
#pragma once

#include <memory>
#include <vector>

namespace platform::camerashake {

struct ShakeVector {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
};

class CameraShakeInstance {
 public:
  CameraShakeInstance(float magnitude, float roughness, float duration, float fadeInTime, float fadeOutTime)
      : magnitude(magnitude), roughness(roughness), duration(duration), fadeInTime(fadeInTime), fadeOutTime(fadeOutTime) {}

  const float magnitude;
  const float roughness;
  const float duration;
  const float fadeInTime;
  const float fadeOutTime;
  bool isWave = false;
  ShakeVector positionInfluence;
  float elapsed = 0.0f;

  // Fade-in, the full shake and fade-out have all passed.
  bool IsFinished() const { return elapsed >= fadeInTime + duration + fadeOutTime; }
};

class CameraShaker {
 public:
  CameraShakeInstance* ShakeOnce(float magnitude, float roughness, float duration, float fadeInTime, float fadeOutTime);
  // Advances every shake by dt seconds and forgets the finished ones.
  void Update(float dt);
  void Clear() { m_shakes.clear(); }
  const std::vector<std::unique_ptr<CameraShakeInstance>>& Shakes() const { return m_shakes; }

 private:
  std::vector<std::unique_ptr<CameraShakeInstance>> m_shakes;
};

}  // namespace platform::camerashake
