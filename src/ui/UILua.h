// The scripts' view of the UI framework: `ui.UIResLoaderManager`,
// `GameLogic.UIResLoaderManager`, `ui.LanguageService` and `ui.Asset`, the
// handle of a loaded asset that is not a scene object.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "ui/UIAssets.h"

namespace platform::lua {
class LuaEnv;
}  // namespace platform::lua

namespace ui {

struct AssetHandle {
  std::shared_ptr<platform::engine::Object> asset;
  std::string kind;
};

// The bytes an asset holds: its content's, or a font's file.
std::size_t AssetSize(const platform::engine::Object& asset);

// Needs the UI stand-in's bindings (platform::gui::RegisterGuiLua) first.
void RegisterUiLua(platform::lua::LuaEnv& env);
// The binders and their holders (part of RegisterUiLua).
void RegisterBinderLua(platform::lua::LuaEnv& env);
// The start-up loader and the view helpers (part of RegisterUiLua).
void RegisterStartupLua(platform::lua::LuaEnv& env);
// UIHelper, the panel layers and the language labels (part of RegisterUiLua).
void RegisterHelperLua(platform::lua::LuaEnv& env);
// Tweens, the pointer and the widgets: buttons, counters, triggers, draggable
// buttons (part of RegisterHelperLua, before the functions that return tweens).
void RegisterWidgetLua(platform::lua::LuaEnv& env);
// The notice band, typewriter, attribute polygon, APNG player and script
// utilities (part of RegisterUiLua).
void RegisterClientWidgetLua(platform::lua::LuaEnv& env);
// The rich text's parser (part of RegisterUiLua).
void RegisterRichTextLua(platform::lua::LuaEnv& env);

}  // namespace ui
