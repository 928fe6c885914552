// The scripts' view of the UI framework: `ui.UIResLoaderManager`,
// `GameLogic.UIResLoaderManager`, `ui.LanguageService` and `ui.Asset`, the
// handle of a loaded asset that is not a scene object.
#pragma once

#include <memory>
#include <string>

#include "ui/UIAssets.h"

namespace platform::lua {
class LuaEnv;
}  // namespace platform::lua

namespace ui {

struct AssetHandle {
  std::shared_ptr<ContentAsset> asset;
  std::string kind;
};

void RegisterUiLua(platform::lua::LuaEnv& env);

}  // namespace ui
