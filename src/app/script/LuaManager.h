// The Lua host: creates the interpreter with the program's module loaders and
// built-in libraries, requires the main module, starts the scripts, and from
// then on ticks the interpreter every frame (a full collection every 100th)
// and tells the scripts about focus and quit. A component on a persistent
// scene object, reached through Instance(); it owns the interpreter.
// LuaUpdater, on the same object, forwards the scripts' per-frame functions.
// Script failures in guarded calls go to the engine's error log and never
// leave the host. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "framework/Singleton.h"
#include "framework/data/TypeKey.h"
#include "platform/engine/Engine.h"
#include "platform/lua/LuaEnv.h"

namespace app {

class LuaUpdater : public platform::engine::Component {
 public:
  // Reads the globals "Update", "LateUpdate" and "FixedUpdate" (each optional).
  void OnInit(platform::lua::LuaEnv& env);
  void OnDispose();

  bool hasUpdate() const { return luaUpdate.has_value(); }
  bool hasLateUpdate() const { return luaLateUpdate.has_value(); }
  bool hasFixedUpdate() const { return luaFixedUpdate.has_value(); }

 protected:
  void Update() override;
  void LateUpdate() override;
  void FixedUpdate() override;
  void OnDestroy() override { OnDispose(); }

 private:
  std::optional<platform::lua::LuaFunction> luaUpdate;
  std::optional<platform::lua::LuaFunction> luaLateUpdate;
  std::optional<platform::lua::LuaFunction> luaFixedUpdate;
};

class LuaManager : public fw::ComponentSingleton<LuaManager> {
 public:
  using AddCustomLoader = std::function<void(platform::lua::LuaEnv&)>;
  using AddCustomLib = std::function<void(platform::lua::LuaEnv&)>;

  static constexpr std::string_view k_defaultGameMainScript = "Framework.Main";

  // The main module to require; the boot's script step sets it before Init,
  // and InitLuaEnv makes an empty one the default.
  void SetGameMainScript(std::string name) { m_gameMainScript = std::move(name); }
  const std::string& gameMainScript() const { return m_gameMainScript; }

  // Content address ("Assets/Lua/a/b.lua") to the script's bytes, as the boot
  // loaded them for the module loader it installs; kept with the host.
  std::unordered_map<std::string, std::string> luaAddressableFileMap;

  // Creates the interpreter, then runs "GameMain.Start()". Returns the entry
  // call's failure, if any, so that the boot can report it.
  std::optional<platform::lua::LuaError> Init(AddCustomLoader loader, AddCustomLib lib);
  // The same with a guarded first command ("GameMain.Start()" when empty).
  void Init(AddCustomLoader loader, AddCustomLib lib, std::string_view firstCommand);

  // Creates the interpreter and requires the main module. The failure of that
  // require, when it failed.
  std::optional<platform::lua::LuaError> InitLuaEnv();
  // Runs a chunk named "chunk"; a failure is logged with its stack trace.
  void SafeDoString(std::string_view chunk);
  // `require(name)` through the interpreter, with the name passed as a value.
  std::optional<platform::lua::LuaError> LoadScript(std::string_view name);
  // Forgets the loaded module, then requires it again.
  void ReloadScript(std::string_view name);
  void Restart();
  void Dispose();

  platform::lua::LuaEnv* GetGlobalLuaEnv() const { return m_luaEnv.get(); }
  LuaUpdater* updater() const { return m_luaUpdater; }

 protected:
  void Update() override;
  void OnApplicationFocus(bool hasFocus) override;
  void OnApplicationQuit() override;

 private:
  static void LogError(const platform::lua::LuaError& error);

  std::string m_gameMainScript;
  AddCustomLoader s_pCustomLoaderFunc;
  AddCustomLib s_pAddCustomLibFunc;
  std::unique_ptr<platform::lua::LuaEnv> m_luaEnv;
  LuaUpdater* m_luaUpdater = nullptr;
};

}  // namespace app

FW_TYPE_KEY(app::LuaManager, "LuaManager");
