// The 2.5D projection: logic plane (x, y) and logic 3D (x, height, y) to the
// view space where sprites are drawn, and back, defined once in
// fw::ViewProjection so that the helpers below the presentation draw through
// the same mapping. As a component it keeps its object at the projection of
// an anchor (`obj3D`) plus `offset`, after every frame's updates. Main thread
// only.
#pragma once

#include "framework/math/ViewProjection.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace platform::engine {
class GameObject;
}

namespace view {

using platform::engine::Vector2;
using platform::engine::Vector3;

class Transform3DTo2D : public platform::engine::Component {
 public:
  // The logic-side anchor whose world position is projected; the parent when
  // the component starts without one.
  platform::engine::ObjectRef<platform::engine::GameObject> obj3D;
  Vector3 offset;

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

  // (vx, vy / r): height taken as 0, depth ignored. A ratio of 0 or less (or
  // not a number) would divide into infinities: y is 0 then, and the ratio is
  // logged the first time.
  static Vector2 ViewPositionToLogicPosition(Vector3 viewPosition) {
    return ViewPositionToLogicPosition(Vector2(viewPosition.x, viewPosition.y), sceneYZratio());
  }
  static Vector2 ViewPositionToLogicPosition(Vector2 viewPosition) {
    return ViewPositionToLogicPosition(viewPosition, sceneYZratio());
  }
  static Vector2 ViewPositionToLogicPosition(Vector2 viewPosition, float sceneYZratio);

  // Adds the component to obj2D's object, parents obj2D under obj3D, and
  // places it at once; null when either is missing.
  static Transform3DTo2D* AttachTo(platform::engine::GameObject* obj2D, platform::engine::GameObject* obj3D,
                                   Vector3 offset);

  // Places the object at the anchor's projection plus the offset.
  void Project();

  std::string TypeName() const override { return "Transform3DTo2D"; }

 protected:
  void Start() override;
  void LateUpdate() override { Project(); }
};

}  // namespace view
