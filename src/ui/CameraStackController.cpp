/*
 * Each waking controller searches all cameras and works in both directions: an overlay joins a
 * base camera that carries MainCamera, and such a base gathers the overlays already there. The
 * same pair can therefore meet twice, so joining checks for duplicates before it sorts the stack
 * by priority. Separately, the root canvas is given the camera of the component that looks it up.
 */
#include "ui/CameraStackController.h"

#include <algorithm>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/gui/Canvas.h"
#include "ui/MainCamera.h"
#include "ui/UIHelper.h"

namespace ui {

using platform::engine::Camera;
using platform::engine::CameraRenderType;
using platform::engine::ObjectRef;

namespace {

void AddToStack(Camera& base, Camera& overlay) {
  auto& stack = base.cameraStack;
  // Compares by address, so a second meeting of the same pair leaves one entry.
  const bool there =
      std::any_of(stack.begin(), stack.end(), [&](const ObjectRef<Camera>& held) { return held.Get() == &overlay; });
  if (!there) stack.emplace_back(&overlay);
  // Stable: equal priorities keep the order in which they joined.
  std::stable_sort(stack.begin(), stack.end(), [](const ObjectRef<Camera>& a, const ObjectRef<Camera>& b) {
    return CameraStackController::SortCamera(a.Get(), b.Get()) < 0;
  });
}

}  // namespace

void InitCanvasCamera::SetCanavasCamera() {
  platform::engine::GameObject* root = platform::engine::GameObject::Find(VT::UIHelper::kRootCanvasName);
  if (!root) return;
  if (auto* canvas = root->GetComponent<platform::gui::Canvas>()) canvas->worldCamera = GetComponent<Camera>();
}

// With priorities 5 and 2 the result is 3, which places a after b; a null camera also counts 0.
int CameraStackController::SortCamera(const Camera* a, const Camera* b) {
  auto priorityOf = [](const Camera* camera) {
    const auto* controller = camera ? camera->GetComponent<CameraStackController>() : nullptr;
    return controller ? controller->priority : 0;
  };
  return priorityOf(a) - priorityOf(b);
}

void CameraStackController::Awake() {
  Camera* own = GetComponent<Camera>();
  if (!own) return;
  std::vector<Camera*> cameras;
  Camera::GetAllCameras(cameras);
  const bool ownIsMain = GetComponent<MainCamera>() != nullptr;
  for (Camera* other : cameras) {
    if (other == own) continue;
    // Base cameras without MainCamera are passed over.
    if (own->renderType == CameraRenderType::Overlay && other->renderType == CameraRenderType::Base &&
        other->GetComponent<MainCamera>()) {
      AddToStack(*other, *own);
    } else if (other->renderType == CameraRenderType::Overlay && own->renderType == CameraRenderType::Base &&
               ownIsMain) {
      AddToStack(*own, *other);
    }
  }
}

}  // namespace ui
