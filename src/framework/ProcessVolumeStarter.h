// A scene component that switches the post-processing on for the scene it is
// in: when it is created it takes the volume on the main camera's object (the
// first active camera tagged "MainCamera") or below it and enables it; when it
// is destroyed it disables that volume again if it still exists. It holds the
// volume weakly. Main thread only.
#pragma once

#include "framework/data/TypeKey.h"
#include "platform/engine/Component.h"
#include "platform/engine/Volume.h"

namespace fw {

class ProcessVolumeStarter : public platform::engine::Component {
 public:
  static constexpr const char* kMainCameraTag = "MainCamera";

  // The volume taken at creation; none when there was no main camera or volume.
  platform::engine::Volume* volume() const { return m_Volume.Get(); }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  platform::engine::ObjectRef<platform::engine::Volume> m_Volume;
};

}  // namespace fw

FW_TYPE_KEY(fw::ProcessVolumeStarter, "ProcessVolumeStarter");
