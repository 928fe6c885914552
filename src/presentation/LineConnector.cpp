/*
 * Keeps the renderer's point count equal to the list's length: AddTransform sets it at once, and
 * LateUpdate corrects it after dropping entries and before writing points.
 */
#include "presentation/LineConnector.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/LineRenderer.h"

namespace view {

using platform::engine::GameObject;

void LineConnector::AddTransform(platform::engine::Transform* transform) {
  // Null is ignored, but a transform added twice gets two points.
  if (transform == nullptr || transform->gameObject() == nullptr) return;
  transforms.emplace_back(transform->gameObject());
  if (platform::engine::LineRenderer* renderer = line.Get()) renderer->SetPositionCount(transformCount());
}

void LineConnector::LateUpdate() {
  // Runs first, so no entry in the loop below is null.
  std::erase_if(transforms, [](const platform::engine::ObjectRef<GameObject>& entry) { return entry.Get() == nullptr; });
  platform::engine::LineRenderer* renderer = line.Get();
  if (renderer == nullptr || transforms.size() < 2) {
    // With autoDestroy off, the renderer keeps the points it last had.
    if (autoDestroy) Object::Destroy(gameObject());
    return;
  }
  if (renderer->positionCount() != transformCount()) renderer->SetPositionCount(transformCount());
  for (int i = 0; i < transformCount(); ++i) {
    const platform::engine::Vector3 at = transforms[static_cast<size_t>(i)].Get()->transform().position();
    renderer->SetPosition(i, at);
  }
}

std::string LineConnector::ReportState() const {
  return "points=" + std::to_string(transforms.size()) + (autoDestroy ? " autoDestroy" : "");
}

}  // namespace view
