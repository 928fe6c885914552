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
  // Read through the objects, whose accessors are inline: this runs for
  // every projected node every frame.
  platform::engine::GameObject* host = gameObject();
  platform::engine::Transform& own = host->transform();
  platform::engine::Transform& at = anchor->transform();
  // A root anchor's world pose is its own: nothing above it needs to be
  // composed to read it. The tree is read through the transforms, which
  // this reads anyway, rather than through the objects.
  const bool rootAnchor = at.parent() == nullptr;
  const Vector3 p = rootAnchor ? at.localPosition : at.position();
  const float r = sceneYZratio();
  const platform::engine::Quaternion atRotation = rootAnchor ? at.localRotation : at.rotation();
  // Under an anchor that only moves (the usual entity), the local offset is
  // the raise itself: no inverse of the anchor's placement is needed.
  if (own.parent() == &at && atRotation == platform::engine::Quaternion::identity() &&
      (rootAnchor ? at.localScale : at.lossyScale()) == Vector3(1.0f, 1.0f, 1.0f)) {
    own.localPosition = Vector3(offset.x, p.z * r + offset.y, offset.z);
    return;
  }
  own.SetPosition(Vector3(p.x + offset.x, p.y + p.z * r + offset.y, p.z + offset.z));
}

}  // namespace view
