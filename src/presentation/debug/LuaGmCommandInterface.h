// Forwards game-master hot keys to the script layer's handlers. Each handler
// is looked up once in the running interpreter and cached; a cached handler
// belongs to its interpreter, so after a restart (or once that interpreter
// is gone) it is looked up again. Nothing detects the keys here: tools and
// scripts call these. Main thread only.
#pragma once

#include <optional>
#include <string_view>

#include "platform/lua/LuaEnv.h"

namespace view {

class LuaGmCommandInterface {
 public:
  static constexpr std::string_view kTable = "LuaGmCommandInterface";

  static void OnSingleKeyUp(int keycode) { Forward(s_OnSingleKeyUpDel, "OnSingleKeyUp", keycode); }
  static void OnCombCtrlKeyUp(int keycode) { Forward(s_OnCombCtrlKeyUpDel, "OnCombCtrlKeyUp", keycode); }
  static void OnCombShiftKeyUp(int keycode) { Forward(s_OnCombShiftKeyUpDel, "OnCombShiftKeyUp", keycode); }
  static void OnCombAltKeyUp(int keycode) { Forward(s_OnCombAltKeyUpDel, "OnCombAltKeyUp", keycode); }
  // Forgets the cached handlers; the soft restart calls it.
  static void Clear();

  // Whether a handler of the single-key kind is cached now.
  static bool HasCachedSingleKeyUp() { return s_OnSingleKeyUpDel.has_value(); }

 private:
  using Handler = std::optional<platform::lua::LuaFunction>;
  static void Forward(Handler& cached, std::string_view name, int keycode);

  static inline Handler s_OnSingleKeyUpDel;
  static inline Handler s_OnCombCtrlKeyUpDel;
  static inline Handler s_OnCombShiftKeyUpDel;
  static inline Handler s_OnCombAltKeyUpDel;
};

}  // namespace view
