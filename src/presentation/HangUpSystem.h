// The attachment points of a character's view object: authored transforms by
// CharacterBone, else a node made on the skeleton's bone when the bone-name
// table names one, else the skeleton renderer's own transform. Owned by its
// object; transforms it hands out live as long as their objects. Main thread
// only.
#pragma once

#include <map>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "presentation/config/EffectVfx.h"

namespace view {

class HangUpSystem : public platform::engine::Component {
 public:
  platform::engine::ObjectRef<platform::skeleton::SkeletonAnimation> m_skeletonRenderer;
  std::map<CharacterBone, platform::engine::ObjectRef<platform::engine::GameObject>> hangUpMap;
  // Bone names by attachment point; nothing in the game fills it.
  static std::map<CharacterBone, std::string>& boneNames();

  // The skeleton renderer's transform; null without one.
  platform::engine::Transform* root() const;
  platform::engine::Transform* GetTransform(CharacterBone kind);

  std::string TypeName() const override { return "HangUpSystem"; }

 protected:
  void Start() override;
};

}  // namespace view
