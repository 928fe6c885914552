/*
 * Looks for the main camera once, in Awake, then searches its object tree for a volume and enables
 * it. m_Volume carries that choice to OnDestroy, which does not search again, so the volume
 * switched off is the one that was switched on, even if the camera's tag has changed since.
 */
#include "framework/ProcessVolumeStarter.h"

#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace fw {

namespace {

using platform::engine::GameObject;
using platform::engine::Volume;

GameObject* MainCameraObject() {
  platform::engine::Engine* engine = platform::engine::Engine::Current();
  if (engine == nullptr) return nullptr;
  for (platform::engine::Camera* camera : engine->FindObjectsOfType<platform::engine::Camera>()) {
    if (camera->enabled() && camera->gameObject()->tag() == ProcessVolumeStarter::kMainCameraTag) {
      return camera->gameObject();
    }
  }
  return nullptr;
}

// The object's own volume first, then its children's, depth first.
Volume* VolumeInChildren(GameObject& object) {
  // A destroyed volume counts as none, and the search goes on into the children.
  if (auto* volume = object.GetComponent<Volume>(); volume && !volume->IsDestroyed()) return volume;
  for (int i = 0; i < object.childCount(); ++i) {
    if (Volume* volume = VolumeInChildren(*object.GetChild(i))) return volume;
  }
  return nullptr;
}

}  // namespace

void ProcessVolumeStarter::Awake() {
  GameObject* camera = MainCameraObject();
  Volume* volume = camera ? VolumeInChildren(*camera) : nullptr;
  m_Volume = volume;
  if (volume) volume->SetEnabled(true);
}

void ProcessVolumeStarter::OnDestroy() {
  if (Volume* volume = m_Volume.Get()) volume->SetEnabled(false);
}

}  // namespace fw
