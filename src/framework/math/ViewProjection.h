// The 2.5D projection between the battle's logic plane (plus height) and the
// view space where sprites are drawn, and the process-wide ratio by which logic
// depth raises a view object. The presentation offers it to the rest of the
// game as `view::Transform3DTo2D`; it lives here, below the presentation,
// because the battle places view objects through it too (created entities,
// view commands, waves) and the mapping must have one definition only.
// Main thread only: the ratio cache is filled on first use without a lock.
#pragma once

#include <functional>
#include <optional>

#include "platform/engine/EngineMath.h"

namespace fw {

using platform::engine::Vector2;
using platform::engine::Vector3;

class ViewProjection {
 public:
  static constexpr float kFallbackSceneYZratio = 0.4f;

  // The presentation configuration's ratio, or none while no configuration is
  // loaded. Installed by the configuration holder when it starts.
  using ConfigRatioSource = std::function<std::optional<float>()>;

  // The ratio resolved on first use: 0.4, replaced by the configuration's ratio
  // when one is loaded at that moment; kept for the life of the process. A
  // stored 0 means not resolved yet, so a configured 0 is looked up again on
  // every read.
  class RatioCache {
   public:
    explicit RatioCache(const ConfigRatioSource* source) : m_source(source) {}
    float Get();

   private:
    const ConfigRatioSource* m_source;
    float m_sceneYZratio = 0.0f;
  };

  static float sceneYZratio();
  static void SetConfigRatioSource(ConfigRatioSource source);

  // logic plane (x, y) -> view (x, y * r, y + d)
  static Vector3 PlaneToView(Vector2 p, float ratio, float depthAddation) {
    return {p.x, p.y * ratio, p.y + depthAddation};
  }
  // logic 3D (X, Y, Z) = (x, height, y) -> view (X, Y + Z * r, Z + d)
  static Vector3 LogicToView(Vector3 p, float ratio, float depthAddation) {
    return {p.x, p.y + p.z * ratio, p.z + depthAddation};
  }
  // view (vx, vy) -> logic plane (vx, vy / r): height taken as 0, depth ignored.
  static Vector2 ViewToPlane(Vector2 v, float ratio) { return {v.x, v.y / ratio}; }
};

}  // namespace fw
