/*
 * Appends each new shake to a list and, on Update, ages all of them before erasing the finished
 * ones, so even a shake of no length can be read until the next Update.
 */
#include "platform/camerashake/CameraShaker.h"

#include <algorithm>

namespace platform::camerashake {

CameraShakeInstance* CameraShaker::ShakeOnce(float magnitude, float roughness, float duration, float fadeInTime,
                                             float fadeOutTime) {
  m_shakes.push_back(std::make_unique<CameraShakeInstance>(magnitude, roughness, duration, fadeInTime, fadeOutTime));
  return m_shakes.back().get();
}

void CameraShaker::Update(float dt) {
  for (auto& shake : m_shakes) shake->elapsed += dt;
  std::erase_if(m_shakes, [](const std::unique_ptr<CameraShakeInstance>& shake) { return shake->IsFinished(); });
}

}  // namespace platform::camerashake
