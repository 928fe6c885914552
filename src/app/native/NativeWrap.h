// The program side of the makers' native library "Game": opening and closing
// it, and direct calls of its entries. Open is called by the boot and by every
// entry scene, Close when the application quits. Main thread.
#pragma once

#include <cstdint>
#include <string_view>

struct lua_State;

namespace app {

class NativeWrap {
 public:
  static constexpr std::string_view PLUGIN_NAME = "Game";

  // Registers the native log callback and initialises the library. Opening an
  // open library does nothing; a failed open (a missing entry raises
  // platform::native::LoadError) leaves it closed, to be tried again.
  static void Open();
  // Uninitialises an open library; nothing otherwise.
  static void Close();
  static bool IsOpen() { return m_IsOpen; }
  // How many times the library has been opened; callbacks are registered once per open.
  static std::uint64_t OpenCount() { return s_openCount; }

  // Makes every entry of the native libraries be looked up again.
  static void ReloadEntries();

 private:
  static inline bool m_IsOpen = false;
  static inline std::uint64_t s_openCount = 0;
};

class NativeCtrl {
 public:
  static bool IsEnableNative() { return true; }
};

// Direct calls of the library's entries; each raises platform::native::LoadError
// when the entry is missing.
class GamePlugin {
 public:
  static int Game_Init();
  static int Game_UnInit();
  // `delta`: the frame time in seconds multiplied by the game time scale.
  static int Game_Update(float delta);
  static int Game_LuaInit(lua_State* luaState);
  // The opener of the scripts' built-in library "Native.GamePlugin".
  static int LuaLib_Game_LuaInit(lua_State* L);
};

}  // namespace app
