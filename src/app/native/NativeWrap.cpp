#include "app/native/NativeWrap.h"

#include "app/native/NativeEntry.h"
#include "app/native/VTLog.h"

namespace app {
namespace detail {

std::atomic<std::uint64_t>& NativeEntryGeneration() {
  static std::atomic<std::uint64_t> generation{1};
  return generation;
}

}  // namespace detail

namespace {

detail::NativeEntry<int (*)()> g_init(NativeWrap::PLUGIN_NAME, "Game_Init");
detail::NativeEntry<int (*)()> g_unInit(NativeWrap::PLUGIN_NAME, "Game_UnInit");
detail::NativeEntry<int (*)(float)> g_update(NativeWrap::PLUGIN_NAME, "Game_Update");
detail::NativeEntry<int (*)(lua_State*)> g_luaInit(NativeWrap::PLUGIN_NAME, "Game_LuaInit");

}  // namespace

// The interpreter is linked into the program, so unlike on a device nothing
// has to be loaded before the game library.
void NativeWrap::Open() {
  if (m_IsOpen) return;
  VTLog::Init();
  GamePlugin::Game_Init();
  m_IsOpen = true;
  ++s_openCount;
}

void NativeWrap::Close() {
  if (!m_IsOpen) return;
  GamePlugin::Game_UnInit();
  m_IsOpen = false;
}

void NativeWrap::ReloadEntries() { detail::ForgetAllNativeEntries(); }

int GamePlugin::Game_Init() { return g_init.Get()(); }
int GamePlugin::Game_UnInit() { return g_unInit.Get()(); }
int GamePlugin::Game_Update(float delta) { return g_update.Get()(delta); }
int GamePlugin::Game_LuaInit(lua_State* luaState) { return g_luaInit.Get()(luaState); }
int GamePlugin::LuaLib_Game_LuaInit(lua_State* L) { return Game_LuaInit(L); }

}  // namespace app
