// Scene markers with a size, data for tools and scripts; nothing in the
// program reads them. The engine's editor would outline them as wire boxes
// while selected; this build has no editor, so they draw nothing.
#pragma once

#include <cstdint>
#include <string>

#include "framework/data/TypeKey.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineMath.h"

namespace app {

class SceneObject : public platform::engine::Component {
 public:
  enum class Layer : std::int32_t { Defult = 0, Prop = 1, Mechanism = 2 };

  std::string id;
  Layer layer = Layer::Defult;
  platform::engine::Vector2 size;
};

class StaticSceneObject : public platform::engine::Component {
 public:
  platform::engine::Vector2 size;
};

}  // namespace app

FW_TYPE_KEY(app::SceneObject, "SceneObject");
FW_TYPE_KEY(app::StaticSceneObject, "StaticSceneObject");
