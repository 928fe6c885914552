// Shows an ability's timeline looping on a copy of a skeletal object, as the
// ability preview screens do. The copy is a scene object the component makes
// when it starts and leaves in the scene. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/timeline/TimelineAsset.h"

namespace platform::engine {
class GameObject;
}

namespace view {

class RunAbilityPreview : public platform::engine::Component {
 public:
  std::shared_ptr<platform::timeline::TimelineAsset> timeline;
  platform::engine::ObjectRef<platform::engine::GameObject> previewTemplate;

  // The copy made at start; null before, or without a template.
  platform::engine::GameObject* preview() const { return m_preview.Get(); }
  std::string TypeName() const override { return "RunAbilityPreview"; }

 protected:
  void Start() override;

 private:
  platform::engine::ObjectRef<platform::engine::GameObject> m_preview;
};

}  // namespace view
