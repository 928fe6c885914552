#include "app/script/LuaManager.h"

#include "platform/engine/Debug.h"
#include "platform/engine/Time.h"

namespace app {

using platform::engine::Debug;
using platform::lua::LuaError;
using platform::lua::LuaFunction;
using platform::lua::LuaTable;

namespace {

// A global that is absent (or not a function) reads as none.
std::optional<LuaFunction> ReadFunction(platform::lua::LuaEnv& env, std::string_view name) {
  auto value = env.GetGlobal<LuaFunction>(name);
  if (!value.ok() || !value.value()) return std::nullopt;
  return value.value();
}

void LogCallError(const char* prefix, const LuaError& error) {
  Debug::LogError(std::string(prefix) + error.message + "\n" + error.traceback);
}

}  // namespace

void LuaUpdater::OnInit(platform::lua::LuaEnv& env) {
  luaUpdate = ReadFunction(env, "Update");
  luaLateUpdate = ReadFunction(env, "LateUpdate");
  luaFixedUpdate = ReadFunction(env, "FixedUpdate");
}

void LuaUpdater::OnDispose() {
  luaUpdate.reset();
  luaLateUpdate.reset();
  luaFixedUpdate.reset();
}

void LuaUpdater::Update() {
  if (!luaUpdate) return;
  auto r = luaUpdate->Call(platform::engine::Time::deltaTime(), platform::engine::Time::unscaledDeltaTime());
  if (!r.ok()) LogCallError("luaUpdate err : ", r.error());
}

void LuaUpdater::LateUpdate() {
  if (!luaLateUpdate) return;
  auto r = luaLateUpdate->Call();
  if (!r.ok()) LogCallError("luaLateUpdate err : ", r.error());
}

void LuaUpdater::FixedUpdate() {
  if (!luaFixedUpdate) return;
  auto r = luaFixedUpdate->Call(platform::engine::Time::fixedDeltaTime());
  if (!r.ok()) LogCallError("luaFixedUpdate err : ", r.error());
}

void LuaManager::LogError(const LuaError& error) { Debug::LogError(error.message + "\n" + error.traceback); }

std::optional<LuaError> LuaManager::Init(AddCustomLoader loader, AddCustomLib lib) {
  s_pCustomLoaderFunc = std::move(loader);
  s_pAddCustomLibFunc = std::move(lib);
  if (auto failed = InitLuaEnv()) return failed;
  if (!m_luaEnv) return LuaError{"InitLuaEnv null!!!", ""};
  auto started = m_luaEnv->DoString("GameMain.Start()");
  if (!started.ok()) return started.error();
  return std::nullopt;
}

void LuaManager::Init(AddCustomLoader loader, AddCustomLib lib, std::string_view firstCommand) {
  s_pCustomLoaderFunc = std::move(loader);
  s_pAddCustomLibFunc = std::move(lib);
  InitLuaEnv();
  if (m_luaEnv) SafeDoString(firstCommand.empty() ? std::string_view("GameMain.Start()") : firstCommand);
}

std::optional<LuaError> LuaManager::InitLuaEnv() {
  if (m_gameMainScript.empty()) m_gameMainScript = k_defaultGameMainScript;
  m_luaEnv = platform::lua::LuaEnv::Create();
  if (!m_luaEnv) {
    Debug::LogError("InitLuaEnv null!!!");
    return std::nullopt;
  }
  if (s_pCustomLoaderFunc) s_pCustomLoaderFunc(*m_luaEnv);
  if (s_pAddCustomLibFunc) s_pAddCustomLibFunc(*m_luaEnv);
  auto failed = LoadScript(m_gameMainScript);
  m_luaUpdater = gameObject()->GetComponent<LuaUpdater>();
  if (!m_luaUpdater) m_luaUpdater = gameObject()->AddComponent<LuaUpdater>();
  m_luaUpdater->OnInit(*m_luaEnv);
  return failed;
}

void LuaManager::SafeDoString(std::string_view chunk) {
  if (!m_luaEnv) return;
  auto r = m_luaEnv->DoString(chunk, "chunk");
  if (!r.ok()) LogError(r.error());
}

std::optional<LuaError> LuaManager::LoadScript(std::string_view name) {
  if (!m_luaEnv) return std::nullopt;
  auto r = m_luaEnv->Call("require", std::string(name));
  if (r.ok()) return std::nullopt;
  LogError(r.error());
  return r.error();
}

void LuaManager::ReloadScript(std::string_view name) {
  if (!m_luaEnv) return;
  auto package = m_luaEnv->GetGlobal<LuaTable>("package");
  if (package.ok() && package.value()) {
    auto loaded = package.value().Get<LuaTable>("loaded");
    if (loaded.ok() && loaded.value()) loaded.value().Set(std::string(name), std::nullopt);
  }
  LoadScript(name);
}

void LuaManager::Restart() {
  Dispose();
  InitLuaEnv();
}

void LuaManager::Dispose() {
  if (m_luaUpdater) m_luaUpdater->OnDispose();
  m_luaEnv.reset();
}

void LuaManager::Update() {
  if (!m_luaEnv) return;
  m_luaEnv->Tick();
  if (platform::engine::Time::frameCount() % 100 == 0) m_luaEnv->FullGc();
}

void LuaManager::OnApplicationFocus(bool hasFocus) {
  if (m_luaEnv) SafeDoString(hasFocus ? "GameMain.OnApplicationFocus(true)" : "GameMain.OnApplicationFocus(false)");
}

void LuaManager::OnApplicationQuit() {
  if (m_luaEnv) SafeDoString("GameMain.OnApplicationQuit()");
}

}  // namespace app
