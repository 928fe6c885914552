// The headless battle host's link to the scripts: each frame it polls the
// scripts' functions for the next battle (initialising them first, then
// slowing the frame rate to 6 per second for good) and relays the end of each
// battle back to them. Every script call is protected: a failure is logged and
// the host goes on. A component of the host scene; the scripts set the three
// functions and hold the instance through a weak handle. Main thread.
#pragma once

#include "framework/data/TypeKey.h"
#include <cstdint>
#include <string>

#include "battle/world/GameScene.h"
#include "platform/engine/Engine.h"
#include "platform/lua/LuaEnv.h"

namespace app {

class BattleServer : public platform::engine::Component, public platform::lua::ScriptObject {
 public:
  static constexpr int kServerFrameRate = 6;

  // The cached instance while it lives, else the first one in the loaded scenes.
  static BattleServer* Instance();

  bool IsInBattle() const { return m_IsInBattle; }
  bool IsInited() const { return m_IsInited; }

  // () -> int32, 0 for success.
  platform::lua::LuaFunction LuaInit;
  // () -> string, empty or nil while no battle waits.
  platform::lua::LuaFunction LuaGetBattleData;
  // (success: bool, result: string)
  platform::lua::LuaFunction LuaBattleOver;

  void OnBattleOver(bool success, const std::string& result);
  void Exit() {}

  // One poll; the engine calls it every frame.
  void Poll();

 protected:
  void Start() override;
  void Update() override { Poll(); }
  void OnDestroy() override;

 private:
  static inline BattleServer* _instance = nullptr;
  bool m_IsInBattle = false;
  bool m_IsInited = false;
};

void RegisterBattleServerLua(platform::lua::LuaEnv& env);

}  // namespace app

FW_TYPE_KEY(app::BattleServer, "BattleServer");
