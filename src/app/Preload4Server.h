// The entry component of the headless battle host: a reduced boot in one
// procedure (timers, then the script layer with the main module
// "BattleServer.Main"), no logger set-up and no loading bar. Main thread.
#pragma once

#include "framework/TypeKey.h"
#include "app/Preload.h"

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
