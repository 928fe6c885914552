/*
 * Resolves the depth ratio through one static cache that points at the installed source, so a
 * source set after a nonzero ratio is cached has no effect.
 */
#include "framework/math/ViewProjection.h"

namespace fw {

namespace {

ViewProjection::ConfigRatioSource& Source() {
  static ViewProjection::ConfigRatioSource source;
  return source;
}

}  // namespace

float ViewProjection::RatioCache::Get() {
  if (m_sceneYZratio != 0.0f) return m_sceneYZratio;
  // Stored before the source is asked, so the fallback stays cached when the source is unset or
  // returns none.
  m_sceneYZratio = kFallbackSceneYZratio;
  if (m_source != nullptr && *m_source) {
    if (std::optional<float> configured = (*m_source)()) m_sceneYZratio = *configured;
  }
  return m_sceneYZratio;
}

float ViewProjection::sceneYZratio() {
  static RatioCache cache(&Source());
  return cache.Get();
}

void ViewProjection::SetConfigRatioSource(ConfigRatioSource source) { Source() = std::move(source); }

}  // namespace fw
