// The 2.5D projection as the presentation and the scripts call it: logic plane
// (x, y) and logic 3D (x, height, y) to the view space where sprites are drawn,
// and back. The mapping and the ratio cache are defined once, in
// fw::ViewProjection, so that the framework's helpers below the presentation
// draw through the same definition. Main thread only.
#pragma once

#include "framework/math/ViewProjection.h"

namespace view {

using platform::engine::Vector2;
using platform::engine::Vector3;

class Transform3DTo2D {
 public:
  // The process-wide ratio r: 0.4 while no presentation configuration is loaded
  // at first use, otherwise the configuration's; resolved once.
  static float sceneYZratio();

  // (x, y * r, y + d)
  static Vector3 WorldPositionToViewPosition(Vector2 worldPosition, float depthAddation = 0.0f) {
    return fw::ViewProjection::PlaneToView(worldPosition, sceneYZratio(), depthAddation);
  }
  // (X, Y + Z * r, Z + d)
  static Vector3 WorldPositionToViewPosition(Vector3 worldPosition, float depthAddation = 0.0f) {
    return fw::ViewProjection::LogicToView(worldPosition, sceneYZratio(), depthAddation);
  }
  static Vector3 WorldPositionToViewPosition(Vector3 worldPosition, float sceneYZratio, float depthAddation) {
    return fw::ViewProjection::LogicToView(worldPosition, sceneYZratio, depthAddation);
  }

  // (vx, vy / r): height taken as 0, depth ignored.
  static Vector2 ViewPositionToLogicPosition(Vector3 viewPosition) {
    return fw::ViewProjection::ViewToPlane(Vector2(viewPosition.x, viewPosition.y), sceneYZratio());
  }
  static Vector2 ViewPositionToLogicPosition(Vector2 viewPosition) {
    return fw::ViewProjection::ViewToPlane(viewPosition, sceneYZratio());
  }
  static Vector2 ViewPositionToLogicPosition(Vector2 viewPosition, float sceneYZratio) {
    return fw::ViewProjection::ViewToPlane(viewPosition, sceneYZratio);
  }
};

}  // namespace view
