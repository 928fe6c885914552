#include "app/script/BattleServer.h"

#include "framework/text/Log.h"

namespace app {
namespace {

void LogScriptFailure(const char* function, const platform::lua::LuaError& error) {
  if (auto* log = fw::Log::Error()) log->Put("{0} failed: {1}\n{2}", function, error.message, error.traceback);
}

int TargetFrameRate() {
  auto* engine = platform::engine::Engine::Current();
  return engine ? engine->targetFrameRate() : 0;
}

}  // namespace

BattleServer* BattleServer::Instance() {
  if (_instance && !_instance->IsDestroyed()) return _instance;
  auto* engine = platform::engine::Engine::Current();
  _instance = engine ? engine->FindObjectOfType<BattleServer>() : nullptr;
  return _instance;
}

void BattleServer::Start() {
  m_IsInBattle = false;
  m_IsInited = false;
  // The host's battles are fought in a scene of its own, which goes with it.
  if (!GameLogic::GameScene::activedScene) gameObject()->AddComponent<GameLogic::GameScene>();
  if (auto* engine = platform::engine::Engine::Current()) engine->KeepOnLoad(gameObject());
}

void BattleServer::OnDestroy() {
  if (_instance == this) _instance = nullptr;
}

void BattleServer::Poll() {
  if (m_IsInBattle || !LuaGetBattleData) return;
  if (!m_IsInited) {
    if (!LuaInit) return;
    auto result = LuaInit.Call<std::int32_t>();
    if (!result.ok()) {
      LogScriptFailure("LuaInit", result.error());
      return;
    }
    if (result.value() != 0) {
      if (auto* log = fw::Log::Error()) log->Put("LuaInit Fatal {0}", result.value());
      return;
    }
    m_IsInited = true;
    if (auto* engine = platform::engine::Engine::Current()) engine->SetTargetFrameRate(kServerFrameRate);
  }
  auto data = LuaGetBattleData.Call<std::optional<std::string>>();
  if (!data.ok()) {
    LogScriptFailure("LuaGetBattleData", data.error());
    return;
  }
  if (!data.value() || data.value()->empty()) return;
  if (auto* log = fw::Log::Info()) log->Put("BattleStart= {0} {1}", *data.value(), TargetFrameRate());
  m_IsInBattle = true;
}

void BattleServer::OnBattleOver(bool success, const std::string& result) {
  if (auto* log = fw::Log::Info()) log->Put("BattleOver= {0} {1} {2}", success, result, TargetFrameRate());
  if (LuaBattleOver) {
    auto relayed = LuaBattleOver.Call(success, result);
    if (!relayed.ok()) LogScriptFailure("LuaBattleOver", relayed.error());
  }
  m_IsInBattle = false;
}

void RegisterBattleServerLua(platform::lua::LuaEnv& env) {
  env.Class<BattleServer>("app.BattleServer")
      .StaticProperty("Instance", [] { return BattleServer::Instance(); })
      .Property("IsInBattle", [](const BattleServer& s) { return s.IsInBattle(); })
      .Property("IsInited", [](const BattleServer& s) { return s.IsInited(); })
      .Property("LuaInit", &BattleServer::LuaInit)
      .Property("LuaGetBattleData", &BattleServer::LuaGetBattleData)
      .Property("LuaBattleOver", &BattleServer::LuaBattleOver)
      .Method("OnBattleOver", [](BattleServer& s, bool success, std::string result) { s.OnBattleOver(success, result); })
      .Method("Exit", [](BattleServer& s) { s.Exit(); });
}

}  // namespace app
