// The entry component of the headless battle host: a reduced boot in one
// procedure (timers, then the script layer with the main module
// "BattleServer.Main"), no logger set-up and no loading bar. It also puts the
// battle's global configuration from the content in place (LoadGlobalConfig),
// as the battles expect one in the first scene. Main thread.
#pragma once

#include "framework/data/TypeKey.h"
#include "app/boot/Preload.h"

namespace app {

class Preload4Server : public PreloadForGame {
 public:
  static constexpr const char* kMainModule = "BattleServer.Main";

  void InitGame() override;
  void InitIsOver();
  // There is no loading bar: progress goes nowhere.
  void UpdateLoadProcSystem(int /*weight*/, float /*percent*/) {}

 protected:
  void Start() override;
  void OnApplicationQuit() override;
};

}  // namespace app

FW_TYPE_KEY(app::Preload4Server, "Preload4Server");
