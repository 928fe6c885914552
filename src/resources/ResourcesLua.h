// The scripts' view of the resource layer: `res.ResourceLoader`,
// `platform.content.AssetReference`, and the least weak forms of the engine's
// `platform.engine.GameObject`, `platform.engine.Texture2D` and
// `platform.engine.Application` that the resource operations hand over.
#pragma once

#include <memory>

#include "platform/engine/GameObject.h"
#include "platform/engine/GameObjectHandle.h"
#include "platform/engine/Texture2D.h"

namespace platform::lua {
class LuaEnv;
}  // namespace platform::lua

namespace res {

// A script's handle to a scene object or template: using it once the object
// is gone raises a Lua error.
using GameObjectHandle = platform::engine::GameObjectHandle;

// A script's handle to a texture: weak to one the program owns, or the
// owner of one made for the script (a texture file it read).
struct Texture2DHandle {
  std::weak_ptr<platform::engine::Texture2D> texture;
  std::shared_ptr<platform::engine::Texture2D> owned;
  platform::engine::Texture2D& Get() const;
};

void RegisterResourcesLua(platform::lua::LuaEnv& env);
// res.FileDownloadManager; part of RegisterResourcesLua.
void RegisterFileDownloadManagerLua(platform::lua::LuaEnv& env);

}  // namespace res
