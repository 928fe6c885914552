#include "presentation/Transform3DTo2D.h"

#include <cmath>

#include "battle/world/GameDebug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace view {

float Transform3DTo2D::sceneYZratio() { return fw::ViewProjection::sceneYZratio(); }

Vector2 Transform3DTo2D::ViewPositionToLogicPosition(Vector2 viewPosition, float ratio) {
  if (ratio > 0.0f) return fw::ViewProjection::ViewToPlane(viewPosition, ratio);
  static bool logged = false;
  if (!logged) {
    logged = true;
    GameLogic::GameDebug::ErrorLog("Transform3DTo2D.ViewPositionToLogicPosition sceneYZratio {0}", ratio);
  }
  return {viewPosition.x, 0.0f};
}

Transform3DTo2D* Transform3DTo2D::AttachTo(platform::engine::GameObject* obj2D, platform::engine::GameObject* obj3D,
                                           Vector3 offset) {
  if (obj2D == nullptr || obj3D == nullptr) return nullptr;
  auto* component = obj2D->AddComponent<Transform3DTo2D>();
  if (component == nullptr) return nullptr;
  obj2D->transform().SetParent(&obj3D->transform());
  component->obj3D = obj3D;
  component->offset = offset;
  component->Project();
  return component;
}

void Transform3DTo2D::Start() {
  if (obj3D.Get()) return;
  if (platform::engine::Transform* parent = transform().parent()) obj3D = parent->gameObject();
}

void Transform3DTo2D::Project() {
  platform::engine::GameObject* anchor = obj3D.Get();
  if (anchor == nullptr) return;
  const Vector3 p = anchor->transform().position();
  const float r = sceneYZratio();
  transform().SetPosition(Vector3(p.x + offset.x, p.y + p.z * r + offset.y, p.z + offset.z));
}

}  // namespace view
